#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"

namespace cli {

// A printer that answered the model-name query.
struct FoundPrinter {
  std::uint32_t address = 0;
  std::string modelName;  // the reply's text, the printer's bytes
  std::string kind;       // the kind's enumerator ("MODEL_KR5400"), "unknown" for a name no kind matches
};

// Sends the model-name query once to every address, `jobs` exchanges in
// flight at once from one poll loop, and returns the printers that answered,
// in the order of the addresses.
std::vector<FoundPrinter> ScanAddresses(const ScanOptions& options);

// Scans and prints one line per printer found (address, model name, kind,
// tab-separated), or with --json one JSON object a line. Returns 0.
int RunScan(const ScanOptions& options, std::ostream& out);

}  // namespace cli
