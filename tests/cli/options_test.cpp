#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/descriptor_limit.h"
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

TEST(CliOptions, HelpWhereverAskedWithTheExitStatuses) {
  for (const char* line : {"--help", "-h", "read --help", "read TCP/IP -h", "backup -h", "restore --help",
                           "write USB --help", "diff -h", "self-test --help", "font-test -h"}) {
    const cli::Command command = cli::ParseCommandLine(Split(line));
    EXPECT_EQ(command.kind, cli::Command::Kind::Help) << line;
    EXPECT_NE(command.helpText.find("Exit status: 0 success; 1 a link or printer failure"), std::string::npos)
        << line;
  }
  EXPECT_NE(cli::ParseCommandLine(Split("read -h")).helpText.find("--pace-scale"), std::string::npos);
  EXPECT_NE(cli::ParseCommandLine(Split("write -h")).helpText.find("--new-8x16-font"), std::string::npos);
  const std::string read = cli::ParseCommandLine(Split("read -h")).helpText;
  for (const char* line : {"  COM1 .. COM4    --baud 9600|19200|38400|115200 (default 115200),\n"
                           "                  --parity NONE|EVEN (default NONE),\n"
                           "                  --handshake DTR/DSR|XON/XOFF (default DTR/DSR)\n",
                           "COM1..4: 9600|19200|38400|115200 (default 115200)", "COM1..4: NONE|EVEN (default NONE)",
                           "COM1..4: DTR/DSR|XON/XOFF (default DTR/DSR)"}) {
    EXPECT_NE(read.find(line), std::string::npos) << line << "\n" << read;
  }
  const std::string top = cli::ParseCommandLine(Split("--help")).helpText;
  for (const char* command : {"read PORT", "backup PORT", "restore PORT FILE", "write PORT", "diff FILE1 FILE2",
                              "self-test PORT", "font-test PORT", "scan A.B.C.D/NN", "inventory PORT",
                              "check PORT FILE"}) {
    EXPECT_NE(top.find(command), std::string::npos) << command;
  }
  // Each command that takes --json says so in the list.
  for (const char* usage : {"restore PORT FILE [options] [--dry-run] [--json]\n",
                            "self-test PORT [options] [--json]\n", "font-test PORT [options] [--json]\n",
                            "check PORT FILE [options] [--json]\n"}) {
    EXPECT_NE(top.find(usage), std::string::npos) << usage << top;
  }
}

TEST(CliOptions, VersionAlone) {
  const cli::Command version = cli::ParseCommandLine(Split("--version"));
  EXPECT_EQ(version.kind, cli::Command::Kind::Help);
  EXPECT_EQ(version.helpText, "swutil-cli 2.0.9\n");
  EXPECT_THROW(cli::ParseCommandLine(Split("--version read")), cli::UsageError);
}

// Every printer command takes PORT and the link options as read does.
TEST(CliOptions, EveryPrinterCommandTakesTheLinkOptions) {
  const struct {
    const char* line;
    cli::Command::Kind kind;
  } cases[] = {
      {"backup COM3 --baud 9600 --parity even", cli::Command::Kind::Backup},
      {"restore COM3 f.json --baud 9600 --parity even", cli::Command::Kind::Restore},
      {"write COM3 --baud 9600 --parity even --set SW1-1=ON", cli::Command::Kind::Write},
      {"self-test COM3 --baud 9600 --parity even", cli::Command::Kind::SelfTest},
      {"font-test COM3 --baud 9600 --parity even", cli::Command::Kind::FontTest},
      {"inventory COM3 --baud 9600 --parity even", cli::Command::Kind::Inventory},
      {"check COM3 f.json --baud 9600 --parity even", cli::Command::Kind::Check},
  };
  for (const auto& c : cases) {
    const cli::Command command = cli::ParseCommandLine(Split(c.line));
    EXPECT_EQ(command.kind, c.kind) << c.line;
    EXPECT_EQ(command.read.port, "COM3") << c.line;
    EXPECT_EQ(command.read.baudRate, 9600) << c.line;
    EXPECT_EQ(command.read.parityIndex, 1) << c.line;
  }
}

