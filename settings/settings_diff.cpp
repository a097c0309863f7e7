// Comparing two settings, and what to write to go from one to the other.
#include "settings/settings_diff.h"

#include "catalog/switch_ids.h"
#include "protocol/bank_codec.h"

namespace settings {

namespace {

bool IsOn(int bankValue, int switchNo) { return protocol::SwitchOfBank(bankValue, switchNo) == protocol::kSwitchOn; }

// The wanted value when it differs from the current one (or the current one
// is unknown); nothing when `wanted` leaves the value as it is.
template <typename T>
std::optional<T> Change(const std::optional<T>& current, const std::optional<T>& wanted) {
  if (!wanted || current == wanted) return std::nullopt;
  return wanted;
}

void AddLanguage(std::vector<LanguageDifference>& out, const char* name, const std::optional<int>& current,
                 const std::optional<int>& wanted) {
  if (const auto to = Change(current, wanted)) out.push_back({name, current.value_or(kUnknownValue), *to});
}

std::optional<int> AsNumber(const std::optional<bool>& flag) {
  if (!flag) return std::nullopt;
  return *flag ? 1 : 0;
}

}  // namespace

bool Differences::empty() const { return switches.empty() && language.empty() && unknownBanks.empty(); }

Differences Compare(const PrinterSettings& current, const PrinterSettings& wanted) {
  Differences out;
  for (int bank = 1; bank <= catalog::kBankCount; ++bank) {
    const auto& from = current.banks[bank - 1];
    const auto& to = wanted.banks[bank - 1];
    if (!to) continue;
    if (!from) {
      out.unknownBanks.push_back(bank);
      continue;
    }
    for (int sw = 1; sw <= catalog::kSwitchesPerBank; ++sw) {
      if (IsOn(*from, sw) != IsOn(*to, sw)) out.switches.push_back({bank, sw, IsOn(*from, sw), IsOn(*to, sw)});
    }
  }
  AddLanguage(out.language, "Code Page", current.language.codePage, wanted.language.codePage);
  AddLanguage(out.language, "International Character Set", current.language.characterSet,
              wanted.language.characterSet);
  AddLanguage(out.language, "New 8x16 Font", AsNumber(current.language.new8x16Font),
              AsNumber(wanted.language.new8x16Font));
  return out;
}

WritePlan PlanWrite(const PrinterSettings& current, const PrinterSettings& wanted) {
  WritePlan plan;
  for (int bank = 1; bank <= catalog::kBankCount; ++bank) {
    if (const auto value = Change(current.banks[bank - 1], wanted.banks[bank - 1])) {
      plan.banks[bank - 1] = value;
      plan.changedBanks.push_back(bank);
    }
  }
  plan.language.codePage = Change(current.language.codePage, wanted.language.codePage);
  plan.language.characterSet = Change(current.language.characterSet, wanted.language.characterSet);
  plan.language.new8x16Font = Change(current.language.new8x16Font, wanted.language.new8x16Font);
  return plan;
}

std::string DescribeSwitchDifference(const SwitchDifference& difference, const std::string& labelAfter) {
  const auto state = [](bool on) { return on ? "ON" : "OFF"; };
  return "SW" + std::to_string(difference.bank) + "-" + std::to_string(difference.switchNo) + "  " +
         state(difference.fromOn) + " -> " + state(difference.toOn) + "  " + labelAfter;
}

}  // namespace settings
