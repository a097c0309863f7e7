// The settings document: strict reading, pretty writing.
#include "settings/settings_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "catalog/language_settings.h"

namespace settings {

namespace {

// Keeps the keys in the order written, so the file reads top to bottom like
// the window and the information keeps window order.
using Json = nlohmann::ordered_json;

constexpr std::string_view kFormat = "swutil-settings";
constexpr int kVersion = 1;

[[noreturn]] void Refuse(const std::string& fault) { throw ParseError(fault); }

// A value as the message shows it: JSON, ASCII only, cut short.
std::string Shown(const Json& value) {
  constexpr std::size_t kLongest = 40;
  std::string text = value.dump(-1, ' ', true);
  if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
  return text;
}

// The parser's message without its "[json.exception...]" prefix, cut short,
// and with any byte a terminal could take as a command shown as '?': the
// message quotes what it last read from the file.
std::string Printable(std::string_view message) {
  constexpr std::size_t kLongest = 160;
  if (const auto start = message.find("] "); start != std::string_view::npos) message.remove_prefix(start + 2);
  std::string text(message.substr(0, kLongest));
  for (char& c : text)
    if (c < 0x20 || c > 0x7E) c = '?';
  return message.size() > kLongest ? text + "..." : text;
}

const Json& Member(const Json& object, const char* key, const std::string& where) {
  const auto it = object.find(key);
  if (it == object.end()) Refuse(where + " has no \"" + key + "\"");
  return *it;
}

// An integer from 0 to 255; `what` names the value in the message.
int Byte(const Json& value, const std::string& what) {
  if (!value.is_number_integer()) Refuse(what + " is not an integer: " + Shown(value));
  if (value.is_number_unsigned() ? value.get<std::uint64_t>() > 255 : value.get<std::int64_t>() < 0)
    Refuse(what + " is " + Shown(value) + ", outside 0 to 255");
  return value.get<int>();
}

std::optional<int> OptionalByte(const Json& value, const std::string& what) {
  if (value.is_null()) return std::nullopt;
  return Byte(value, what);
}

std::string Text(const Json& value, const std::string& what) {
  if (!value.is_string()) Refuse(what + " is not a text: " + Shown(value));
  return value.get<std::string>();
}

bool IsDigits(std::string_view s, std::size_t from, std::size_t count) {
  if (from + count > s.size()) return false;
  for (std::size_t i = from; i < from + count; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// "YYYY-MM-DDTHH:MM:SS", optional fraction, then "Z" or "+HH:MM" / "-HH:MM".
bool IsRfc3339(std::string_view s) {
  if (!IsDigits(s, 0, 4) || s.size() < 20 || s[4] != '-' || !IsDigits(s, 5, 2) || s[7] != '-' ||
      !IsDigits(s, 8, 2) || (s[10] != 'T' && s[10] != 't') || !IsDigits(s, 11, 2) || s[13] != ':' ||
      !IsDigits(s, 14, 2) || s[16] != ':' || !IsDigits(s, 17, 2))
    return false;
  std::size_t i = 19;
  if (s[i] == '.') {
    const std::size_t start = ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == start) return false;
  }
  const std::string_view zone = s.substr(i);
  if (zone == "Z" || zone == "z") return true;
  return zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && IsDigits(zone, 1, 2) && zone[3] == ':' &&
         IsDigits(zone, 4, 2);
}

void ReadBanks(const Json& banks, PrinterSettings& out) {
  if (!banks.is_array()) Refuse("\"banks\" is not a list: " + Shown(banks));
  if (banks.size() != out.banks.size())
    Refuse("\"banks\" has " + std::to_string(banks.size()) + " entries, not six");
  for (std::size_t i = 0; i < out.banks.size(); ++i)
    out.banks[i] = OptionalByte(banks[i], "bank SW" + std::to_string(i + 1));
}

void ReadLanguage(const Json& language, Language& out) {
  if (!language.is_object()) Refuse("\"language\" is not an object: " + Shown(language));
  out.codePage = OptionalByte(Member(language, "codePage", "\"language\""), "code page");
  out.characterSet = OptionalByte(Member(language, "characterSet", "\"language\""), "character set");
  const Json& font = Member(language, "new8x16Font", "\"language\"");
  if (!font.is_null() && !font.is_boolean()) Refuse("\"new8x16Font\" is not true, false or null: " + Shown(font));
  if (font.is_boolean()) out.new8x16Font = font.get<bool>();
}

void ReadInformation(const Json& information, PrinterSettings& out) {
  if (!information.is_object()) Refuse("\"information\" is not an object: " + Shown(information));
  for (const auto& [name, value] : information.items())
    out.information.emplace_back(name, Text(value, "information \"" + name + "\""));
}

Json Optional(const std::optional<int>& value) { return value ? Json(*value) : Json(nullptr); }

}  // namespace

PrinterSettings ParseSettingsFile(std::string_view text) {
  if (text.size() > kMaxSettingsFileSize) Refuse("the file is larger than 1 MiB");
  // The parser takes a NUL for the end of the text, so what follows one
  // would go unseen; a NUL has no place anywhere in a JSON text.
  if (const auto nul = text.find('\0'); nul != std::string_view::npos)
    Refuse("not JSON: a NUL byte at offset " + std::to_string(nul) + "; only white space may follow the document");
  // Told of every list and object as it opens, before anything inside it is
  // built: `depth` counts the ones around it.
  const auto shallow = [](int depth, Json::parse_event_t event, Json&) {
    const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    if (opens && depth + 1 > kMaxSettingsNesting)
      Refuse("not a settings file: lists and objects nested deeper than " + std::to_string(kMaxSettingsNesting) +
             " levels");
    return true;
  };
  Json document;
  try {
    document = Json::parse(text, shallow);
  } catch (const Json::exception& e) {
    // A syntax error, and also a number too large for a double (out_of_range).
    Refuse("not JSON: " + Printable(e.what()));
  }
  if (!document.is_object()) Refuse("not a settings file: the document is not a JSON object");

  const Json& format = Member(document, "format", "the document");
  if (!format.is_string() || format.get<std::string>() != kFormat)
    Refuse("another format: " + Shown(format) + ", not \"" + std::string(kFormat) + "\"");
  const Json& version = Member(document, "version", "the document");
  if (!version.is_number_integer() || version.get<std::int64_t>() != kVersion)
    Refuse("unknown version " + Shown(version) + " (this program reads version 1)");

  PrinterSettings out;
  out.model = Text(Member(document, "model", "the document"), "\"model\"");
  out.modelKind = Byte(Member(document, "modelKind", "the document"), "\"modelKind\"");
  ReadBanks(Member(document, "banks", "the document"), out);
  ReadLanguage(Member(document, "language", "the document"), out.language);
  if (const auto it = document.find("information"); it != document.end()) ReadInformation(*it, out);
  if (const auto it = document.find("savedAt"); it != document.end()) {
    out.savedAt = Text(*it, "\"savedAt\"");
    if (!IsRfc3339(out.savedAt)) Refuse("\"savedAt\" is not an RFC 3339 time: " + Shown(*it));
  }
  return out;
}

std::string LanguageOffTheLists(const Language& language) {
  if (language.codePage && catalog::CodePageEntry(*language.codePage) == catalog::kNoEntry)
    return "code page " + std::to_string(*language.codePage) + " is not in the code page list";
  if (language.characterSet && catalog::ShowInternationalCharSet(*language.characterSet) == catalog::kNoEntry)
    return "international character set " + std::to_string(*language.characterSet) +
           " is not in the character set list";
  return {};
}

std::string FormatSettingsFile(const PrinterSettings& settings) {
  Json document;
  document["format"] = kFormat;
  document["version"] = kVersion;
  document["model"] = settings.model;
  document["modelKind"] = settings.modelKind;
  Json banks = Json::array();
  for (const auto& bank : settings.banks) banks.push_back(Optional(bank));
  document["banks"] = banks;
  const Language& language = settings.language;
  document["language"] = {
      {"codePage", Optional(language.codePage)},
      {"characterSet", Optional(language.characterSet)},
      {"new8x16Font", language.new8x16Font ? Json(*language.new8x16Font) : Json(nullptr)},
  };
  Json information = Json::object();
  for (const auto& [name, value] : settings.information) information[name] = value;
  document["information"] = information;
  // Optional, and an empty text is no RFC 3339 time: left out rather than
  // written as a file the reader would refuse.
  if (!settings.savedAt.empty()) document["savedAt"] = settings.savedAt;
  // ASCII only: every control character and every non-ASCII character is
  // escaped, so the file is safe to show on a terminal; a byte that is not
  // UTF-8 becomes U+FFFD rather than failing the save.
  return document.dump(2, ' ', true, Json::error_handler_t::replace) + "\n";
}

std::string NowRfc3339Utc() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace settings
