#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using namespace settings;

// A valid document; each refusal case below changes one piece of it.
const std::string kValid = R"({
  "format": "swutil-settings",
  "version": 1,
  "model": "KR-5400",
  "modelKind": 3,
  "banks": [0, 255, null, 16, 128, null],
  "language": {"codePage": 17, "characterSet": null, "new8x16Font": true},
  "information": {"Firmware Version": "1.02", "Serial Number": "A123"},
  "savedAt": "2026-12-16T05:30:00Z"
})";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "not in the text: " << from;
    return text;
  }
  return text.replace(at, from.size(), to);
}

TEST(SettingsFile, ReadsEveryValueOfAValidFile) {
  const PrinterSettings read = ParseSettingsFile(kValid);
  EXPECT_EQ(read.model, "KR-5400");
  EXPECT_EQ(read.modelKind, 3);
  const std::array<std::optional<int>, 6> banks{0, 255, std::nullopt, 16, 128, std::nullopt};
  EXPECT_EQ(read.banks, banks);
  EXPECT_EQ(read.language.codePage, 17);
  EXPECT_EQ(read.language.characterSet, std::nullopt);
  EXPECT_EQ(read.language.new8x16Font, true);
  const std::vector<std::pair<std::string, std::string>> information{{"Firmware Version", "1.02"},
                                                                     {"Serial Number", "A123"}};
  EXPECT_EQ(read.information, information);
  EXPECT_EQ(read.savedAt, "2026-12-16T05:30:00Z");
}

TEST(SettingsFile, WrittenFileReadsBackTheSame) {
  PrinterSettings saved;
  saved.model = "LD-420 \"Kitchen\"\t\xC3\xA9";
  saved.modelKind = 8;
  saved.banks = {1, std::nullopt, 2, 3, 4, 5};
  saved.language = {std::nullopt, 13, false};
  // Window order, not alphabetical.
  saved.information = {{"Zeta", "z"}, {"Alpha", "\x1b[31mred"}};
  saved.savedAt = "2026-01-02T03:04:05Z";

  const std::string text = FormatSettingsFile(saved);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  EXPECT_NE(text.find("\"format\": \"swutil-settings\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"version\": 1"), std::string::npos) << text;
  EXPECT_NE(text.find("null"), std::string::npos) << text;
  // Safe on a terminal: no control character but the layout's newlines.
  for (char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);

  const PrinterSettings read = ParseSettingsFile(text);
  EXPECT_EQ(read.model, saved.model);
  EXPECT_EQ(read.modelKind, saved.modelKind);
  EXPECT_EQ(read.banks, saved.banks);
  EXPECT_EQ(read.language.codePage, saved.language.codePage);
  EXPECT_EQ(read.language.characterSet, saved.language.characterSet);
  EXPECT_EQ(read.language.new8x16Font, saved.language.new8x16Font);
  EXPECT_EQ(read.information, saved.information);
  EXPECT_EQ(read.savedAt, saved.savedAt);
}

TEST(SettingsFile, SettingsWithNothingKnownSaveAndReadBack) {
  const PrinterSettings read = ParseSettingsFile(FormatSettingsFile(PrinterSettings{}));
  EXPECT_EQ(read.banks, (std::array<std::optional<int>, 6>{}));
  EXPECT_EQ(read.language.new8x16Font, std::nullopt);
  EXPECT_TRUE(read.savedAt.empty());
}

TEST(SettingsFile, TextThatIsNotUtf8StillSaves) {
  PrinterSettings saved;
  saved.model = "KR\xFF";
  saved.savedAt = "2026-01-02T03:04:05Z";
  EXPECT_EQ(ParseSettingsFile(FormatSettingsFile(saved)).model, "KR\xEF\xBF\xBD");
}

TEST(SettingsFile, UnknownKeysAreIgnored) {
  std::string text = Replaced(kValid, "\"version\": 1,", "\"version\": 1, \"comment\": {\"a\": [1, 2]},");
  text = Replaced(text, "\"codePage\": 17,", "\"codePage\": 17, \"futureFont\": 3,");
  EXPECT_EQ(ParseSettingsFile(text).banks, ParseSettingsFile(kValid).banks);
}

TEST(SettingsFile, InformationAndSavedAtMayBeLeftOut) {
  std::string text = Replaced(kValid, R"("information": {"Firmware Version": "1.02", "Serial Number": "A123"},)", "");
  text = Replaced(text, R"("savedAt": "2026-12-16T05:30:00Z")", R"("later": 0)");
  const PrinterSettings read = ParseSettingsFile(text);
  EXPECT_TRUE(read.information.empty());
  EXPECT_TRUE(read.savedAt.empty());
}

