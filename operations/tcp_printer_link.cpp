#include "operations/tcp_printer_link.h"

#include <algorithm>

#include "operations/reply_timing.h"

namespace operations {

bool TcpPrinterLink::Send(std::span<const std::uint8_t> frame) {
  const auto sent = tcp_.Send(frame.data(), frame.size());
  return sent >= 0 && static_cast<std::size_t>(sent) == frame.size();
}

int TcpPrinterLink::Receive(std::span<std::uint8_t> into) {
  if (!looked_.empty()) return HandLooked(into);
  const auto count = tcp_.Receive(into.data(), into.size());
  if (count == links::TcpClient::kTimedOut) return 0;
  // 0 is the printer's hang-up, which the client has reported.
  return count > 0 ? static_cast<int>(count) : -1;
}

// A hang-up is reported by the receive that finds it.
int TcpPrinterLink::Take(std::span<std::uint8_t> into) {
  if (!looked_.empty()) return HandLooked(into);
  if (tcp_.Peek(into.data(), into.size()) == 0) return 0;
  return Receive(into);
}

void TcpPrinterLink::Drop() {
  std::vector<std::uint8_t> scrap;
  TakeWaiting(*this, scrap);
}

int TcpPrinterLink::Peek(std::span<std::uint8_t> into) { return Look(into, std::chrono::milliseconds(0)); }

int TcpPrinterLink::PeekWithin(std::span<std::uint8_t> into, std::chrono::milliseconds limit) { return Look(into, limit); }

int TcpPrinterLink::Look(std::span<std::uint8_t> into, std::chrono::milliseconds limit) {
  const std::size_t had = looked_.size();
  if (had < into.size()) {
    looked_.resize(into.size());
    const auto count = tcp_.TakeWithin(looked_.data() + had, into.size() - had, had == 0 ? limit : std::chrono::milliseconds(0));
    looked_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
    lookFoundEnd_ = count < 0;
  }
  lookFilled_ = looked_.size() >= into.size();
  if (looked_.empty()) return lookFoundEnd_ ? -1 : 0;
  const std::size_t shown = std::min(looked_.size(), into.size());
  std::copy_n(looked_.begin(), shown, into.begin());
  return static_cast<int>(shown);
}

int TcpPrinterLink::HandLooked(std::span<std::uint8_t> into) {
  const std::size_t count = std::min(looked_.size(), into.size());
  std::copy_n(looked_.begin(), count, into.begin());
  looked_.erase(looked_.begin(), looked_.begin() + static_cast<std::ptrdiff_t>(count));
  lookFilled_ = false;
  return static_cast<int>(count);
}

void TcpPrinterLink::AwaitBytes(std::chrono::milliseconds limit) {
  // The socket turns readable when more than the looks took arrives. A look
  // that found the printer gone (the hang-up keeps the socket readable) or
  // could take no more (a peer that floods) gains nothing from waiting on
  // it, and looks again after a millisecond as any link.
  if (!looked_.empty() && (lookFilled_ || lookFoundEnd_)) {
    PrinterLink::AwaitBytes(limit);
  } else {
    tcp_.WaitReadable(limit);
  }
}

bool TcpPrinterLink::Waiting() { return !looked_.empty() || tcp_.ReplyWaiting(kTcpReadinessLimit); }

}  // namespace operations
