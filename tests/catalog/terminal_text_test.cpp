#include <gtest/gtest.h>

#include <string>

#include "catalog/terminal_text.h"

namespace {

TEST(TerminalSafe, WritesOutEveryControlCharacterAndKeepsText) {
  struct Case {
    const char* what;
    std::string text;
    std::string shown;
  };
  // Some literals are split so that a following digit is not taken into the hex escape. The
  // explicit length 10 keeps the text after the null byte.
  const Case cases[] = {
      {"plain ASCII", "Read Model Name = KR-5400", "Read Model Name = KR-5400"},
      // ESC [ 2 J would clear the screen.
      {"C0 and DEL", std::string("A\x1b[2J\r\n\x7f\x00Z", 10), "A\\x1b[2J\\x0d\\x0a\\x7f\\x00Z"},
      {"C1 as UTF-8: the one-character CSI", "\xc2\x9b" "6n \xc2\x80\xc2\x9f", "\\u009b6n \\u0080\\u009f"},
      {"characters beyond ASCII stay", "\xc2\xa0\xc3\xa9 \xe2\x80\x9c \xf0\x9f\x96\xa8", "\xc2\xa0\xc3\xa9 \xe2\x80\x9c \xf0\x9f\x96\xa8"},
      {"a lone 8-bit CSI", "\x9b" "2J", "\\x9b2J"},
      {"a Latin-1 byte", "caf\xe9", "caf\\xe9"},
      {"a cut sequence at the end", "A\xe2\x80", "A\\xe2\\x80"},
      {"overlong forms", "\xc0\x9b\xe0\x80\x9b", "\\xc0\\x9b\\xe0\\x80\\x9b"},
      {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"a C1 lead byte before a control", "\xc2\x1b", "\\xc2\\x1b"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(catalog::TerminalSafe(c.text), c.shown) << c.what;
}

}  // namespace
