#include "settings/difference_lines.h"

namespace settings {

namespace {

std::string LanguageValue(const LanguageDifference& difference, int value) {
  if (value == kUnknownValue) return "(not reported)";
  if (difference.name == "New 8x16 Font") return value != 0 ? "ON" : "OFF";
  return std::to_string(value);
}

}  // namespace

std::vector<std::string> DifferenceLines(const Differences& differences,
                                         const std::array<std::string, catalog::kSwitchCount>& labelsAfter,
                                         const PrinterSettings& wanted) {
  std::vector<std::string> lines;
  for (const SwitchDifference& d : differences.switches) {
    const auto index = static_cast<std::size_t>(catalog::SwitchIndex(d.bank, d.switchNo));
    lines.push_back(DescribeSwitchDifference(d, labelsAfter[index]));
  }
  for (const LanguageDifference& d : differences.language) {
    lines.push_back(d.name + "  " + LanguageValue(d, d.from) + " -> " + LanguageValue(d, d.to));
  }
  for (int bank : differences.unknownBanks) {
    const auto& value = wanted.banks[static_cast<std::size_t>(bank - 1)];
    lines.push_back("SW" + std::to_string(bank) + "  not read -> " + (value ? std::to_string(*value) : "-"));
  }
  return lines;
}

std::array<std::optional<int>, 6> BanksAfter(const PrinterSettings& current,
                                             const PrinterSettings& wanted) {
  std::array<std::optional<int>, 6> banks = current.banks;
  for (std::size_t i = 0; i < banks.size(); ++i) {
    if (wanted.banks[i]) banks[i] = wanted.banks[i];
  }
  return banks;
}

}  // namespace settings
