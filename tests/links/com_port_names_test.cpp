/*
 * These tests check how a COM name becomes a port number and how a number becomes a device path.
 * Temporary folders stand in for the port map, and ScopedEnv swaps XDG_CONFIG_HOME and HOME so the
 * default folder can be looked up under chosen values. Lookups run while the ScopedEnv objects of
 * their block are alive, because their destructors put the process environment back.
 */
#include "links/com_port_names.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

TEST(ComPortNames, NumberStartsAfterThirdCharacter) {
  EXPECT_EQ(links::ComPortNumber("COM12"), 12);
  EXPECT_EQ(links::ComPortNumber("COM3"), 3);
  EXPECT_EQ(links::ComPortNumber("COM"), 0);
  EXPECT_EQ(links::ComPortNumber("xCOM3"), 0);
}

TEST(ComPortNames, PortMapFolderFileWinsOverBuiltInPort) {
  QTemporaryDir dir;
  const std::filesystem::path folder = dir.path().toStdString();
  std::filesystem::create_symlink("/dev/ttyUSB0", folder / "COM7");  // dangling is fine

  EXPECT_EQ(links::ComDevicePath(7, folder), folder / "COM7");
  // The folder has no COM3 entry, so the built-in name is used, which counts from zero: 3 gives
  // ttyS2.
  EXPECT_EQ(links::ComDevicePath(3, folder), "/dev/ttyS2");
  EXPECT_EQ(links::ComDevicePath(1, "/nonexistent"), "/dev/ttyS0");
  EXPECT_TRUE(links::ComDevicePath(0, folder).empty());
  EXPECT_TRUE(links::ComDevicePath(-2, folder).empty());
}

// Sets an environment variable for the scope, and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv runs, since changing the variable can invalidate the
    // pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  // Empty means the variable was unset, which differs from set to an empty string.
  std::optional<std::string> old_;
};

TEST(ComPortNames, PortMapFolderIsFoundFromAbsolutePathsOnly) {
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
    ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(links::DefaultPortMapFolder(), "/cfg/swutil/ports");
  }
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "relative");
    ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(links::DefaultPortMapFolder(), "/home/u/.config/swutil/ports");
  }
  // No home: a folder relative to wherever the program was started would
  // let that folder pick the devices.
  for (const char* noHome : {static_cast<const char*>(nullptr), "", "somewhere"}) {
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", noHome);
    EXPECT_TRUE(links::DefaultPortMapFolder().empty()) << (noHome ? noHome : "(unset)");
    EXPECT_EQ(links::ComDevicePath(3, links::DefaultPortMapFolder()), "/dev/ttyS2");
  }
}

}  // namespace
