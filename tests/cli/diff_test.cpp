// swutil-cli diff: two settings files compared, with diff(1)'s statuses.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>

#include "catalog/model_catalog.h"
#include "cli/commands.h"
#include "settings/settings_file.h"

namespace {

// Writes settings files into a temporary folder and runs the diff command in this process, with
// its two output streams caught in strings.
class Diff : public ::testing::Test {
 protected:
  // The banks hold one byte each, where a set bit means OFF and the lowest bit is switch 1. The
  // last byte, 0xF0, thus has SW6-1 to SW6-4 ON and the rest OFF.
  Diff() {
    base_.model = "KR-4500";
    base_.modelKind = catalog::MODEL_KR4500;
    base_.banks = {0x5A, 0xA5, 0x3C, 0xC3, 0x0F, 0xF0};
    base_.language = {17, 13, true};
    base_.savedAt = "2026-12-16T05:30:00Z";
  }

  std::filesystem::path Save(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::path(dir_.path().toStdString()) / name;
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // the command reads it.
    std::ofstream(path) << text;
    return path;
  }
  std::filesystem::path Save(const std::string& name, const settings::PrinterSettings& s) {
    return Save(name, settings::FormatSettingsFile(s));
  }

  // Output is added to what earlier runs in the same test wrote.
  int Run(const std::filesystem::path& a, const std::filesystem::path& b) {
    cli::Command command;
    command.kind = cli::Command::Kind::Diff;
    command.files = {a, b};
    cli::Terminal terminal{out_, err_};
    return cli::RunCommand(command, terminal);
  }

  // Deletes the folder and the saved files when the test ends.
  QTemporaryDir dir_;
  settings::PrinterSettings base_;
  std::ostringstream out_, err_;
};

TEST_F(Diff, TheSameSettingsGiveNothingAndStatusZero) {
  settings::PrinterSettings later = base_;
  later.savedAt = "2026-12-17T08:00:00Z";  // when it was saved is no difference
  EXPECT_EQ(Run(Save("a.json", base_), Save("b.json", later)), 0);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(err_.str(), "");
}

TEST_F(Diff, EachDifferenceOnALineWithTheFirstFilesLabels) {
  settings::PrinterSettings other = base_;
  other.banks[5] = 0xF0 | 0x04;  // SW6-3 OFF: the paper feed back now reads SW6-3 + 2 x SW6-4 = 1
  other.language.codePage = 36;
  other.language.new8x16Font = false;
  // Code pages 17 and 36 are both named Cyrillic, but their numbers differ, so they count as a
  // difference.
  EXPECT_EQ(Run(Save("a.json", base_), Save("b.json", other)), 1);
  EXPECT_EQ(out_.str(),
            "SW6-3  ON -> OFF  Paper Feed Back - 5mm\n"
            "Code Page  17 -> 36\n"
            "New 8x16 Font  ON -> OFF\n");
}

TEST_F(Diff, ARefusedFileGivesStatusTwoAndSaysWhich) {
  const auto good = Save("good.json", base_);
  const struct {
    const char* what;
    std::filesystem::path file;
    const char* says;
  } cases[] = {
      {"missing", std::filesystem::path(dir_.path().toStdString()) / "none.json", "none.json"},
      {"not JSON", Save("text.json", "hello\n"), "text.json"},
      {"a folder", std::filesystem::path(dir_.path().toStdString()), ""},
  };
  for (const auto& c : cases) {
    // Without this, a file name from the previous row could satisfy the search below.
    err_.str("");
    EXPECT_EQ(Run(good, c.file), 2) << c.what;
    // The folder row searches for an empty text, which is always found, so its status and prefix
    // are what count.
    EXPECT_NE(err_.str().find(c.says), std::string::npos) << c.what << ": " << err_.str();
    EXPECT_TRUE(err_.str().starts_with("swutil-cli: ")) << c.what;
  }
}

}  // namespace
