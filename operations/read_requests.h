#pragma once

// What every variant of the read asks for and where each answer goes. The
// variants differ only in how they move the bytes and pace the requests.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "operations/command_codec.h"
#include "operations/operation_state.h"

namespace operations {

// Where the answer to an information request goes.
enum class InfoTarget { Field, CodePage, CharacterSet, New8x16Font };

// Requests 8 to 19 of a read, after the model name and the six banks.
struct InfoRequest {
  const char* logName;       // "Firmware Revision" in "Read Firmware Revision = %s\r\n"
  char idLetter;             // a GS I query when not 0 ...
  std::uint8_t infoByte;     // ... else the GS g 4 query with this n
  InfoTarget target;
  Field field;               // for InfoTarget::Field
  std::optional<Field> copy; // the hidden duplicate that gets the same text
  bool stepsOnTcpAndSerial;  // whether the TCP and serial reads step the progress bar
  int slowModelPauses;       // extra pauses before it on a device handle (slow models)
};

std::span<const InfoRequest> InfoRequests();

Frame RequestFrame(const InfoRequest& request, LinkKind link);

// "Read <name> = <text>\r\n".
std::string ReadLogLine(std::string_view name, std::string_view text);
// "Read Software Switch <bank> = <text>\r\n".
std::string BankLogLine(int bank, std::string_view text);

// Empties the 22 information boxes, then the log, as a read begins.
void ClearPrinterInformation(WindowPort& shown);

// Sets ModelKind (and HasBank6 where the model has it) from a reported name;
// a name that matches no model changes nothing.
void RecognizeModel(ReadResults& read, std::string_view name);

// Whether received bytes are an answer at all: a reply begins with the
// header '_'. Anything else (another device's noise, a flood) is dropped: the
// buffer is emptied, as if the printer had said nothing.
bool KeepAnswer(std::span<std::uint8_t> reply);

// One model-name attempt over TCP or the serial component: trace "(<tag>)read
// model name failed cc=<attempt>, tmp=<reply>" and, when `reply` is an answer,
// recognise the name in it and keep its text in `name`; `reply` ends in NUL.
void TakeModelNameAttempt(OperationState& state, const char* tag, int attempt, std::span<const std::uint8_t> reply,
                          std::string& name);

// The failure reason of a read that got no answer at all.
inline constexpr char kNothingAnswered[] = "Nothing answered within the time allowed.";

// After the model-name attempts: true when a model was recognised, and then
// the log line, progress step and box of `name`, the last name answered.
bool ShowRecognizedModelName(OperationState& state, WindowPort& shown, const std::string& name);

// Shows the answer to an information request. `reply` holds the bytes
// received, from the reply's first byte on; `answered` is false when the
// printer sent nothing for it or sent no answer (no header), and then no value is shown (a language list
// keeps its entry). The device-handle read shows box texts with a blank after
// them (`trailingBlank`).
void ShowInfoValue(WindowPort& shown, const InfoRequest& request, std::span<const std::uint8_t> reply,
                   bool answered, bool trailingBlank);

// Ends a read as failed: the watchdog is armed again and reports it when it
// runs out. Returns -1 for the flow to return.
int FailRead(OperationState& state);

}  // namespace operations
