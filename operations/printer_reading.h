#pragma once

// What a read got from the printer, handed to the front end when the read
// has ended. Texts are as the window shows them: the device-handle read
// shows its values with a blank after them.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "protocol/command_codec.h"

namespace operations {

// The values a read shows, named for what they are.
enum class PrinterValue {
  ModelName,
  FirmwareRevision,
  HoursPowered,
  CutPaperCount,
  SerialNumber,
  LinesPrinted,
  InstallationDate,
  FailedPaperCut,
  LanguageModel,
  FontRom,
};

// The language settings as the printer reported them; nothing for a value it
// did not answer.
struct LanguageValues {
  std::optional<long> codePage;
  std::optional<long> characterSet;
  // The two bytes after the reply's '_', NULs included.
  std::optional<std::string> new8x16Font;
};

struct PrinterReading {
  std::uint8_t modelKind = 0;
  bool hasBank6 = false;
  // Bank 1..6 at [bank - 1]: the value the printer gave; nothing when it did
  // not answer the bank or answered no value 0..255.
  std::array<std::optional<int>, protocol::kBankCount> banks{};
  // The value the read set the bank's switches to: a bank without an answer
  // shows every switch OFF (255); nothing when an answer outside 0..255 left
  // the switches as they were.
  std::array<std::optional<int>, protocol::kBankCount> banksShown{};
  // Every value the printer answered, the model name included.
  std::map<PrinterValue, std::string> values;
  LanguageValues language;

  // The value's text; empty when the printer did not answer it.
  std::string Value(PrinterValue value) const {
    const auto found = values.find(value);
    return found == values.end() ? std::string() : found->second;
  }
};

}  // namespace operations
