#pragma once

// What `serve` is asked on GET /probe: the query's parameters, checked.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/targets.h"

namespace cli {

struct ProbeQuery {
  Target target;                      // target=A.B.C.D[:PORT], port 9100 unless given
  bool paced = false;                 // paced=1: the read waits every pause out
  std::optional<std::string> golden;  // golden=NAME: NAME.json of the golden folder
};

// The query's parameters as the HTTP library splits them, or why they are
// refused (for a 400): a missing, repeated or unknown parameter, a target
// that is no IPv4 address, paced other than 0 or 1, a golden name that is
// not letters, digits, '.', '_' and '-' (so it cannot leave the folder).
std::variant<ProbeQuery, std::string> ParseProbeQuery(const std::multimap<std::string, std::string>& parameters);

}  // namespace cli
