#include <exception>
#include <string>
#include <utility>

#include "operations/read_flows.h"
#include "operations/read_requests.h"

namespace operations {

ReadResult ReadData(OperationState& state, const std::function<ReadResult()>& read) {
  try {
    return read();
  } catch (const std::exception& e) {
    state.TraceLine(std::string("(ReadData)") + e.what());
    return FailRead(state);
  }
}

}  // namespace operations
