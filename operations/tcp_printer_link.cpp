#include "operations/tcp_printer_link.h"

#include <vector>

#include "operations/reply_timing.h"

namespace operations {

bool TcpPrinterLink::Send(std::span<const std::uint8_t> frame) {
  const auto sent = tcp_.Send(frame.data(), frame.size());
  return sent >= 0 && static_cast<std::size_t>(sent) == frame.size();
}

int TcpPrinterLink::Receive(std::span<std::uint8_t> into) {
  peekedBytesWaiting_ = false;
  const auto count = tcp_.Receive(into.data(), into.size());
  if (count == links::TcpClient::kTimedOut) return 0;
  // 0 is the printer's hang-up, which the client has reported.
  return count > 0 ? static_cast<int>(count) : -1;
}

// A hang-up is reported by the receive that finds it.
int TcpPrinterLink::Take(std::span<std::uint8_t> into) {
  if (tcp_.Peek(into.data(), into.size()) == 0) return 0;
  return Receive(into);
}

void TcpPrinterLink::Drop() {
  std::vector<std::uint8_t> scrap;
  TakeWaiting(*this, scrap);
}

int TcpPrinterLink::Peek(std::span<std::uint8_t> into) {
  const auto count = static_cast<int>(tcp_.Peek(into.data(), into.size()));
  peekedBytesWaiting_ = count > 0;
  return count;
}

void TcpPrinterLink::AwaitBytes(std::chrono::milliseconds limit) {
  // A socket with bytes left waiting is readable at once: wait for the rest
  // of a reply as any link does.
  if (peekedBytesWaiting_) {
    PrinterLink::AwaitBytes(limit);
    return;
  }
  tcp_.WaitReadable(limit);
}

bool TcpPrinterLink::Waiting() { return tcp_.ReplyWaiting(kTcpReadinessLimit); }

}  // namespace operations
