#include "catalog/caption_tables.h"

#include "catalog/caption_data.h"

namespace catalog {

void ResetSwitchCaptions(SwitchCaptionTable& table) {
  for (CaptionPair& pair : table.switches) pair = CaptionPair{kReserveCaption, kReserveCaption};
}

bool HasCaptionTable(ModelKind kind) { return detail::KindPairNumbers(kind) != nullptr; }

SwitchCaptionTable CaptionsForKind(ModelKind kind) {
  SwitchCaptionTable table;
  ResetSwitchCaptions(table);
  const detail::PairNumbers* numbers = detail::KindPairNumbers(kind);
  if (numbers == nullptr) return table;
  for (int index = 0; index < kSwitchCount; ++index) {
    const int number = (*numbers)[index];
    if (number == detail::kNoPair) continue;
    const detail::CaptionPairText& text = detail::CaptionPairNumber(number);
    table.switches[index] = CaptionPair{std::string(text.on), std::string(text.off)};
  }
  return table;
}

}  // namespace catalog
