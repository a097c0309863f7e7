// Fuzz target for the settings-file reader: any input either parses or is
// refused with ParseError, and a parsed file written out reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settings/settings_file.h"

namespace {

bool Same(const settings::PrinterSettings& a, const settings::PrinterSettings& b) {
  return a.model == b.model && a.modelKind == b.modelKind && a.banks == b.banks &&
         a.language.codePage == b.language.codePage && a.language.characterSet == b.language.characterSet &&
         a.language.new8x16Font == b.language.new8x16Font && a.information == b.information &&
         a.savedAt == b.savedAt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  settings::PrinterSettings parsed;
  try {
    parsed = settings::ParseSettingsFile(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const settings::ParseError&) {
    return 0;
  }
  // Anything else thrown, or a round trip that changes a value, is a finding.
  if (!Same(settings::ParseSettingsFile(settings::FormatSettingsFile(parsed)), parsed)) std::abort();
  return 0;
}
