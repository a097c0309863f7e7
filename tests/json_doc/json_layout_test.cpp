/*
 * Pins the exact text that LayOut produces from a JSON value. The first test passes single strings
 * and byte values through Shown, which drops the final newline, and checks the escaping. The
 * second compares whole documents, newline included, to check which containers break over lines
 * and how far their elements are indented.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "json_doc/caption_json.h"
#include "json_doc/json_layout.h"

namespace {

using json_doc::Json;
using json_doc::LayOut;

// A string as it comes out, without the document's newline.
std::string Shown(const Json& value) {
  const std::string text = LayOut(value, {}, false);
  return text.substr(0, text.size() - 1);
}

Json Bytes(const std::string& bytes) { return Json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end())); }

TEST(JsonLayout, EscapesQuotesBackslashesAndEveryControlCharacter) {
  struct Case {
    const char* what;
    Json value;
    std::string shown;
  };
  // The control character text gives its length, 10, because a plain literal would end at the
  // embedded NUL and lose the "!".
  const Case cases[] = {
      {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
      // ESC [ 2 J would clear the screen of whoever reads the document.
      {"C0 and DEL in text", std::string("\x1b[2J\r\n\t\x7f\x00!", 10), R"("\u001b[2J\u000d\u000a\u0009\u007f\u0000!")"},
      {"C1 as UTF-8 in text", "\xc2\x9b" "6n\xc2\x80\xc2\x9f", R"("\u009b6n\u0080\u009f")"},
      {"text beyond ASCII stays UTF-8", "\xc2\xa0\xc3\xa9\xe2\x80\x9c", "\"\xc2\xa0\xc3\xa9\xe2\x80\x9c\""},
      {"text bytes that are not UTF-8 go out as they are", "caf\xe9", "\"caf\xe9\""},
      {"8-bit bytes: all but printable ASCII", Bytes(std::string("\xa1\xa7 \x9b\x7f\xff\n\"\\A", 10)),
       R"("\u00a1\u00a7 \u009b\u007f\u00ff\u000a\"\\A")"},
      {"empty bytes", Bytes(""), R"("")"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(c.value), c.shown) << c.what;
}

TEST(JsonLayout, BreaksOnlyTheNamedContainersAndIndentsFromTheirLine) {
  // The expected text has "n" before "list", so members must keep their insertion order.
  Json document;
  document["n"] = 1;
  document["list"] = {Json{{"a", true}, {"inner", {2, nullptr}}}, Json{{"a", false}, {"inner", Json::array()}}};
  document["empty"] = Json::array();
  // The literal is split because "A" is a hex digit and would otherwise extend the \xa7 escape.
  document["caption"] = json_doc::CaptionJson("\xa1\xa7" "A");
  EXPECT_EQ(LayOut(document, {"list", "inner", "empty"}, true),
            "{\n"
            "  \"n\": 1,\n"
            "  \"list\": [\n"
            "    {\"a\": true, \"inner\": [\n"
            "      2,\n"
            "      null\n"
            "    ]},\n"
            "    {\"a\": false, \"inner\": []}\n"
            "  ],\n"
            "  \"empty\": [],\n"
            "  \"caption\": {\"raw\": \"\\u00a1\\u00a7A\", \"text\": \"\xe2\x80\x9c" "A\"}\n"
            "}\n");
  // With false the outer brace stays on the first line, so the elements are indented by two
  // spaces, not four.
  EXPECT_EQ(LayOut({{"models", {1, 2}}}, {"models"}, false), "{\"models\": [\n  1,\n  2\n]}\n");
}

}  // namespace
