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
  peekFilled_ = false;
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
  return Looked(static_cast<int>(tcp_.Peek(into.data(), into.size())), into.size());
}

// One call instead of a wait and a look: a quick read's every request waits
// for its reply's first bytes.
int TcpPrinterLink::PeekWithin(std::span<std::uint8_t> into, std::chrono::milliseconds limit) {
  return Looked(static_cast<int>(tcp_.PeekWithin(into.data(), into.size(), limit)), into.size());
}

int TcpPrinterLink::Looked(int count, std::size_t room) {
  peekedBytesWaiting_ = count > 0;
  peekFilled_ = count > 0 && static_cast<std::size_t>(count) == room;
  return count;
}

void TcpPrinterLink::AwaitBytes(std::chrono::milliseconds limit) {
  if (!peekedBytesWaiting_) {
    tcp_.WaitReadable(limit);
    return;
  }
  // Bytes left waiting keep the socket readable: wait for more than them.
  // A look that could see no further (a peer that floods) gains nothing
  // from each new byte, and looks again after a millisecond as any link.
  if (peekFilled_ || !tcp_.WaitForMore(limit)) PrinterLink::AwaitBytes(limit);
}

// Bytes the last look saw are still there: nothing has taken them since.
bool TcpPrinterLink::Waiting() { return peekedBytesWaiting_ || tcp_.ReplyWaiting(kTcpReadinessLimit); }

}  // namespace operations
