#include "settings/known_banks.h"

#include <gtest/gtest.h>

namespace {

using settings::BankRecorder;
using settings::BankSeen;

TEST(KnownBanks, EachFrontEndKeepsItsRule) {
  const struct {
    const char* what;
    BankSeen seen;
    bool window;
    bool commandLine;
  } cases[] = {
      {"a bank the read got", {2, true, false, false}, true, true},
      {"a bank the read did not get", {2, false, true, false}, false, false},
      {"bank 6 the read got, the model has it", {6, true, true, false}, true, true},
      {"bank 6 the read got, the model has none", {6, true, false, false}, true, false},
      {"a bank the read did not get, set by the user", {3, false, true, true}, true, false},
      {"bank 6 the read did not get, set by the user", {6, false, false, true}, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(settings::BankKnown(BankRecorder::Window, c.seen), c.window) << c.what;
    EXPECT_EQ(settings::BankKnown(BankRecorder::CommandLine, c.seen), c.commandLine) << c.what;
  }
}

}  // namespace