TEST(SettingsFile, RefusesWithAMessageNamingTheFault) {
  struct Case {
    std::string text;
    std::string fault;  // part of the message
  };
  const std::string banks = "[0, 255, null, 16, 128, null]";
  const std::string language = R"({"codePage": 17, "characterSet": null, "new8x16Font": true})";
  const Case cases[] = {
      {"", "not JSON"},
      {"swutil-settings", "not JSON"},
      {kValid.substr(0, kValid.size() - 2), "not JSON"},
      {kValid + "x", "not JSON"},
      {Replaced(kValid, "\"version\": 1", "\"version\": 1e400"), "not JSON: number overflow"},
      {"[1, 2]", "not a JSON object"},
      {Replaced(kValid, "\"swutil-settings\"", "\"other-settings\""), "another format: \"other-settings\""},
      {Replaced(kValid, "\"swutil-settings\"", "7"), "another format: 7"},
      {Replaced(kValid, "\"format\": \"swutil-settings\",", ""), "no \"format\""},
      {Replaced(kValid, "\"version\": 1", "\"version\": 2"), "unknown version 2"},
      {Replaced(kValid, "\"version\": 1", "\"version\": 1.5"), "unknown version 1.5"},
      {Replaced(kValid, "\"version\": 1", "\"version\": \"1\""), "unknown version \"1\""},
      {Replaced(kValid, "\"version\": 1,", ""), "no \"version\""},
      {Replaced(kValid, banks, "[0, 256, null, 16, 128, null]"), "bank SW2 is 256, outside 0 to 255"},
      {Replaced(kValid, banks, "[0, 255, null, 16, 128, -1]"), "bank SW6 is -1, outside 0 to 255"},
      {Replaced(kValid, banks, "[0, 255, null, 16, 128, 18446744073709551616]"), "bank SW6 is not an integer"},
      {Replaced(kValid, banks, "[0, 255, 1.0, 16, 128, null]"), "bank SW3 is not an integer: 1.0"},
      {Replaced(kValid, banks, "[\"0\", 255, null, 16, 128, null]"), "bank SW1 is not an integer: \"0\""},
      {Replaced(kValid, banks, "[true, 255, null, 16, 128, null]"), "bank SW1 is not an integer: true"},
      {Replaced(kValid, banks, "[0, 255, null, 16, 128]"), "\"banks\" has 5 entries, not six"},
      {Replaced(kValid, banks, "[0, 255, null, 16, 128, null, 0]"), "\"banks\" has 7 entries, not six"},
      {Replaced(kValid, banks, "[]"), "\"banks\" has 0 entries, not six"},
      {Replaced(kValid, banks, "{\"1\": 0}"), "\"banks\" is not a list"},
      {Replaced(kValid, "\"model\": \"KR-5400\"", "\"model\": null"), "\"model\" is not a text: null"},
      {Replaced(kValid, "\"modelKind\": 3", "\"modelKind\": \"3\""), "\"modelKind\" is not an integer"},
      {Replaced(kValid, "\"modelKind\": 3", "\"modelKind\": 300"), "\"modelKind\" is 300, outside 0 to 255"},
      {Replaced(kValid, "\"modelKind\": 3,", ""), "no \"modelKind\""},
      {Replaced(kValid, language, "null"), "\"language\" is not an object: null"},
      {Replaced(kValid, "\"codePage\": 17", "\"codePage\": 999"), "code page is 999, outside 0 to 255"},
      {Replaced(kValid, "\"characterSet\": null", "\"characterSet\": \"x\""), "character set is not an integer"},
      {Replaced(kValid, "\"new8x16Font\": true", "\"new8x16Font\": 1"), "\"new8x16Font\" is not true, false or null"},
      {Replaced(kValid, ", \"characterSet\": null", ""), "\"language\" has no \"characterSet\""},
      {Replaced(kValid, "\"Serial Number\": \"A123\"", "\"Serial Number\": 5"),
       "information \"Serial Number\" is not a text: 5"},
      {Replaced(kValid, R"({"Firmware Version": "1.02", "Serial Number": "A123"})", "[\"a\"]"),
       "\"information\" is not an object"},
      {Replaced(kValid, "\"2026-12-16T05:30:00Z\"", "\"yesterday\""), "\"savedAt\" is not an RFC 3339 time"},
      {Replaced(kValid, "\"2026-12-16T05:30:00Z\"", "\"2026-12-16 05:30:00\""), "\"savedAt\" is not an RFC 3339 time"},
      {Replaced(kValid, "\"2026-12-16T05:30:00Z\"", "1765863000"), "\"savedAt\" is not a text"},
      {kValid + std::string(kMaxSettingsFileSize, ' '), "larger than 1 MiB"},
  };
  for (const Case& c : cases) {
    try {
      ParseSettingsFile(c.text);
      ADD_FAILURE() << "accepted: " << c.text.substr(0, 200);
    } catch (const ParseError& e) {
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos)
          << "message: " << e.what() << "\nexpected: " << c.fault;
    }
  }
}

// `levels` lists inside each other, the innermost holding 1.
std::string NestedLists(std::size_t levels) { return std::string(levels, '[') + "1" + std::string(levels, ']'); }

