#pragma once

#include <atomic>

#include "links/tcp_client.h"
#include "operations/printer_link.h"

namespace operations {

// The TCP client as a flow's link. A failing call raises the client's error
// event, which sets `linkError`; that is the link's failure.
class TcpPrinterLink : public StreamLink {
 public:
  TcpPrinterLink(links::TcpClient& tcp, const std::atomic<bool>& linkError) : tcp_(tcp), linkError_(linkError) {}

  bool Send(std::span<const std::uint8_t> frame) override;
  int Take(std::span<std::uint8_t> into) override;
  void Drop() override;
  bool Failed() const override { return linkError_; }
  int Receive(std::span<std::uint8_t> into) override;
  int Peek(std::span<std::uint8_t> into) override;
  int PeekWithin(std::span<std::uint8_t> into, std::chrono::milliseconds limit) override;
  bool Waiting() override;
  void AwaitBytes(std::chrono::milliseconds limit) override;

 private:
  links::TcpClient& tcp_;
  const std::atomic<bool>& linkError_;
  // Bytes the last look left waiting: they keep the socket readable.
  bool peekedBytesWaiting_ = false;
  // The last look saw as much as it could take: more may wait beyond it.
  bool peekFilled_ = false;

  int Looked(int count, std::size_t room);
};

}  // namespace operations
