#include "catalog/caption_load.h"

#include <initializer_list>
#include <span>

#include "catalog/combined_settings.h"
#include "catalog/value_tables.h"

namespace catalog {
namespace {

bool OneOf(ModelKind kind, std::initializer_list<ModelKind> kinds) {
  for (ModelKind k : kinds) {
    if (k == kind) return true;
  }
  return false;
}

std::string DensityText(const SwitchStates& states, int count, std::span<const std::string_view> table) {
  const std::optional<int> value = MembersValue(states, 3, 5, count);
  return value ? std::string(table[static_cast<std::size_t>(*value)]) : std::string();
}

}  // namespace

std::optional<std::string> LoadedPrintDensity(ModelKind kind, const SwitchStates& states) {
  if (OneOf(kind, {MODEL_KR3100, MODEL_KR5400, MODEL_KR6000, MODEL_KR4200, MODEL_LD410, MODEL_LD420, MODEL_KR5402,
                   MODEL_KR5400E, MODEL_KR5403})) {
    return DensityText(states, 4, detail::kDensityBoxFourSwitch);
  }
  if (OneOf(kind, {MODEL_KR5500, MODEL_KR5502})) return DensityText(states, 3, detail::kDensityF);
  return std::nullopt;
}

std::optional<std::string> LoadedThaiPass(ModelKind kind, const SwitchStates& states) {
  if (!OneOf(kind, {MODEL_KR5402, MODEL_KR5400E, MODEL_KR5403})) return std::nullopt;
  switch (states[SwitchIndex(3, 3)]) {
    case kStateOff:
      return "1 PASS";
    case kStateOn:
      return "3 PASS";
    default:
      return std::nullopt;
  }
}

CaptionLoad LoadSwitchCaptions(ModelKind kind, const SwitchStates& states) {
  CaptionLoad load;
  load.captions = CaptionsForKind(kind);
  load.panel = RefreshAllLabels(kind, load.captions, states);
  if (auto density = LoadedPrintDensity(kind, states)) load.panel.printDensity = std::move(density);
  load.thaiPass = LoadedThaiPass(kind, states);
  return load;
}

}  // namespace catalog