TEST(CliOptions, SettingsFileCommands) {
  const cli::Command backup = cli::ParseCommandLine(Split("backup TCP/IP --host 127.0.0.1 -o out.json"));
  EXPECT_EQ(backup.output, "out.json");
  EXPECT_FALSE(cli::ParseCommandLine(Split("backup USB")).output.has_value());  // standard output

  const cli::Command restore = cli::ParseCommandLine(Split("restore USB saved.json --dry-run"));
  ASSERT_EQ(restore.files.size(), 1u);
  EXPECT_EQ(restore.files[0], "saved.json");
  EXPECT_TRUE(restore.dryRun);
  EXPECT_FALSE(cli::ParseCommandLine(Split("restore USB saved.json")).dryRun);

  const cli::Command diff = cli::ParseCommandLine(Split("diff a.json b.json"));
  EXPECT_EQ(diff.kind, cli::Command::Kind::Diff);
  EXPECT_EQ(diff.files, (std::vector<std::filesystem::path>{"a.json", "b.json"}));

  const cli::Command write = cli::ParseCommandLine(
      Split("write USB --set SW3-1=off --set sw6-8=On --code-page 17 --character-set 15 --new-8x16-font on"));
  ASSERT_EQ(write.switches.size(), 2u);
  EXPECT_EQ(write.switches[0].bank, 3);
  EXPECT_EQ(write.switches[0].switchNo, 1);
  EXPECT_FALSE(write.switches[0].on);
  EXPECT_EQ(write.switches[1].bank, 6);
  EXPECT_EQ(write.switches[1].switchNo, 8);
  EXPECT_TRUE(write.switches[1].on);
  EXPECT_EQ(write.language.codePage, 17);
  EXPECT_EQ(write.language.characterSet, 15);
  EXPECT_EQ(write.language.new8x16Font, true);
  const cli::Command languageOnly = cli::ParseCommandLine(Split("write USB --new-8x16-font OFF"));
  EXPECT_TRUE(languageOnly.switches.empty());
  EXPECT_EQ(languageOnly.language.new8x16Font, false);
  EXPECT_FALSE(languageOnly.language.codePage.has_value());
}

