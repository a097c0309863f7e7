#pragma once

// What the flows tell a front end, one event per change of the window, in
// the order the window makes them. A front end that shows less (a terminal)
// takes what it needs and passes over the rest.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "protocol/bank_codec.h"
#include "operations/outcome.h"
#include "operations/overloaded.h"
#include "operations/printer_reading.h"

namespace operations {

namespace event {

struct LogCleared {};
// One whole line, "\r\n" included.
struct LogLine {
  std::string line;
};
struct ProgressStepSet {
  int step = 0;
};
struct ProgressSet {
  int position = 0;
};
struct ProgressStepped {};

// The values a read shows are emptied as it begins: every box, the hidden
// duplicates, the print density and Thai pass boxes included.
struct ValuesCleared {};
struct ValueRead {
  PrinterValue value;
  std::string text;
};
// Bank 1..6's switches take these states; each selection runs the switch
// panel's handler, so the labels follow.
struct BankShown {
  int bank = 0;
  protocol::BankSwitches states{};
};
// Whether the user may change bank 1..6's switches: after a read, only those
// of a bank the printer answered.
struct BankEditable {
  int bank = 0;
  bool editable = false;
};
// The switch captions of the model kind are loaded, every label refreshed.
struct CaptionsLoaded {
  std::uint8_t kind = 0;
};
// The language values read, each selecting its list entry and filling its boxes.
struct CodePageRead {
  long number = 0;
};
struct CharacterSetRead {
  long number = 0;
};
struct New8x16FontRead {
  std::string reply;  // the two bytes after the reply's '_', NULs included
};

// A read has begun: Read, Write, the test prints and the port list disabled.
struct Busy {};
// No read runs: Write and the test prints disabled, Read, the port list and
// the address controls enabled.
struct Idle {};
enum class Control { Read, Write, SelfTest, FontTest, PortList, Address };
struct ControlEnabled {
  Control control;
  bool enabled = false;
};

// The read's watchdog: while armed the front end calls the controller's
// tick every 500 ms (paced) on its UI thread.
struct WatchdogArmed {};
struct WatchdogDisarmed {};

// A write has ended: whether every frame went out. Before its box.
struct WriteEnded {
  bool everyFrameSent = false;
};
// The box of an outcome (OutcomeBox), with the reason under it.
struct OutcomeShown {
  Outcome outcome;
};
// The operation has ended, after its box if it has one; a read that went
// well hands over what it got.
struct Finished {
  Outcome outcome;
  std::optional<PrinterReading> reading;
};

}  // namespace event

using Event = std::variant<event::LogCleared, event::LogLine, event::ProgressStepSet, event::ProgressSet,
                           event::ProgressStepped, event::ValuesCleared, event::ValueRead, event::BankShown,
                           event::BankEditable, event::CaptionsLoaded, event::CodePageRead,
                           event::CharacterSetRead, event::New8x16FontRead, event::Busy, event::Idle,
                           event::ControlEnabled, event::WatchdogArmed, event::WatchdogDisarmed,
                           event::WriteEnded, event::OutcomeShown, event::Finished>;

// Whether the event shows what a read got (log, progress, values, switches):
// a read whose values may yet be thrown away holds these back.
bool ShowsReadValues(const Event& event);

}  // namespace operations
