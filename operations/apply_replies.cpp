// The last step of every read: the bank replies become the 48 switch states,
// the recognised model's captions are loaded, and the window is set up for
// writing.
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "operations/read_flows.h"
#include "operations/read_requests.h"

namespace operations {

ReadResult ApplySwitchReplies(OperationState& state, PrinterReading reading, protocol::LinkKind link) {
  FrontEnd& front = state.Front();
  // Decoding marks a bank without a reply as "_255", as the trace shows it.
  std::array<std::optional<protocol::BankSwitches>, protocol::kBankCount> decoded;
  for (int bank = 1; bank <= protocol::kBankCount; ++bank) {
    protocol::BankSlot& slot = state.SwitchReplyBuffer[bank - 1];
    const bool answered = slot[0] == protocol::kReplyHeader;
    decoded[bank - 1] = protocol::DecodeBank(slot);
    state.BankGot[bank - 1] = answered && decoded[bank - 1].has_value();
  }

  std::string texts[4];
  for (int bank = 1; bank <= 4; ++bank) texts[bank - 1] = protocol::ReplyText(state.SwitchReplyBuffer[bank - 1]);
  char line[200];
  std::snprintf(line, sizeof line, "(ReadSW)SW1=%s,SW2=%s,SW3=%s,SW4=%s", texts[0].c_str(), texts[1].c_str(),
                texts[2].c_str(), texts[3].c_str());
  state.TraceLine(line);

  for (int bank = 1; bank <= protocol::kBankCount; ++bank) {
    // A value outside 0..255 leaves the switches as they were.
    state.BankShownValue[bank - 1].reset();
    if (const auto& states = decoded[bank - 1]) {
      front.Tell(event::BankShown{bank, *states});
      state.BankShownValue[bank - 1] = protocol::EncodeBank(*states);
      reading.banksShown[bank - 1] = protocol::EncodeBank(*states);
      if (state.BankGot[bank - 1]) reading.banks[bank - 1] = protocol::EncodeBank(*states);
    }
    front.Tell(event::BankEditable{bank, state.BankGot[bank - 1]});
  }
  reading.modelKind = state.ModelKind;
  reading.hasBank6 = state.HasBank6;

  front.Tell(event::CaptionsLoaded{state.ModelKind});
  front.Tell(event::ControlEnabled{event::Control::Write, true});
  front.Tell(event::ControlEnabled{event::Control::FontTest, true});
  front.Tell(event::ControlEnabled{event::Control::SelfTest, true});
  if (link == protocol::LinkKind::Tcp) front.Tell(event::ControlEnabled{event::Control::Address, false});
  front.Tell(event::ControlEnabled{event::Control::PortList, false});
  front.Tell(event::ProgressSet{100});
  if (state.Comm1.PortOpen()) state.Comm1.SetPortOpen(false);
  if (state.DeviceHandle.IsOpen()) state.DeviceHandle.Close();
  front.Tell(event::ControlEnabled{event::Control::Read, true});
  front.Tell(event::Finished{{OutcomeKind::ReadDone, {}}, std::move(reading)});
  return ReadResult::Shown;
}

}  // namespace operations
