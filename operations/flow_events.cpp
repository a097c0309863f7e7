#include "operations/flow_events.h"

namespace operations {

bool ShowsReadValues(const Event& event) {
  return std::visit(
      Overloaded{
          [](const event::Busy&) { return false; },
          [](const event::Idle&) { return false; },
          [](const event::ControlEnabled&) { return false; },
          [](const event::WatchdogArmed&) { return false; },
          [](const event::WatchdogDisarmed&) { return false; },
          [](const event::WriteEnded&) { return false; },
          [](const event::OutcomeShown&) { return false; },
          [](const event::Finished&) { return false; },
          [](const auto&) { return true; },
      },
      event);
}

}  // namespace operations