TEST(CliOptions, RefusesWhatItCannotRun) {
  struct Case {
    const char* line;
    const char* says;
  };
  const Case cases[] = {
      {"", "no command"},
      {"frob USB", "unknown command"},
      {"READ USB", "unknown command"},
      {"read", "PORT is required"},
      {"read LPT1", "PORT is"},
      {"read COM0", "PORT is"},
      {"read COM21", "PORT is"},
      {"read COM05", "PORT is"},
      {"read COM3x", "PORT is"},
      {"read USB2", "PORT is"},
      {"read USB USB", "not expected: USB"},
      {"read TCP/IP", "needs --host"},
      {"read TCP/IP --host", "--host: 1 required"},
      {"read TCP/IP --host=", "--host: 1 required"},
      {"read TCP/IP --host printer.local", "IPv4"},
      {"read TCP/IP --host 1.2.3", "IPv4"},
      {"read TCP/IP --host 1.2.3.4.5", "IPv4"},
      {"read TCP/IP --host 1.2.3.256", "IPv4"},
      {"read TCP/IP --host 1.2.03.4", "IPv4"},
      {"read TCP/IP --host 1..3.4", "IPv4"},
      {"read TCP/IP --host 1.2.3.4 --port 0", "1 to 65535"},
      {"read TCP/IP --host 1.2.3.4 --port 65536", "1 to 65535"},
      {"read TCP/IP --host 1.2.3.4 --port +80", "1 to 65535"},
      {"read TCP/IP --host 1.2.3.4 --port 9100 --port 9101", "--port: At Most 1"},
      {"read TCP/IP --host 1.2.3.4 --baud 9600", "COM1 to COM4 only"},
      {"read COM5 --baud 9600", "COM1 to COM4 only"},
      {"read COM1 --baud 4800", "--baud takes 9600, 19200, 38400 or 115200, not \"4800\""},
      {"read COM1 --parity ODD", "--parity takes NONE or EVEN, not \"ODD\""},
      {"read COM1 --handshake RTS/CTS", "--handshake takes DTR/DSR or XON/XOFF, not \"RTS/CTS\""},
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
      {"read USB --json=yes", "disallowed flag override"},
      {"read USB --verbose", "not expected: --verbose"},
      {"read USB -vv", "-v: At Most 1"},
      {"backup USB --json", "not expected: --json"},
      {"backup USB -o", "--output: 1 required"},
      {"backup TCP/IP -o x.json", "needs --host"},
      {"restore USB", "FILE is required"},
      {"restore USB a.json b.json", "not expected: b.json"},
      {"restore COM5 a.json --baud 9600", "COM1 to COM4 only"},
      {"diff a.json", "FILE2 is required"},
      {"diff a.json b.json --host 1.2.3.4", "not expected: 1.2.3.4 --host"},
      {"write USB", "nothing to write"},
      {"write USB --set", "--set: 1 required"},
      {"write USB --set SW1-1=ON SW1-2=ON", "not expected: SW1-2=ON"},
      {"write USB --set SW7-1=ON", "--set takes SWb-s=ON or SWb-s=OFF"},
      {"write USB --set SW1-9=ON", "--set takes"},
      {"write USB --set SW0-1=ON", "--set takes"},
      {"write USB --set SW1-1=YES", "--set takes"},
      {"write USB --set SW1-1", "--set takes"},
      {"write USB --set SW1-1=ONX", "--set takes"},
      {"write USB --set SW1-1=ON --set sw1-1=OFF", "SW1-1 is set twice"},
      {"write USB --code-page 6", "--code-page takes"},
      {"write USB --code-page 017", "--code-page takes"},
      {"write USB --code-page 38", "--code-page takes"},
      {"write USB --character-set 14", "--character-set takes"},
      {"write USB --character-set 19", "--character-set takes"},
      {"write USB --character-set -1", "--character-set"},
      {"write USB --new-8x16-font YES", "--new-8x16-font takes ON or OFF"},
      {"backup USB --json", "not expected: --json"},  // the test prints give a document, backup a file
      {"read TCP/IP --host 1.2.3.4:0", "A.B.C.D:PORT"},
      {"read TCP/IP --host 1.2.3.4:65536", "A.B.C.D:PORT"},
      {"read TCP/IP --host 1.2.3.4:", "A.B.C.D:PORT"},
      {"read TCP/IP --host 1.2.3.4 --jobs 0", "--jobs takes a number from 1 to 4096"},
      {"read TCP/IP --host 1.2.3.4 --jobs 4097", "--jobs takes"},
      {"read TCP/IP --host 1.2.3.4 --jobs many", "--jobs takes"},
      {"read TCP/IP --hosts-file /nonexistent/hosts", "cannot read the hosts file"},
      {"backup COM1 --jobs 4", "TCP/IP only"},
      {"read USB --host 1.2.3.4 --host 1.2.3.5", "TCP/IP only"},
      {"scan", "RANGE is required"},
      {"scan 127.0.0.0/8", "larger than /16"},
      {"scan 127.0.0.0/15", "larger than /16"},
      {"scan 127.0.0.0/33", "A.B.C.D/NN"},
      {"scan 127.0.0.0", "A.B.C.D/NN"},
      {"scan printers.local/24", "A.B.C.D/NN"},
      {"scan 127.0.0.0/30 --model KR5400", "--model"},
      {"scan 127.0.0.0/30 --jobs 0", "--jobs takes"},
      {"scan 127.0.0.0/30 --port 0", "1 to 65535"},
      {"check USB", "FILE is required"},
      {"check USB a.json b.json", "b.json"},
      {"inventory USB --csv", "--csv"},
      {"inventory USB --csv - --json", "--csv - and --json both write to standard output"},
      {"inventory USB --prometheus -", "--prometheus takes a file"},
      {"inventory USB --csv m.txt --prometheus m.txt", "name the same file"},
      {"inventory USB --csv m.txt --prometheus ./m.txt", "name the same file"},
      {"inventory USB --golden", "--golden"},
      {"inventory USB --dry-run", "--dry-run"},
  };
  for (const Case& c : cases) {
    try {
      cli::ParseCommandLine(Split(c.line));
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const cli::UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.line << " -> " << e.what();
      EXPECT_TRUE(e.usage().starts_with("usage: swutil-cli ")) << c.line;
    }
  }
}

TEST(CliOptions, InventoryOutputsAndTheFileCheckComparesWith) {
  const cli::Command inventory = cli::ParseCommandLine(
      Split("inventory TCP/IP --host 10.0.0.2 --csv=-  --prometheus /tmp/m.prom --golden g.json --quick"));
  EXPECT_EQ(inventory.kind, cli::Command::Kind::Inventory);
  EXPECT_EQ(inventory.inventory.csv, "-");
  EXPECT_EQ(inventory.inventory.prometheus, "/tmp/m.prom");
  EXPECT_EQ(inventory.inventory.golden, "g.json");
  EXPECT_FALSE(inventory.read.json);
  EXPECT_TRUE(inventory.read.quick);
  const cli::Command json = cli::ParseCommandLine(Split("inventory USB --json"));
  EXPECT_TRUE(json.read.json);
  EXPECT_FALSE(json.inventory.csv || json.inventory.prometheus || json.inventory.golden);

  const cli::Command check = cli::ParseCommandLine(Split("check TCP/IP g.json --host 10.0.0.2 --host 10.0.0.3 --json"));
  EXPECT_EQ(check.kind, cli::Command::Kind::Check);
  EXPECT_EQ(check.files, std::vector<std::filesystem::path>{"g.json"});
  EXPECT_TRUE(check.read.json);
  EXPECT_EQ(check.perPrinterArgs, (std::vector<std::string>{"check", "TCP/IP", "g.json", "--json"}));
}