// Building, copying or freeing a value recurses once per level: a deep one,
// even under a key the reader ignores, is refused before it is built, at
// the first level past the limit; up to the limit a key of a later version
// still reads.
TEST(SettingsFile, NestingDeeperThanTheLimitIsRefusedBeforeTheValueIsBuilt) {
  constexpr std::size_t kDeep = 100000;  // 200 KB of brackets
  const std::string limit = std::to_string(kMaxSettingsNesting);
  const struct {
    const char* what;
    std::string text;
  } refused[] = {
      {"a deep list as the document", NestedLists(kDeep)},
      {"deep objects as the document", [] {
         std::string text;
         for (std::size_t i = 0; i < kDeep / 8; ++i) text += "{\"a\":";
         return text + "1" + std::string(kDeep / 8, '}');
       }()},
      {"a deep list under a key the reader ignores",
       Replaced(kValid, "\"version\": 1,", "\"version\": 1, \"later\": " + NestedLists(kDeep) + ",")},
      {"a deep list as a bank", Replaced(kValid, "[0, 255, null, 16, 128, null]", NestedLists(kDeep))},
      {"one level past the limit",
       Replaced(kValid, "\"version\": 1,", "\"version\": 1, \"later\": " + NestedLists(kMaxSettingsNesting) + ",")},
  };
  for (const auto& c : refused) {
    try {
      ParseSettingsFile(c.text);
      ADD_FAILURE() << "accepted: " << c.what;
    } catch (const ParseError& e) {
      EXPECT_NE(std::string(e.what()).find("nested deeper than " + limit + " levels"), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
  const std::string atTheLimit =
      Replaced(kValid, "\"version\": 1,", "\"version\": 1, \"later\": " + NestedLists(kMaxSettingsNesting - 1) + ",");
  EXPECT_EQ(ParseSettingsFile(atTheLimit).banks, ParseSettingsFile(kValid).banks);
}

// The parser stops at a NUL as at the end of the text; nothing but white
// space may follow the document.
TEST(SettingsFile, OnlyWhiteSpaceMayFollowTheDocument) {
  using namespace std::string_literals;
  for (const std::string& after : {"\0"s, "\0garbage"s, "\n\0{\"format\": 1}"s, "\0\0\0"s}) {
    try {
      ParseSettingsFile(kValid + after);
      ADD_FAILURE() << "accepted with " << after.size() << " bytes after it";
    } catch (const ParseError& e) {
      EXPECT_NE(std::string(e.what()).find("a NUL byte at offset " + std::to_string(kValid.size() + after.find('\0'))), std::string::npos)
          << e.what();
    }
  }
  EXPECT_EQ(ParseSettingsFile(kValid + " \t\r\n\n").modelKind, 3);
}

// The window's lists are what a write can send: a value off them is named.
TEST(SettingsFile, LanguageValuesOffTheWindowsListsAreNamed) {
  const struct {
    Language language;
    std::string fault;
  } cases[] = {
      {{17, 13, true}, ""},
      {{std::nullopt, std::nullopt, std::nullopt}, ""},
      {{0, 0, false}, ""},
      {{99, 0, false}, "code page 99 is not in the code page list"},
      {{6, std::nullopt, false}, "code page 6 is not in the code page list"},
      {{17, 14, false}, "international character set 14 is not in the character set list"},
      {{std::nullopt, 19, false}, "international character set 19 is not in the character set list"},
      {{std::nullopt, 18, false}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageOffTheLists(c.language), c.fault) << c.fault;
}

TEST(SettingsFile, AcceptsTheEdgesOfEveryRange) {
  const std::string text = Replaced(Replaced(kValid, "[0, 255, null, 16, 128, null]", "[0, 255, 0, 255, null, null]"),
                                    "\"2026-12-16T05:30:00Z\"", "\"2026-12-16T05:30:00.25+09:00\"");
  const PrinterSettings read = ParseSettingsFile(text);
  EXPECT_EQ(read.banks[1], 255);
  EXPECT_EQ(read.banks[2], 0);
  // White space fills a file up to the limit exactly.
  const std::string padded = kValid + std::string(kMaxSettingsFileSize - kValid.size(), ' ');
  EXPECT_EQ(ParseSettingsFile(padded).modelKind, 3);
}

TEST(SettingsFile, RefusalMessagesStayShortAndPrintable) {
  const std::string longText(5000, 'x');
  const std::string texts[] = {
      Replaced(kValid, "\"KR-5400\"", "[\"" + longText + "\\u0007\\u00e9\"]"),
      Replaced(kValid, "\"KR-5400\"", "\"KR\x07\x1b[2J\""),
      Replaced(kValid, "\"KR-5400\"", "\"" + longText + "\x9b\xff\""),
  };
  for (const std::string& text : texts) {
    try {
      ParseSettingsFile(text);
      ADD_FAILURE() << "accepted";
    } catch (const ParseError& e) {
      const std::string message = e.what();
      EXPECT_LT(message.size(), 200u) << message;
      for (char c : message) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(c) << " in " << message;
    }
  }
}

TEST(SettingsFile, NowIsAnRfc3339UtcTime) {
  const std::string now = NowRfc3339Utc();
  EXPECT_TRUE(std::regex_match(now, std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z)"))) << now;
  PrinterSettings saved;
  saved.savedAt = now;
  EXPECT_EQ(ParseSettingsFile(FormatSettingsFile(saved)).savedAt, now);
}

}  // namespace
