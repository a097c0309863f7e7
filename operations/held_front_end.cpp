#include "operations/held_front_end.h"

namespace operations {

void HeldFrontEnd::Release() {
  released_ = true;
  for (const Event& event : held_) window_.Tell(event);
  held_.clear();
}

void HeldFrontEnd::Tell(const Event& event) {
  if (released_ || !ShowsReadValues(event)) {
    window_.Tell(event);
  } else {
    held_.push_back(event);
  }
}

}  // namespace operations
