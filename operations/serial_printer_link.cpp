#include "operations/serial_printer_link.h"

#include <algorithm>

namespace operations {

int SerialPrinterLink::Take(std::span<std::uint8_t> into) {
  // Without new bytes the component would hand over the last read again.
  if (kept_.empty() && comm_.ReadInDataCount() > 0) kept_ = comm_.ReadInputByte();
  const auto count = std::min(into.size(), kept_.size());
  std::copy_n(kept_.begin(), count, into.begin());
  kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(count));
  return static_cast<int>(count);
}

void SerialPrinterLink::Drop() {
  kept_.clear();
  comm_.SetInDataCount(0);
}

void SerialPrinterLink::AwaitBytes(std::chrono::milliseconds limit) {
  if (kept_.empty()) comm_.AwaitInput(limit);
}

}  // namespace operations
