#include "operations/held_port.h"

namespace operations {

void HeldPort::Release() {
  released_ = true;
  for (const Event& event : held_) window_.Tell(event);
  held_.clear();
}

void HeldPort::Tell(const Event& event) {
  if (released_ || !ShowsReadValues(event)) {
    window_.Tell(event);
  } else {
    held_.push_back(event);
  }
}

}  // namespace operations
