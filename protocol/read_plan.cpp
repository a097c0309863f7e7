#include "protocol/read_plan.h"

#include <algorithm>
#include <stdexcept>

namespace protocol {
namespace {

// How each value is asked for: a GS I letter, or else the GS g 4 byte n.
struct QueryBytes {
  Asked value;
  char idLetter;
  std::uint8_t infoByte;
};

constexpr QueryBytes kQueryBytes[] = {
    {Asked::ModelName, kIdModelName, 0},
    {Asked::FirmwareRevision, kIdFirmwareRevision, 0},
    {Asked::FontRom, kIdFontRom, 0},
    {Asked::HoursPowered, 0, info::kHoursPowered},
    {Asked::CutPaperCount, 0, info::kCutPaperCount},
    {Asked::InstallationDate, 0, info::kInstallationDate},
    {Asked::FailedPaperCut, 0, info::kFailedPaperCut},
    {Asked::LinesPrinted, 0, info::kLinesPrinted},
    {Asked::SerialNumber, 0, info::kSerialNumber},
    {Asked::LanguageModel, 0, info::kLanguageModel},
    {Asked::CodePage, 0, info::kCodePage},
    {Asked::CharacterSet, 0, info::kCharacterSet},
    {Asked::New8x16Font, 0, info::kNew8x16Font},
};

constexpr InfoStep kInformationPlan[] = {
    {Asked::FirmwareRevision, "Firmware Revision"},
    {Asked::HoursPowered, "Hours Powered"},
    {Asked::CutPaperCount, "Cut Paper Count"},
    {Asked::InstallationDate, "Installation Date"},
    {Asked::FailedPaperCut, "Failed Paper Cut"},
    {Asked::LinesPrinted, "Line Printed"},
    {Asked::SerialNumber, "Serial Number"},
    {Asked::LanguageModel, "Language Model"},
    {Asked::FontRom, "Font ROM"},
    {Asked::CodePage, "Code Page"},
    {Asked::CharacterSet, "International Character Set"},
    {Asked::New8x16Font, "New 8x16 Font"},
};

template <typename Match>
std::optional<Query> Find(Match match) {
  const auto it = std::find_if(std::begin(kQueryBytes), std::end(kQueryBytes), match);
  if (it == std::end(kQueryBytes)) return std::nullopt;
  return Query{it->value};
}

}  // namespace

Frame MakeQuery(Query query, LinkKind link) {
  if (query.value == Asked::Bank) return MakeBankQuery(query.bank);
  const auto it = std::find_if(std::begin(kQueryBytes), std::end(kQueryBytes),
                               [&](const QueryBytes& q) { return q.value == query.value; });
  if (it == std::end(kQueryBytes)) throw std::invalid_argument("no query for this value");
  return it->idLetter != 0 ? MakeIdQuery(it->idLetter, link) : MakeInfoQuery(it->infoByte);
}

std::optional<Query> DecodeQuery(std::span<const std::uint8_t> frame) {
  if (frame.size() >= 3 && frame[0] == kGS && frame[1] == 'I') {
    const char letter = static_cast<char>(frame[2]);
    return Find([&](const QueryBytes& q) { return q.idLetter != 0 && q.idLetter == letter; });
  }
  if (frame.size() >= 4 && frame[0] == kGS && frame[1] == 'g' && frame[2] == '4') {
    const std::uint8_t n = frame[3];
    if (const int bank = BankOfSelector(n)) return Query{Asked::Bank, bank};
    return Find([&](const QueryBytes& q) { return q.idLetter == 0 && q.infoByte == n; });
  }
  return std::nullopt;
}

std::span<const InfoStep> InformationPlan() { return kInformationPlan; }

}  // namespace protocol
