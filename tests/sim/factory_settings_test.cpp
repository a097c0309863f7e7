// The simulated printers leave the factory with settings a real printer could
// have: every setting made of several switches shows a defined value.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "catalog/caption_display.h"
#include "catalog/caption_load.h"
#include "catalog/combined_settings.h"
#include "catalog/model_catalog.h"
#include "sim/printer_state.h"

namespace {

// A value table entry that names no setting: "Undefined", "null", nothing.
bool Undefined(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("undefined") != std::string::npos || lower.find("null") != std::string::npos ||
         lower.find_first_not_of(" -=,") == std::string::npos;
}

catalog::SwitchStates StatesOf(const std::array<int, 6>& banks) {
  catalog::SwitchStates states{};
  for (int index = 0; index < catalog::kSwitchCount; ++index) {
    const int bit = (banks[catalog::BankOf(index) - 1] >> (catalog::SwitchOf(index) - 1)) & 1;
    states[index] = bit ? catalog::kStateOff : catalog::kStateOn;
  }
  return states;
}

TEST(FactorySettings, EveryCombinedSettingShowsADefinedValue) {
  for (const std::string& name : sim::SimulatedModelNames()) {
    const sim::PrinterState state = sim::DefaultPrinterState(name);
    const auto recognized = catalog::RecognizeModel(name);
    ASSERT_TRUE(recognized) << name;
    const catalog::SwitchStates states = StatesOf(state.banks);
    const catalog::CaptionLoad load = catalog::LoadSwitchCaptions(recognized->kind, states);
    for (const catalog::CombinedSetting& setting : catalog::CombinedSettings()) {
      if (!setting.AppliesTo(recognized->kind)) continue;
      if (std::all_of(setting.values.begin(), setting.values.end(), Undefined)) continue;
      const std::string_view value = catalog::CombinedValueText(setting, states);
      const int first = catalog::SwitchIndex(setting.bank, setting.firstSwitch);
      EXPECT_FALSE(Undefined(value)) << name << ": " << catalog::SwitchName(first) << " shows \""
                                     << catalog::CaptionDisplayText(load.panel.labels[first].value_or("")) << "\"";
    }
  }
}

}  // namespace
