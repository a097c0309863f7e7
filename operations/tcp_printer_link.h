#pragma once

#include <atomic>
#include <vector>

#include "links/tcp_client.h"
#include "operations/printer_link.h"

namespace operations {

// The TCP client as a flow's link. A failing call raises the client's error
// event, which sets `linkError`; that is the link's failure.
//
// A look takes what it sees from the socket and keeps it until the flow
// takes it: the quick read looks at every reply before taking it, and
// taking once costs one system call where looking and then taking cost two.
// Whatever takes bytes takes those first.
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
  // Takes what has arrived, up to `into.size()` bytes in all with what
  // looks took before, waiting up to `limit` for a first byte when there is
  // none; shows them in `into` as Peek does.
  int Look(std::span<std::uint8_t> into, std::chrono::milliseconds limit);
  // Hands over what looks took, at most `into.size()` bytes.
  int HandLooked(std::span<std::uint8_t> into);

  links::TcpClient& tcp_;
  const std::atomic<bool>& linkError_;
  std::vector<std::uint8_t> looked_;  // taken by looks, not yet by the flow
  // The last look could take no more: more may wait beyond it.
  bool lookFilled_ = false;
  // The last look found the printer gone; the receive that follows reports it.
  bool lookFoundEnd_ = false;
};

}  // namespace operations