TEST(CliOptions, SeveralPrintersEachOnceInTheOrderGiven) {
  // --port applies to every host given without a port of its own, wherever it stands.
  const cli::Command read = cli::ParseCommandLine(
      Split("read TCP/IP --host 10.0.0.2 --host 10.0.0.3:9101 --host 10.0.0.2:9100 --port 9100 --host 10.0.0.1 "
            "--jobs 3 --quick"));
  const std::vector<cli::Target> expected = {{0x0A000002, 9100}, {0x0A000003, 9101}, {0x0A000001, 9100}};
  EXPECT_EQ(read.read.targets, expected);
  EXPECT_EQ(read.read.host, 0x0A000002u);
  EXPECT_EQ(read.read.jobs, 3);
  EXPECT_TRUE(read.read.quick);
  // Each printer's own run: the same command line without the printers and --jobs.
  const std::vector<std::string> perPrinter = {"read", "TCP/IP", "--port", "9100", "--quick"};
  EXPECT_EQ(read.perPrinterArgs, perPrinter);

  const cli::Command backup =
      cli::ParseCommandLine(Split("backup TCP/IP --host=10.0.0.2 -o saved --hosts-file=/dev/null --host 10.0.0.3 --jobs=2"));
  EXPECT_EQ(backup.output, "saved");
  EXPECT_EQ(backup.read.targets.size(), 2u);
  // backup's -o stays as it was typed; the printer's own file, given after
  // it, takes its place.
  EXPECT_EQ(backup.perPrinterArgs, (std::vector<std::string>{"backup", "TCP/IP", "-o", "saved"}));
  const cli::Command printerRun =
      cli::ParseCommandLine(Split("backup TCP/IP -osaved --printer-output saved/10.0.0.2.json --host 10.0.0.2"));
  EXPECT_EQ(printerRun.output, "saved/10.0.0.2.json");

  const cli::ReadOptions one = Read("read TCP/IP --host 10.0.0.2:9200 --port 9300");
  EXPECT_EQ(one.tcpPort, 9200);  // the one printer's own port
  EXPECT_FALSE(one.quick);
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

  const cli::Command sixteen = cli::ParseCommandLine(Split("scan 127.1.2.3/16"));
  ASSERT_EQ(sixteen.scan.addresses.size(), 65536u);
  EXPECT_EQ(sixteen.scan.addresses.front(), 0x7F010000u);
  EXPECT_EQ(sixteen.scan.addresses.back(), 0x7F01FFFFu);
  EXPECT_EQ(sixteen.scan.tcpPort, 9100);
}

// Without --jobs: 1024 printers at the same time for what reads and 256 for
// what writes or prints (each command fits them to the open-file limit when
// it starts, and says so); a scan, at most as many as that limit allows.
TEST(CliOptions, DefaultJobsFollowTheCommandAndTheOpenFileLimit) {
  const int allowed = cli::JobsTheLimitAllows();
  const struct {
    const char* line;
    int most;
  } cases[] = {
      {"read TCP/IP --host 10.0.0.2 --host 10.0.0.3", 1024},
      {"backup TCP/IP --host 10.0.0.2 -o saved", 1024},
      {"restore TCP/IP saved.json --host 10.0.0.2", 256},
      {"write TCP/IP --host 10.0.0.2 --set SW1-1=ON", 256},
      {"self-test TCP/IP --host 10.0.0.2", 256},
      {"font-test TCP/IP --host 10.0.0.2", 256},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cli::ParseCommandLine(Split(c.line)).read.jobs, c.most) << c.line;
  }
  EXPECT_EQ(cli::ParseCommandLine(Split("scan 127.1.2.3/24")).scan.jobs, std::min(1024, allowed));
  EXPECT_EQ(Read("read TCP/IP --host 10.0.0.2 --jobs 4096").jobs, 4096);
}

}  // namespace
