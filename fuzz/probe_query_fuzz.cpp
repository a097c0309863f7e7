// Fuzz target for the exporter's probe query: any query string the HTTP
// library splits is either taken or refused with a reason, never a crash;
// a target taken is one the query named, and a golden name taken cannot
// leave the golden folder.
#include <httplib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/probe_query.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  httplib::Params parameters;
  httplib::detail::parse_query_text(text, parameters);
  const auto parsed = cli::ParseProbeQuery(parameters);
  if (const auto* why = std::get_if<std::string>(&parsed)) {
    if (why->empty()) std::abort();
    return 0;
  }
  const cli::ProbeQuery& query = std::get<cli::ProbeQuery>(parsed);
  if (parameters.count("target") != 1) std::abort();
  if (query.golden && (query.golden->find('/') != std::string::npos || query.golden->starts_with("."))) std::abort();
  return 0;
}
