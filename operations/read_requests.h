#pragma once

// What every variant of the read asks for and where each answer goes. The
// variants differ only in how they move the bytes and pace the requests.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "protocol/command_codec.h"
#include "protocol/read_plan.h"
#include "operations/operation_state.h"
#include "operations/read_flows.h"
#include "operations/read_passes.h"

namespace operations {

// Where the answer to an information request goes.
enum class InfoTarget { Value, CodePage, CharacterSet, New8x16Font };

// Requests 8 to 19 of a read, after the model name and the six banks: the
// protocol's plan, with where each value is shown.
struct InfoRequest {
  protocol::Asked asked;     // what it asks for
  const char* logName;       // "Firmware Revision" in "Read Firmware Revision = %s\r\n"
  InfoTarget target;
  PrinterValue value;        // for InfoTarget::Value
  bool stepsOnTcpAndSerial;  // whether the TCP and serial reads step the progress bar
  int slowModelPauses;       // extra pauses before it on a device handle (slow models)
};

std::span<const InfoRequest> InfoRequests();

protocol::Frame RequestFrame(const InfoRequest& request, protocol::LinkKind link);

// "Read <name> = <text>\r\n".
std::string ReadLogLine(std::string_view name, std::string_view text);
// "Read Software Switch <bank> = <text>\r\n".
std::string BankLogLine(int bank, std::string_view text);

// Empties the values shown, then the log, as a pass begins.
void ClearPrinterInformation(ReadPass& pass);

// Sets ModelKind (and HasBank6 where the model has it) from a reported name;
// a name that matches no model changes nothing.
void RecognizeModel(ReadResults& read, std::string_view name);

// One model-name attempt over TCP or the serial component: the trace line
// "(<tag>)read model name failed cc=<attempt>, tmp=<reply>"; `reply` ends in
// NUL.
void TraceModelNameAttempt(OperationState& state, const char* tag, int attempt, std::span<const std::uint8_t> reply);

// The failure reason of a read that got no answer at all.
inline constexpr char kNothingAnswered[] = "Nothing answered within the time allowed.";

// After the model-name attempts: true when a model was recognised, and then
// the log line, progress step and value of `name`, the last name answered.
bool ShowRecognizedModelName(OperationState& state, ReadPass& pass, const std::string& name);

// The model name as read: its value in the pass's reading and for the front end.
void ShowModelName(ReadPass& pass, const std::string& text);

// Shows the answer to an information request. `reply` holds the bytes
// received, from the reply's first byte on; `answered` is false when the
// printer sent nothing for it or sent no answer (no header), and then no value is shown (a language list
// keeps its entry). The device-handle read shows its texts with a blank after
// them (`trailingBlank`). The value goes to the pass's reading too.
void ShowInfoValue(ReadPass& pass, const InfoRequest& request, std::span<const std::uint8_t> reply, bool answered,
                   bool trailingBlank);

// Ends a read as failed: the watchdog is armed again and reports it when it
// runs out.
ReadResult FailRead(OperationState& state);

}  // namespace operations
