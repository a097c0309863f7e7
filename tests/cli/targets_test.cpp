// Printers named on the command line and in hosts files.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/targets.h"

namespace {

TEST(HostsFile, TakesAddressesCommentsAndBlankLines) {
  const std::string text =
      "# shop floor\n"
      "\n"
      "192.168.1.50\n"
      "  192.168.1.51:9101   # the kitchen printer\r\n"
      "\t\n"
      "192.168.1.50\n"        // the same printer again: handled once
      "192.168.1.50:9100\n"   // ... also when its port is spelt out
      "192.168.1.52";         // no line end at the end
  const std::vector<cli::Target> expected = {{0xC0A80132, 9100}, {0xC0A80133, 9101}, {0xC0A80134, 9100}};
  EXPECT_EQ(cli::ParseHostsText(text, 9100, "hosts"), expected);
  EXPECT_TRUE(cli::ParseHostsText("# nothing\n\n", 9100, "hosts").empty());
}

TEST(HostsFile, RefusesAMalformedLineByItsNumber) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"10.0.0.1\nprinter.local\n", "hosts:2:"},
      {"10.0.0.1\n10.0.0.2 10.0.0.3\n", "hosts:2:"},
      {"\n\n10.0.0.256\n", "hosts:3:"},
      {"10.0.0.1:0\n", "hosts:1:"},
      {"10.0.0.1:70000\n", "hosts:1:"},
      {"10.0.0.1:\n", "hosts:1:"},
      {"# ok\n10.0.0.1:91x\n", "hosts:2:"},
      {"-10.0.0.1\n", "hosts:1:"},
  };
  for (const Case& c : cases) {
    try {
      cli::ParseHostsText(c.text, 9100, "hosts");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.says, 0), 0u) << c.text << " -> " << e.what();
    }
  }
}

TEST(HostsFile, ReadFromDiskWithTheCommandLinesPort) {
  const auto path = std::filesystem::temp_directory_path() / ("swutil-hosts-" + std::to_string(::getpid()));
  std::ofstream(path) << "10.0.0.9\n10.0.0.8:9200\n";
  const std::vector<std::string> args = {"read", "TCP/IP", "--hosts-file", path.string(), "--port", "9300",
                                         "--host", "10.0.0.8:9200", "--host", "10.0.0.7"};
  const cli::Command command = cli::ParseCommandLine(args);
  // The --host printers first, then the file's; the one in both once.
  const std::vector<cli::Target> expected = {{0x0A000008, 9200}, {0x0A000007, 9300}, {0x0A000009, 9300}};
  EXPECT_EQ(command.read.targets, expected);

  std::ofstream(path) << "10.0.0.9\nbad\n";
  try {
    cli::ParseCommandLine(args);
    ADD_FAILURE() << "a bad hosts file was accepted";
  } catch (const cli::UsageError& e) {
    EXPECT_NE(std::string(e.what()).find(path.string() + ":2:"), std::string::npos) << e.what();
  }
  std::filesystem::remove(path);
}

// Every address of a /16 in one hosts file: each printer is checked against
// those before it at once, so a bad last line is reported without delay (a
// search through the ones before took seconds).
TEST(HostsFile, AWholeNetworkIsTakenAtOnce) {
  using namespace std::chrono_literals;
  std::string text;
  for (std::uint32_t k = 0; k < 65536; ++k) text += "10.0." + std::to_string(k >> 8) + "." + std::to_string(k & 255) + "\n";
  text += "10.0.0.1:9100\n";  // named again
  const auto path = std::filesystem::temp_directory_path() / ("swutil-network-" + std::to_string(::getpid()));
  const std::vector<std::string> args = {"read", "TCP/IP", "--host", "10.0.7.7", "--hosts-file", path.string()};
  struct Case {
    const char* what;
    const char* lastLine;
  };
  for (const Case& c : {Case{"every line good", ""}, Case{"a bad last line", "10.0.0.999\n"}}) {
    std::ofstream(path) << text << c.lastLine;
    const auto start = std::chrono::steady_clock::now();
    try {
      const cli::Command command = cli::ParseCommandLine(args);
      ASSERT_EQ(command.read.targets.size(), 65536u) << c.what;
      EXPECT_EQ(command.read.targets[0], (cli::Target{0x0A000707, 9100})) << c.what;
      EXPECT_EQ(command.read.targets[1], (cli::Target{0x0A000000, 9100})) << c.what;
      EXPECT_STREQ(c.lastLine, "") << c.what << ": accepted";
    } catch (const cli::UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(path.string() + ":65538:"), std::string::npos) << c.what << ": " << e.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << c.what;  // minutes when quadratic
  }
  std::filesystem::remove(path);
}

TEST(Ipv4Range, CoversItsWholeBlock) {
  struct Case {
    const char* text;
    std::uint32_t first;
    std::uint32_t count;
  };
  const Case cases[] = {
      {"127.0.0.0/27", 0x7F000000, 32},
      {"127.0.0.77/27", 0x7F000040, 32},  // any address of the block names it
      {"10.1.2.3/32", 0x0A010203, 1},
      {"10.1.2.3/16", 0x0A010000, 65536},
      {"255.255.255.255/24", 0xFFFFFF00, 256},
  };
  for (const Case& c : cases) {
    const cli::Ipv4Range range = cli::ParseRange(c.text);
    EXPECT_EQ(range.first, c.first) << c.text;
    EXPECT_EQ(range.count, c.count) << c.text;
  }
}

}  // namespace
