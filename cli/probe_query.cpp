#include "cli/probe_query.h"

#include <algorithm>

namespace cli {

namespace {

constexpr std::size_t kLongestGoldenName = 128;

bool IsGoldenName(std::string_view name) {
  if (name.empty() || name.size() > kLongestGoldenName || name.front() == '.') return false;
  return std::ranges::all_of(name, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

}  // namespace

std::variant<ProbeQuery, std::string> ParseProbeQuery(const std::multimap<std::string, std::string>& parameters) {
  for (const auto& [name, value] : parameters) {
    if (name != "target" && name != "paced" && name != "golden") return "unknown parameter \"" + name + "\"";
    if (parameters.count(name) > 1) return "\"" + name + "\" given more than once";
  }
  ProbeQuery query;
  const auto target = parameters.find("target");
  if (target == parameters.end()) return std::string("no target: /probe?target=A.B.C.D[:PORT]");
  const auto parsed = ParseTarget(target->second, 9100);
  if (!parsed) return "the target \"" + target->second + "\" is not A.B.C.D or A.B.C.D:PORT";
  query.target = *parsed;
  if (const auto paced = parameters.find("paced"); paced != parameters.end()) {
    if (paced->second != "0" && paced->second != "1") return std::string("paced is 0 or 1");
    query.paced = paced->second == "1";
  }
  if (const auto golden = parameters.find("golden"); golden != parameters.end()) {
    if (!IsGoldenName(golden->second)) {
      return std::string("golden names a file of the golden folder: letters, digits, '.', '_' and '-'");
    }
    query.golden = golden->second;
  }
  return query;
}

}  // namespace cli
