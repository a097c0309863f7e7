#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace settings {

// The language values of a printer; each empty when the printer did not
// answer (or, in a wanted side, when the value is to be left as it is).
struct Language {
  std::optional<int> codePage, characterSet;
  std::optional<bool> new8x16Font;
};

// What a settings file holds: the printer's reported model name and kind,
// the six bank values (empty for a bank the read did not get; a set bit is
// OFF), the language values, the information values for the record only
// (name -> text as shown, in window order; never written to a printer) and
// when it was saved (RFC 3339, UTC).
struct PrinterSettings {
  std::string model;
  int modelKind = 0;
  std::array<std::optional<int>, 6> banks;
  Language language;
  std::vector<std::pair<std::string, std::string>> information;
  std::string savedAt;
};

// A settings text that is refused; the message names the fault.
struct ParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The largest settings file read: 1 MiB.
inline constexpr std::size_t kMaxSettingsFileSize = 1024 * 1024;

// The deepest nesting of lists and objects read. The document nests two
// levels (the document, then "banks", "language" and "information"); the
// rest is room for keys later versions may add. A deeper text is refused
// before its value is built, as building, copying and freeing a value
// recurse once per level.
inline constexpr int kMaxSettingsNesting = 16;

// Reads a settings document strictly: not JSON (anything but white space
// after the document included), another "format", an unknown "version", a
// bank that is not an integer from 0 to 255 or null, not exactly six banks,
// a value of the wrong type, lists and objects nested deeper than
// kMaxSettingsNesting, or a text over 1 MiB throws ParseError. Keys it does
// not know are ignored, so later versions can add keys.
PrinterSettings ParseSettingsFile(std::string_view text);

// Why the window's lists cannot show `language`: a code page or character
// set they have no entry for ("code page 99 is not in the code page list");
// empty when they can. A write could not send such a value as it stands.
std::string LanguageOffTheLists(const Language& language);

// The settings document, pretty-printed, ending in a newline.
std::string FormatSettingsFile(const PrinterSettings& settings);

// The current time in UTC as RFC 3339 ("2026-12-16T05:30:00Z").
std::string NowRfc3339Utc();

}  // namespace settings
