#pragma once

#include <ostream>

#include "catalog/switch_ids.h"
#include "switch-catalog/explanation.h"

namespace switch_catalog {

// A switch state as both outputs name it.
inline const char* StateName(int state) { return state == catalog::kStateOff ? "OFF" : "ON"; }

// The known models, one line (or one JSON entry) each.
void PrintModelsText(std::ostream& out);
void PrintModelsJson(std::ostream& out);

// A model's switches; with bank values, the states and labels after a read.
// Text output shows captions as display text (UTF-8); JSON carries both the
// stored bytes and the display text.
void PrintText(std::ostream& out, const Explanation& explanation);
void PrintJson(std::ostream& out, const Explanation& explanation);

}  // namespace switch_catalog
