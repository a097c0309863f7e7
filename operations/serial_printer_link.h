#pragma once

#include <atomic>
#include <vector>

#include "links/tcomm.h"
#include "operations/printer_link.h"

namespace operations {

// The serial component (COM1 to COM4) as a flow's link. Its receive error
// and lost-line events set `linkError`; that is the link's failure.
class SerialPrinterLink : public PrinterLink {
 public:
  SerialPrinterLink(links::TComm& comm, const std::atomic<bool>& linkError) : comm_(comm), linkError_(linkError) {}

  bool Send(std::span<const std::uint8_t> frame) override { return comm_.OutputByte(frame); }
  // The component hands over all it read at once; what does not fit in
  // `into` is kept for the next take.
  int Take(std::span<std::uint8_t> into) override;
  void Drop() override;
  bool Failed() const override { return linkError_; }
  // Wakes when the port has input; at once while bytes are kept.
  void AwaitBytes(std::chrono::milliseconds limit) override;

 private:
  links::TComm& comm_;
  const std::atomic<bool>& linkError_;
  std::vector<std::uint8_t> kept_;
};

}  // namespace operations
