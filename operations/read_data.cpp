#include <exception>
#include <string>
#include <utility>

#include "links/com_port_names.h"
#include "operations/port_text.h"
#include "operations/read_flows.h"
#include "operations/read_requests.h"

namespace operations {

ReadResult ReadData(OperationState& state, PrinterReading reading) {
  try {
    const std::string port = state.Port().PortText();
    switch (KindOfPort(port)) {
      case PortKind::Usb:
        return ApplySwitchReplies(state, std::move(reading));
      case PortKind::Com:
        return UsesSerialComponent(port) ? ReadDataSerial(state) : ApplySwitchReplies(state, std::move(reading));
      case PortKind::Tcp:
        return ReadDataTcp(state);
      case PortKind::None:
        break;
    }
    return ReadResult::Failed;
  } catch (const std::exception& e) {
    state.TraceLine(std::string("(ReadData)") + e.what());
    return FailRead(state);
  }
}

}  // namespace operations
