#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/options.h"

namespace {

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> args;
  std::string word;
  for (char c : line) {
    if (c == ' ') {
      if (!word.empty()) args.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) args.push_back(word);
  return args;
}

cli::ReadOptions Read(const std::string& line) {
  const auto args = Split(line);
  const cli::Command command = cli::ParseCommandLine(args);
  EXPECT_EQ(command.kind, cli::Command::Kind::Read) << line;
  return command.read;
}

TEST(CliOptions, DefaultsAreTheWindowsStartUpChoices) {
  const cli::ReadOptions com = Read("read COM2");
  EXPECT_EQ(com.port, "COM2");
  EXPECT_EQ(com.baudRate, 115200);
  EXPECT_EQ(com.parityIndex, 0);
  EXPECT_EQ(com.handshakeIndex, 0);
  EXPECT_EQ(Read("read USB").model, "KR5400");
  const cli::ReadOptions tcp = Read("read TCP/IP --host 10.0.0.7");
  EXPECT_EQ(tcp.host, 0x0A000007u);
  EXPECT_EQ(tcp.tcpPort, 9100);
  EXPECT_FALSE(tcp.verbose || tcp.trace || tcp.json);
  EXPECT_EQ(tcp.paceScale, 1.0);
}

TEST(CliOptions, TakesEveryOptionInEitherForm) {
  const cli::ReadOptions tcp = Read("read --json TCP/IP --host=192.168.1.250 --port 9101 -v --trace --pace-scale 0.05");
  EXPECT_EQ(tcp.host, 0xC0A801FAu);
  EXPECT_EQ(tcp.tcpPort, 9101);
  EXPECT_TRUE(tcp.verbose && tcp.trace && tcp.json);
  EXPECT_DOUBLE_EQ(tcp.paceScale, 0.05);

  const cli::ReadOptions com = Read("read com4 --baud 9600 --parity even --handshake XON/XOFF --port-map-folder /tmp/p");
  EXPECT_EQ(com.port, "COM4");
  EXPECT_EQ(com.baudRate, 9600);
  EXPECT_EQ(com.parityIndex, 1);
  EXPECT_EQ(com.handshakeIndex, 1);
  EXPECT_EQ(com.portMapFolder, "/tmp/p");

  const cli::ReadOptions usb = Read("read usb --model kr4200x --sysfs-root /tmp/s --device-folder /tmp/d");
  EXPECT_EQ(usb.port, "USB");
  EXPECT_EQ(usb.model, "KR4200X");  // the list's own spelling
  EXPECT_EQ(usb.sysfsRoot, "/tmp/s");
  EXPECT_EQ(usb.deviceFolder, "/tmp/d");

  EXPECT_EQ(Read("read COM20").port, "COM20");
}

TEST(CliOptions, HelpWhereverAsked) {
  for (const char* line : {"--help", "-h", "read --help", "read TCP/IP -h"}) {
    EXPECT_EQ(cli::ParseCommandLine(Split(line)).kind, cli::Command::Kind::Help) << line;
  }
  EXPECT_NE(cli::HelpText().find("--pace-scale"), std::string::npos);
}

TEST(CliOptions, RefusesWhatItCannotRun) {
  struct Case {
    const char* line;
    const char* says;
  };
  const Case cases[] = {
      {"", "no command"},
      {"write USB", "unknown command"},
      {"read", "PORT is missing"},
      {"read LPT1", "PORT is"},
      {"read COM0", "PORT is"},
      {"read COM21", "PORT is"},
      {"read COM05", "PORT is"},
      {"read COM3x", "PORT is"},
      {"read USB2", "PORT is"},
      {"read USB USB", "unexpected argument"},
      {"read TCP/IP", "needs --host"},
      {"read TCP/IP --host", "needs a value"},
      {"read TCP/IP --host=", "needs a value"},
      {"read TCP/IP --host printer.local", "IPv4"},
      {"read TCP/IP --host 1.2.3", "IPv4"},
      {"read TCP/IP --host 1.2.3.4.5", "IPv4"},
      {"read TCP/IP --host 1.2.3.256", "IPv4"},
      {"read TCP/IP --host 1.2.03.4", "IPv4"},
      {"read TCP/IP --host 1..3.4", "IPv4"},
      {"read TCP/IP --host 1.2.3.4 --port 0", "1 to 65535"},
      {"read TCP/IP --host 1.2.3.4 --port 65536", "1 to 65535"},
      {"read TCP/IP --host 1.2.3.4 --port +80", "1 to 65535"},
      {"read TCP/IP --host 1.2.3.4 --port 9100 --port 9101", "given twice"},
      {"read TCP/IP --host 1.2.3.4 --baud 9600", "COM1 to COM4 only"},
      {"read COM5 --baud 9600", "COM1 to COM4 only"},
      {"read COM1 --baud 4800", "--baud takes"},
      {"read COM1 --parity ODD", "--parity takes"},
      {"read COM1 --handshake RTS/CTS", "--handshake takes"},
      {"read COM1 --host 1.2.3.4", "TCP/IP only"},
      {"read USB --model KR9999", "USB model list"},
      {"read USB --model KR5502", "USB model list"},  // a kind the list does not offer
      {"read COM1 --model KR5400", "USB only"},
      {"read TCP/IP --host 1.2.3.4 --sysfs-root /tmp", "USB only"},
      {"read USB --port-map-folder /tmp", "COM ports only"},
      {"read USB --pace-scale 0", "--pace-scale takes"},
      {"read USB --pace-scale 2", "--pace-scale takes"},
      {"read USB --pace-scale nan", "--pace-scale takes"},
      {"read USB --pace-scale 0.5x", "--pace-scale takes"},
      {"read USB --json=yes", "takes no value"},
      {"read USB --verbose", "unknown option --verbose"},
      {"read USB -vv", "unknown option"},
      {"read TCP/IP --host 1.2.3.4:0", "IPv4"},
      {"read TCP/IP --host 1.2.3.4:65536", "IPv4"},
      {"read TCP/IP --host 1.2.3.4:", "IPv4"},
      {"read TCP/IP --host 1.2.3.4 --jobs 0", "--jobs takes a number from 1 to 256"},
      {"read TCP/IP --host 1.2.3.4 --jobs 257", "--jobs takes"},
      {"read TCP/IP --host 1.2.3.4 --jobs many", "--jobs takes"},
      {"read TCP/IP --hosts-file /nonexistent/hosts", "cannot read the hosts file"},
      {"read COM1 --jobs 4", "TCP/IP only"},
      {"read USB --host 1.2.3.4 --host 1.2.3.5", "TCP/IP only"},
      {"scan", "needs a range"},
      {"scan 10.0.0.0/8", "larger than /16"},
      {"scan 10.0.0.0/15", "larger than /16"},
      {"scan 10.0.0.0/33", "A.B.C.D/NN"},
      {"scan 10.0.0.0", "A.B.C.D/NN"},
      {"scan printers.local/24", "A.B.C.D/NN"},
      {"scan 127.0.0.0/30 --model KR5400", "unknown option --model"},
      {"scan 127.0.0.0/30 --jobs 0", "--jobs takes"},
      {"scan 127.0.0.0/30 --port 0", "1 to 65535"},
      {"scan 127.0.0.0/30 --json --json", "given twice"},
  };
  for (const Case& c : cases) {
    try {
      cli::ParseCommandLine(Split(c.line));
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const cli::UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.line << " -> " << e.what();
    }
  }
}

TEST(CliOptions, SeveralPrintersEachOnceInTheOrderGiven) {
  // --port applies to every host given without a port of its own, wherever it stands.
  const cli::ReadOptions o =
      Read("read TCP/IP --host 10.0.0.2 --host 10.0.0.3:9101 --host 10.0.0.2:9100 --port 9100 --host 10.0.0.1 --jobs 3 --quick");
  const std::vector<cli::Target> expected = {{0x0A000002, 9100}, {0x0A000003, 9101}, {0x0A000001, 9100}};
  EXPECT_EQ(o.targets, expected);
  EXPECT_EQ(o.host, 0x0A000002u);
  EXPECT_EQ(o.jobs, 3);
  EXPECT_TRUE(o.quick);

  const cli::ReadOptions defaults = Read("read TCP/IP --host 10.0.0.2:9200 --port 9300");
  EXPECT_EQ(defaults.tcpPort, 9200);  // the one printer's own port
  EXPECT_EQ(defaults.jobs, 16);
  EXPECT_FALSE(defaults.quick);
  EXPECT_TRUE(Read("read COM7 --quick").quick);
}

TEST(CliOptions, ScanTakesEveryAddressOfItsRangesOnce) {
  const cli::Command command =
      cli::ParseCommandLine(Split("scan 127.0.0.5/30 127.0.0.6/31 --port 9101 --jobs 4 --json --quick --pace-scale 0.5"));
  ASSERT_EQ(command.kind, cli::Command::Kind::Scan);
  const std::vector<std::uint32_t> expected = {0x7F000004, 0x7F000005, 0x7F000006, 0x7F000007};
  EXPECT_EQ(command.scan.addresses, expected);
  EXPECT_EQ(command.scan.tcpPort, 9101);
  EXPECT_EQ(command.scan.jobs, 4);
  EXPECT_TRUE(command.scan.json && command.scan.quick);
  EXPECT_DOUBLE_EQ(command.scan.paceScale, 0.5);

  const cli::Command sixteen = cli::ParseCommandLine(Split("scan 10.1.2.3/16"));
  ASSERT_EQ(sixteen.scan.addresses.size(), 65536u);
  EXPECT_EQ(sixteen.scan.addresses.front(), 0x0A010000u);
  EXPECT_EQ(sixteen.scan.addresses.back(), 0x0A01FFFFu);
  EXPECT_EQ(sixteen.scan.tcpPort, 9100);
  EXPECT_EQ(sixteen.scan.jobs, 16);
}

}  // namespace
