#include "cli/differences_json.h"

namespace cli {

namespace {

using json_doc::Json;

Json LanguageValueJson(const settings::LanguageDifference& difference, int value) {
  if (value == settings::kUnknownValue) return nullptr;
  if (difference.name == "New 8x16 Font") return value != 0 ? "ON" : "OFF";
  return value;
}

}  // namespace

Json DifferencesJson(const settings::Differences& differences,
                     const std::array<std::string, catalog::kSwitchCount>& labelsAfter,
                     const settings::PrinterSettings& wanted) {
  Json list = Json::array();
  for (const settings::SwitchDifference& d : differences.switches) {
    const int index = catalog::SwitchIndex(d.bank, d.switchNo);
    list.push_back({{"switch", catalog::SwitchName(index)},
                    {"before", d.fromOn ? "ON" : "OFF"},
                    {"after", d.toOn ? "ON" : "OFF"},
                    {"meaningAfter", labelsAfter[static_cast<std::size_t>(index)]}});
  }
  for (const settings::LanguageDifference& d : differences.language) {
    list.push_back({{"value", d.name}, {"before", LanguageValueJson(d, d.from)}, {"after", LanguageValueJson(d, d.to)}});
  }
  for (int bank : differences.unknownBanks) {
    const auto& value = wanted.banks[static_cast<std::size_t>(bank - 1)];
    list.push_back({{"bank", bank}, {"before", nullptr}, {"after", value ? Json(*value) : Json()}});
  }
  return list;
}

}  // namespace cli
