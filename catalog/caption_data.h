#pragma once

// Caption data shared by the caption tables' implementation files.

#include <array>
#include <cstdint>
#include <string_view>

#include "catalog/model_catalog.h"
#include "catalog/switch_ids.h"

namespace catalog::detail {

struct CaptionPairText {
  std::string_view on;
  std::string_view off;
};

// Every caption pair the models use, numbered from 1; the per-kind tables
// hold these numbers.
inline constexpr int kCaptionPairCount = 88;
const CaptionPairText& CaptionPairNumber(int number);

// A kind's caption pair number for every switch (SwitchIndex order); 0 where
// the model gives the switch no meaning and it keeps "Reserve".
using PairNumbers = std::array<std::uint8_t, kSwitchCount>;
inline constexpr std::uint8_t kNoPair = 0;

// The pair numbers of a kind, or nullptr for a kind without a table.
const PairNumbers* KindPairNumbers(ModelKind kind);

}  // namespace catalog::detail
