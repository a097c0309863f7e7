#include "operations/held_front_end.h"

namespace operations {

void HeldFrontEnd::Release() {
  released_ = true;
  // All in one visit to the UI thread, in their order, rather than one each.
  if (!held_.empty()) {
    window_.RunOnUiThread([this] {
      for (const Event& event : held_) window_.Tell(event);
    });
  }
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
