#include "settings/settings_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "settings/settings_file.h"

namespace {

using namespace settings;
namespace fs = std::filesystem;

class SettingsIo : public ::testing::Test {
 protected:
  fs::path Path(const char* name) const { return fs::path(dir_.path().toStdString()) / name; }
  static void Put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Path(""))) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Message(const std::function<void()>& call) {
    try {
      call();
    } catch (const FileError& e) {
      return e.what();
    }
    return "no error";
  }

  QTemporaryDir dir_;
};

TEST_F(SettingsIo, ReadsAFileUpToTheLimit) {
  const std::string full(kMaxSettingsFileSize, 'a');
  Put(Path("full.json"), full);
  EXPECT_EQ(ReadSettingsText(Path("full.json")), full);
  Put(Path("empty.json"), "");
  EXPECT_EQ(ReadSettingsText(Path("empty.json")), "");
}

TEST_F(SettingsIo, RefusesWhatIsNotAReadableSettingsFileWithThePath) {
  Put(Path("big.json"), std::string(kMaxSettingsFileSize + 1, 'a'));
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  fs::create_directory(Path("folder"));
  struct Case {
    fs::path path;
    std::string fault;
  };
  const Case cases[] = {
      {Path("big.json"), "larger than 1 MiB"},
      {Path("fifo"), "not a regular file"},  // must not wait for a writer
      {Path("folder"), "not a regular file"},
      {Path("missing.json"), "No such file or directory"},
      {"/dev/zero", "not a regular file"},
  };
  for (const Case& c : cases) {
    const std::string message = Message([&] { ReadSettingsText(c.path); });
    EXPECT_NE(message.find(c.path.string()), std::string::npos) << message;
    EXPECT_NE(message.find(c.fault), std::string::npos) << message;
  }
}

TEST_F(SettingsIo, WriteReplacesTheFileAndLeavesNoTemporary) {
  WriteFileAtomically(Path("a.json"), "first\n");
  EXPECT_EQ(ReadSettingsText(Path("a.json")), "first\n");
  EXPECT_EQ(fs::status(Path("a.json")).permissions() & fs::perms::owner_read, fs::perms::owner_read);
  fs::permissions(Path("a.json"), fs::perms::owner_read | fs::perms::owner_write);
  WriteFileAtomically(Path("a.json"), "second");
  EXPECT_EQ(ReadSettingsText(Path("a.json")), "second");
  // The replaced file's mode is kept.
  EXPECT_EQ(fs::status(Path("a.json")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Names(), std::vector<std::string>{"a.json"});
}

TEST_F(SettingsIo, FailedWriteKeepsTheOldFileAndRemovesTheTemporary) {
  // A folder in the file's place: the rename fails after the data is written.
  fs::create_directory(Path("taken"));
  Put(Path("taken") / "keep", "x");
  const std::string message = Message([&] { WriteFileAtomically(Path("taken"), "new"); });
  EXPECT_NE(message.find(Path("taken").string()), std::string::npos) << message;
  EXPECT_EQ(Names(), std::vector<std::string>{"taken"});
  EXPECT_TRUE(fs::is_directory(Path("taken")));

  const std::string missing = Message([&] { WriteFileAtomically(Path("no") / "such" / "a.json", "new"); });
  EXPECT_NE(missing.find("No such file or directory"), std::string::npos) << missing;
}

// A saved file that is a symbolic link (to a file kept elsewhere, a
// relative link, a link to a link, a link to a file yet to be made) is
// written through: the file it points at changes, in its own folder, and
// the link stays a link.
TEST_F(SettingsIo, WriteThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
  fs::create_directory(Path("kept"));
  Put(Path("kept") / "printer.json", "old");
  fs::create_symlink(Path("kept") / "printer.json", Path("absolute.json"));
  fs::create_symlink(fs::path("kept") / "printer.json", Path("relative.json"));
  fs::create_symlink(Path("relative.json"), Path("chained.json"));
  fs::create_symlink(fs::path("kept") / "new.json", Path("dangling.json"));
  const struct {
    const char* link;
    fs::path target;
  } cases[] = {
      {"absolute.json", Path("kept") / "printer.json"},
      {"relative.json", Path("kept") / "printer.json"},
      {"chained.json", Path("kept") / "printer.json"},
      {"dangling.json", Path("kept") / "new.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    WriteFileAtomically(Path(c.link), std::string("through ") + c.link);
    EXPECT_TRUE(fs::is_symlink(Path(c.link)));
    EXPECT_EQ(ReadSettingsText(c.target), std::string("through ") + c.link);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"absolute.json", "chained.json", "dangling.json", "kept",
                                               "relative.json"}));
  fs::create_symlink(Path("loop-b"), Path("loop-a"));
  fs::create_symlink(Path("loop-a"), Path("loop-b"));
  EXPECT_NE(Message([&] { WriteFileAtomically(Path("loop-a"), "x"); }).find("Too many levels of symbolic links"),
            std::string::npos);
}

}  // namespace
