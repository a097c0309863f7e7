#include "operations/read_flows.h"

#include <exception>
#include <string>

#include "links/com_port_names.h"
#include "operations/port_text.h"
#include "operations/read_requests.h"

namespace operations {

int ReadData(OperationState& state) {
  try {
    const std::string port = state.Port().PortText();
    switch (KindOfPort(port)) {
      case PortKind::Usb:
        return ApplySwitchReplies(state);
      case PortKind::Com:
        return UsesSerialComponent(port) ? ReadDataSerial(state) : ApplySwitchReplies(state);
      case PortKind::Tcp:
        return ReadDataTcp(state);
      case PortKind::None:
        break;
    }
    return -1;
  } catch (const std::exception& e) {
    state.TraceLine(std::string("(ReadData)") + e.what());
    return FailRead(state);
  }
}

}  // namespace operations
