#pragma once

namespace operations {

// The handlers of a std::visit, one lambda per alternative (an Event, a
// Connection).
template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};

}  // namespace operations
