#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/model_catalog.h"

namespace switch_catalog {

// One switch of the model: its captions, and after a read its state and the
// label the window shows for it. Texts are the stored caption bytes.
struct SwitchLine {
  std::string name;  // "SW3-5"
  std::string on;
  std::string off;
  int state = -1;     // catalog::kStateOn / kStateOff after a read
  std::string label;  // after a read
};

// One value of a combined setting: the members' states and the label text.
struct CombinedValue {
  int value;
  std::vector<int> states;  // by member, lowest switch first
  std::string label;
};

struct CombinedLine {
  std::vector<std::string> members;
  bool fillsPrintDensityBox;
  std::vector<CombinedValue> values;
};

// Everything switch-catalog prints about one model, and about one set of
// bank values when it was given them.
struct Explanation {
  const catalog::ModelInfo* model;
  std::vector<SwitchLine> switches;
  std::vector<CombinedLine> combined;
  std::optional<std::array<std::uint8_t, 6>> banks;
  std::string printDensity;  // the boxes after a read; empty when the load sets none
  std::string thaiPass;
};

// The model a command-line name stands for: a name as the printer reports it
// ("KR-5400", recognised as the window recognises it) or the text of a USB
// model list item ("KR5400").
const catalog::ModelInfo* ResolveModel(std::string_view name);

// The prefixes of the names a printer of the kind reports.
std::vector<std::string_view> ReportedNames(catalog::ModelKind kind);

// The captions and combined settings of a model, and with bank values also
// the states, labels and box texts the window shows after reading them.
Explanation Explain(const catalog::ModelInfo& model, const std::optional<std::array<std::uint8_t, 6>>& banks);

}  // namespace switch_catalog
