#pragma once

#include "catalog/caption_tables.h"
#include "operations/operation_state.h"

namespace app {

// The state the main window holds for the operations: the operations' own
// shared state (which the workers hold too), and what only the window uses.
// It has no widgets in it, so the flows can be given it without seeing the
// window. The bytes that a worker and the UI thread both touch are atomics.
struct WindowState : operations::OperationState {
  using operations::OperationState::OperationState;

  // What every switch means on the connected model; all empty until the
  // first load. UI thread only.
  catalog::SwitchCaptionTable SwitchCaptionTable;
};

}  // namespace app
