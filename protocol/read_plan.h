#pragma once

// What a read asks the printer for and in which order, and what a received
// query asks for: the model name, the six switch banks, then the information
// values.

#include <cstdint>
#include <optional>
#include <span>

#include "protocol/command_codec.h"

namespace protocol {

// A value the printer reports when asked.
enum class Asked : std::uint8_t {
  ModelName,
  Bank,  // one of the six switch banks
  FirmwareRevision,
  HoursPowered,
  CutPaperCount,
  InstallationDate,
  FailedPaperCut,
  LinesPrinted,
  SerialNumber,
  LanguageModel,
  FontRom,
  CodePage,
  CharacterSet,
  New8x16Font,
};

struct Query {
  Asked value = Asked::ModelName;
  int bank = 0;  // 1..6 for Asked::Bank
  auto operator<=>(const Query&) const = default;
};

// The frame that asks for `query` on `link`: GS I letter for the model name,
// firmware revision and font ROM, GS g 4 n for the others.
Frame MakeQuery(Query query, LinkKind link);

// What a query frame as the frame parser cuts it (GS I letter, GS g 4 n) asks
// for; nothing for another frame, or a letter or n the printer does not know.
std::optional<Query> DecodeQuery(std::span<const std::uint8_t> frame);

// One information request of a read: what it asks for, and its name in the
// log ("Read <name> = <text>").
struct InfoStep {
  Asked value;
  const char* name;
};

// Requests 8 to 19 of a read, after the model name and the six banks, in the
// order they go out.
std::span<const InfoStep> InformationPlan();

}  // namespace protocol
