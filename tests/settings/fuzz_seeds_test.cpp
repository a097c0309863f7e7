#include <gtest/gtest.h>

#include <filesystem>

#include "settings/settings_file.h"
#include "settings/settings_io.h"

namespace {

// The seeds start the fuzzer on both sides of every check; a seed that
// drifted to the wrong side would leave one side unexplored.
TEST(FuzzSeeds, ValidSeedsReadAndRefusedSeedsAreRefused) {
  int valid = 0, refused = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SETTINGS_FUZZ_SEEDS)) {
    const std::string name = entry.path().filename().string();
    const std::string text = settings::ReadSettingsText(entry.path());
    if (name.starts_with("valid")) {
      EXPECT_NO_THROW(settings::ParseSettingsFile(text)) << name;
      ++valid;
    } else {
      EXPECT_THROW(settings::ParseSettingsFile(text), settings::ParseError) << name;
      ++refused;
    }
  }
  EXPECT_GT(valid, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
