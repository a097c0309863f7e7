#include "links/com_port_names.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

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
  EXPECT_EQ(links::ComDevicePath(3, folder), "/dev/ttyS2");
  EXPECT_EQ(links::ComDevicePath(1, "/nonexistent"), "/dev/ttyS0");
  EXPECT_TRUE(links::ComDevicePath(0, folder).empty());
  EXPECT_TRUE(links::ComDevicePath(-2, folder).empty());
}

}  // namespace
