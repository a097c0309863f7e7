#include "protocol/leading_number.h"

#include <gtest/gtest.h>

namespace {

TEST(LeadingNumber, ReadsLikeAtol) {
  const struct {
    const char* text;
    long value;
  } cases[] = {
      {"9100", 9100}, {"9100abc", 9100}, {"", 0},       {"abc", 0},     {"  42", 42},
      {"-7x", -7},    {"+3", 3},         {"0012", 12},  {"1 2", 1},     {"99999999999999999999999", LONG_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(protocol::LeadingNumber(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
