// The last step of every read: the bank replies become the 48 switch states,
// the recognised model's captions are loaded, and the window is set up for
// writing.
#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "operations/read_flows.h"
#include "operations/read_requests.h"

namespace operations {

int ApplySwitchReplies(OperationState& state, LinkKind link) {
  WindowPort& port = state.Port();
  // Decoding marks a bank without a reply as "_255", as the trace shows it.
  std::array<std::optional<BankSwitches>, kBankCount> decoded;
  for (int bank = 1; bank <= kBankCount; ++bank) {
    BankSlot& slot = state.SwitchReplyBuffer[bank - 1];
    const bool answered = slot[0] == kReplyHeader;
    decoded[bank - 1] = DecodeBank(slot);
    state.BankGot[bank - 1] = answered && decoded[bank - 1].has_value();
  }

  std::string texts[4];
  for (int bank = 1; bank <= 4; ++bank) texts[bank - 1] = ReplyText(state.SwitchReplyBuffer[bank - 1]);
  char line[200];
  std::snprintf(line, sizeof line, "(ReadSW)SW1=%s,SW2=%s,SW3=%s,SW4=%s", texts[0].c_str(), texts[1].c_str(),
                texts[2].c_str(), texts[3].c_str());
  state.TraceLine(line);

  for (int bank = 1; bank <= kBankCount; ++bank) {
    // A value outside 0..255 leaves the switches as they were.
    state.BankShownValue[bank - 1].reset();
    if (const auto& states = decoded[bank - 1]) {
      port.SetSwitchStates(bank, *states);
      state.BankShownValue[bank - 1] = EncodeBank(*states);
    }
    port.SetBankEditable(bank, state.BankGot[bank - 1]);
  }

  port.LoadSwitchCaptions(state.ModelKind);
  port.SetButtonEnabled(Button::WriteSW, true);
  port.SetButtonEnabled(Button::FontTest, true);
  port.SetButtonEnabled(Button::SelfTest, true);
  if (link == LinkKind::Tcp) port.SetIpControlEnabled(false);
  port.SetPortListEnabled(false);
  port.SetProgressPosition(100);
  if (state.Comm1.PortOpen()) state.Comm1.SetPortOpen(false);
  if (state.DeviceHandle.IsOpen()) state.DeviceHandle.Close();
  port.SetButtonEnabled(Button::ReadSW, true);
  port.OperationEnded(Operation::Read, true);
  return 0;
}

}  // namespace operations
