/*
 * Gathers what there is to print about one model into an Explanation. Explain turns bank values,
 * if given, into switch states, loads the captions and labels for those states from the catalog,
 * and adds the combined settings. The label texts come from the catalog's own functions, so none
 * are composed here. ResolveModel finds the model that Explain needs.
 */
#include "switch-catalog/explanation.h"

#include <algorithm>

#include "catalog/caption_load.h"
#include "catalog/combined_settings.h"

namespace switch_catalog {
namespace {

using namespace catalog;

std::vector<CombinedLine> CombinedLines(ModelKind kind, const SwitchCaptionTable& captions) {
  std::vector<CombinedLine> lines;
  for (const CombinedSetting& setting : CombinedSettings()) {
    if (!setting.AppliesTo(kind)) continue;
    CombinedLine line{{}, setting.fillsPrintDensityBox, {}};
    for (int member = 0; member < setting.memberCount; ++member) {
      line.members.push_back(SwitchName(setting.MemberIndex(member)));
    }
    const int first = setting.MemberIndex(0);
    for (int value = 0; value < static_cast<int>(setting.values.size()); ++value) {
      SwitchStates states = NoSelections();
      CombinedValue entry{value, {}, {}};
      for (int member = 0; member < setting.memberCount; ++member) {
        // Bit `member` of the value is that member's state: for two switches, value 2 gives states
        // 0 and 1, lowest switch first.
        const int state = (value >> member) & 1;
        states[setting.MemberIndex(member)] = state;
        entry.states.push_back(state);
      }
      // Each value starts from fresh states with only the members set, as if the first member had
      // just been clicked; its label is the one kept.
      const PanelUpdate shown = SwitchClicked(kind, captions, states, setting.bank, setting.firstSwitch);
      entry.label = shown.labels[first].value_or("");
      line.values.push_back(std::move(entry));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

const ModelInfo* ResolveModel(std::string_view name) {
  // A reported name is tried first; list items are searched only when it is not recognized.
  if (const auto recognized = RecognizeModel(name)) return FindModel(recognized->kind);
  const auto items = ModelListItems();
  if (std::find(items.begin(), items.end(), name) == items.end()) return nullptr;
  return FindModel(ModelListKind(name));
}

std::vector<std::string_view> ReportedNames(ModelKind kind) {
  std::vector<std::string_view> names;
  for (const NamePrefix& entry : ModelNamePrefixes()) {
    if (entry.kind == kind) names.push_back(entry.prefix);
  }
  return names;
}

Explanation Explain(const ModelInfo& model, const std::optional<std::array<std::uint8_t, 6>>& banks) {
  // The initializers follow the field order of Explanation. It keeps a pointer to `model`, which
  // must outlive the result.
  Explanation out{&model, {}, {}, banks, {}, {}};

  SwitchStates states = NoSelections();
  if (banks) {
    for (int index = 0; index < kSwitchCount; ++index) {
      // Banks and switches count from 1, array and bits from 0. SW3-5 is bit 4 of (*banks)[2], so
      // a value of 16 there gives state 1.
      states[index] = ((*banks)[BankOf(index) - 1] >> (SwitchOf(index) - 1)) & 1;  // a set bit is OFF
    }
  }
  const CaptionLoad load = LoadSwitchCaptions(model.kind, states);
  for (int index = 0; index < kSwitchCount; ++index) {
    const CaptionPair& pair = load.captions.switches[index];
    out.switches.push_back({SwitchName(index), pair.on, pair.off, states[index], load.panel.labels[index].value_or("")});
  }
  out.combined = CombinedLines(model.kind, load.captions);
  if (banks) {
    out.printDensity = load.panel.printDensity.value_or("");
    out.thaiPass = load.thaiPass.value_or("");
  }
  return out;
}

}  // namespace switch_catalog
