// swutil-cli with many printers: several printers read at once, each in its
// own process, a scan of a loopback range, and the quick read that must show
// exactly what the paced read shows. Every printer is a simulator on a
// loopback address (127.0.0.2, 127.0.0.3, ... on one port).
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "links/usb_printer.h"
#include "protocol/command_codec.h"
#include "tests/e2e/cli_process.h"
#include "tests/e2e/flow_rig.h"
#include "tests/e2e/loopback_printers.h"

namespace flowtest {
namespace {

using namespace std::chrono_literals;

const protocol::Frame kModelNameQuery = protocol::MakeIdQuery(protocol::kIdModelName, protocol::LinkKind::Tcp);

class CliFleet : public ::testing::Test {
 protected:
  CliRun Run(const QStringList& args, std::chrono::milliseconds limit = 60s) { return RunCli(args, limit); }
};

sim::Faults SilentOnModelName() {
  sim::Faults faults;
  faults.perQuery[sim::IdQuery(protocol::kIdModelName)] = {sim::Misbehaviour::Silent, -1, 0ms};
  return faults;
}

TEST_F(CliFleet, EachPrinterGetsItsOwnResultInTheOrderGiven) {
  // A good printer, one of another kind, a silent one, one that hangs up in
  // the middle of the read, and another good one.
  LoopbackPrinters printers({"KR-5400", "KR-4500", "KR-5400", "KR-5400", "KR-6000"});
  printers.Core(2).SetFaults(SilentOnModelName());
  sim::Faults hangUp;
  hangUp.hangUpAfter = 6;
  printers.Core(3).SetFaults(hangUp);

  // Paced slowly enough that reading the five one after another takes well
  // over the bound of the slowest: the run must take about that bound.
  constexpr double kScale = 0.4;
  QStringList args{"read", "TCP/IP", "--pace-scale", QString::number(kScale)};
  for (std::size_t i = 0; i < printers.size(); ++i) args << "--host" << QString::fromStdString(printers.Address(i));
  args << "--host" << QString::fromStdString(printers.Address(0));  // the same printer twice: read once
  const CliRun run = Run(args);

  EXPECT_EQ(run.status, 1) << run.err;
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), printers.size()) << run.out;
  const auto serial = [&](std::size_t i) { return printers.Core(i).state().serialNumber; };
  EXPECT_EQ(lines[0], printers.Address(0) + "\tOK\tKR-5400\t" + serial(0));
  EXPECT_EQ(lines[1], printers.Address(1) + "\tOK\tKR-4500\t" + serial(1));
  // The failure's last line: why the read failed.
  EXPECT_EQ(lines[2], printers.Address(2) + "\tFAILED\t\t\tNothing answered within the time allowed.");
  EXPECT_EQ(lines[3], printers.Address(3) + "\tFAILED\t\t\tThe connection to " + LoopbackPrinters::Host(3) +
                          " port " + std::to_string(printers.port()) + " was lost in the middle of the exchange.");
  EXPECT_EQ(lines[4], printers.Address(4) + "\tOK\tKR-6000\t" + serial(4));
  EXPECT_EQ(printers.Accepted(0), 1u);
  // Three model-name queries and the read's closing one.
  EXPECT_EQ(SimPrinter::Count(printers.Core(0).frames(), kModelNameQuery), 4);

  // One after another, the good reads alone pause 21 x 200 ms each, the
  // silent printer's model-name attempts 3 x 1.2 s, and each failed read
  // waits 4 s for the watchdog. Together they take about the slowest alone.
  const auto sumOfFloors = std::chrono::duration_cast<std::chrono::milliseconds>(
      kScale * (3 * 21 * 200ms + 3 * 1200ms + 2 * 4000ms));
  EXPECT_LT(run.took, sumOfFloors) << "the printers were not read at the same time";

  // --jobs 1 reads them one at a time, with the same results; JSON Lines.
  const CliRun json = Run({"read", "TCP/IP", "--pace-scale", "0.05", "--jobs", "1", "--json", "--host",
                           QString::fromStdString(printers.Address(1)), "--host",
                           QString::fromStdString(printers.Address(2))});
  EXPECT_EQ(json.status, 1);
  const auto objects = Lines(json.out);
  ASSERT_EQ(objects.size(), 2u) << json.out;
  const QJsonObject good = QJsonDocument::fromJson(QByteArray::fromStdString(objects[0])).object();
  EXPECT_EQ(good["host"].toString().toStdString(), LoopbackPrinters::Host(1));
  EXPECT_EQ(good["port"].toInt(), printers.port());
  EXPECT_TRUE(good["ok"].toBool());
  EXPECT_EQ(good["result"]["information"]["modelName"].toString(), "KR-4500");
  EXPECT_EQ(good["result"]["model"]["enumerator"].toString(), "MODEL_KR4500");
  const QJsonObject bad = QJsonDocument::fromJson(QByteArray::fromStdString(objects[1])).object();
  EXPECT_FALSE(bad["ok"].toBool());
  EXPECT_EQ(bad["error"].toString(), "Nothing answered within the time allowed.");
  EXPECT_FALSE(bad.contains("result"));
}

TEST_F(CliFleet, AllGoodIsStatusZero) {
  LoopbackPrinters printers({"KR-5400", "KR-3100"});
  const CliRun run = Run({"read", "TCP/IP", "--quick", "--pace-scale", "0.05", "--port",
                          QString::number(printers.port()), "--host", "127.0.0.2", "--host", "127.0.0.3"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Lines(run.out).size(), 2u) << run.out;
}

TEST_F(CliFleet, BackupToAFolderWritesOneFilePerPrinterHoweverItIsAsked) {
  LoopbackPrinters printers({"KR-5400", "KR-4500"});
  QTemporaryDir dir;
  const QString folder = dir.filePath("backups");
  const QString hosts = dir.filePath("hosts");
  std::ofstream(hosts.toStdString()) << printers.Address(1) << "\n";
  const QString first = QString::fromStdString(printers.Address(0));
  const QString second = QString::fromStdString(printers.Address(1));
  const struct {
    const char* what;
    QStringList args;
    std::vector<std::size_t> printers;  // whose files are written
  } cases[] = {
      {"-o DIR, two printers", {"-o", folder, "--host", first, "--host", second}, {0, 1}},
      {"-oDIR, two printers", {"-o" + folder, "--host", first, "--host", second}, {0, 1}},
      {"--output=DIR, two printers", {"--output=" + folder, "--host", first, "--host", second}, {0, 1}},
      {"-o DIR, the same printer twice", {"-o", folder, "--host", first, "--host", first}, {0}},
      {"-o DIR, a one-line hosts file", {"-o", folder, "--hosts-file", hosts}, {1}},
  };
  const char* models[] = {"KR-5400", "KR-4500"};
  for (const auto& c : cases) {
    std::filesystem::remove_all(folder.toStdString());
    std::filesystem::create_directory(folder.toStdString());
    const CliRun run = Run(QStringList{"backup", "TCP/IP", "--pace-scale", "0.05"} + c.args);
    EXPECT_EQ(run.status, 0) << c.what << ": " << run.out << run.err;
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder.toStdString())) {
      written.push_back(entry.path().filename().string());
    }
    std::ranges::sort(written);
    std::vector<std::string> expected;
    for (std::size_t i : c.printers) expected.push_back(LoopbackPrinters::Host(i) + ".json");
    EXPECT_EQ(written, expected) << c.what;
    for (std::size_t i : c.printers) {
      QFile file(folder + "/" + QString::fromStdString(LoopbackPrinters::Host(i)) + ".json");
      EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << c.what;
      EXPECT_EQ(QJsonDocument::fromJson(file.readAll())["model"].toString(), models[i]) << c.what;
    }
  }
}

// Every command's line names the printer its read found: model name and
// serial number, whatever else the command says.
TEST_F(CliFleet, EveryCommandsLineHasTheModelAndSerialNumber) {
  LoopbackPrinters printers({"KR-5400", "KR-4500"});
  QTemporaryDir dir;
  const QString saved = dir.filePath("saved.json");
  ASSERT_EQ(Run({"backup", "TCP/IP", "--pace-scale", "0.05", "--host", QString::fromStdString(printers.Address(0)),
                 "-o", saved})
                .status,
            0);
  const QStringList commands[] = {
      {"backup", "-o", dir.filePath("folder")},
      {"restore", saved, "--dry-run"},
      {"write", "--set", "SW1-1=ON", "--dry-run"},
      {"check", saved},
      {"self-test"},
      {"font-test"},
  };
  std::filesystem::create_directory(dir.filePath("folder").toStdString());
  for (const QStringList& command : commands) {
    SCOPED_TRACE(command.join(' ').toStdString());
    QStringList args{command.front(), "TCP/IP"};
    args << command.mid(1) << "--pace-scale" << "0.05";
    for (std::size_t i = 0; i < printers.size(); ++i) args << "--host" << QString::fromStdString(printers.Address(i));
    const CliRun run = Run(args);
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), printers.size()) << run.out << run.err;
    for (std::size_t i = 0; i < printers.size(); ++i) {
      const std::string named = printers.Core(i).state().modelName + "\t" + printers.Core(i).state().serialNumber;
      EXPECT_NE(lines[i].find("\t" + named), std::string::npos) << lines[i];
    }
  }
}

TEST_F(CliFleet, AMalformedHostsFileReachesNoPrinter) {
  LoopbackPrinters printers({"KR-5400"});
  QTemporaryDir dir;
  const std::string file = dir.filePath("hosts").toStdString();
  std::ofstream(file) << "# printers\n" << printers.Address(0) << "\n\n127.0.0.300\n";
  const CliRun run = Run({"read", "TCP/IP", "--hosts-file", QString::fromStdString(file)});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(file + ":4:"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(printers.Accepted(0), 0u);
}

TEST_F(CliFleet, ScanFindsExactlyThePrintersAskingEachOnce) {
  // Printers on .2, .3 (a name no kind matches) and .4; .5 listens but never
  // answers; the rest of the /27 has nothing listening.
  LoopbackPrinters printers({"KR-5400", "ZX-9999", "KR-4500", "KR-5400"});
  printers.Core(3).SetFaults(SilentOnModelName());
  const QString port = QString::number(printers.port());

  const CliRun text = Run({"scan", "127.0.0.0/27", "--port", port, "--pace-scale", "0.05"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out, "127.0.0.2\tKR-5400\tMODEL_KR5400\n"
                      "127.0.0.3\tZX-9999\tunknown\n"
                      "127.0.0.4\tKR-4500\tMODEL_KR4500\n");
  for (std::size_t i = 0; i < printers.size(); ++i) {
    const auto frames = printers.Core(i).frames();
    ASSERT_EQ(frames.size(), 1u) << printers.Address(i);
    EXPECT_TRUE(SimPrinter::StartsWith(kModelNameQuery, frames[0].bytes)) << printers.Address(i);
    printers.Core(i).ClearRecords();
  }

  const CliRun json = Run({"scan", "127.0.0.4/30", "127.0.0.0/30", "--port", port, "--json", "--quick", "--jobs", "2"});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "{\"host\": \"127.0.0.4\", \"port\": " + port.toStdString() +
                          ", \"modelName\": \"KR-4500\", \"kind\": \"MODEL_KR4500\"}\n"
                          "{\"host\": \"127.0.0.2\", \"port\": " + port.toStdString() +
                          ", \"modelName\": \"KR-5400\", \"kind\": \"MODEL_KR5400\"}\n"
                          "{\"host\": \"127.0.0.3\", \"port\": " + port.toStdString() +
                          ", \"modelName\": \"ZX-9999\", \"kind\": \"unknown\"}\n");
  for (std::size_t i = 0; i < printers.size(); ++i) EXPECT_EQ(printers.Core(i).frames().size(), 1u) << printers.Address(i);

  const CliRun tooWide = Run({"scan", "127.0.0.0/8", "--port", port});
  EXPECT_EQ(tooWide.status, 2);
  EXPECT_EQ(tooWide.out, "");
}

// The quick read against the paced one: the same requests in the same order,
// and byte for byte the same document.
class QuickRead : public CliFleet {
 protected:
  CliRun Read(QStringList args, double scale, bool quick) {
    args.prepend("read");
    args << "--json" << "--pace-scale" << QString::number(scale);
    if (quick) args << "--quick";
    return Run(args);
  }

  // Reads twice, paced then quick, and compares.
  void ExpectSameAsPaced(SimPrinter& printer, const QStringList& args, double scale, const std::string& what) {
    printer.core.ClearRecords();
    const CliRun paced = Read(args, scale, false);
    const auto pacedFrames = printer.Frames();
    printer.core.ClearRecords();
    const CliRun quick = Read(args, scale, true);
    const auto quickFrames = printer.Frames();
    EXPECT_EQ(paced.status, 0) << what << ": " << paced.err;
    EXPECT_NE(paced.out, "") << what;
    EXPECT_EQ(quick.out, paced.out) << what;
    ASSERT_EQ(quickFrames.size(), pacedFrames.size()) << what;
    for (std::size_t i = 0; i < quickFrames.size(); ++i) {
      EXPECT_EQ(quickFrames[i].bytes, pacedFrames[i].bytes) << what << ": frame " << i;
    }
  }

  void MapCom(const QTemporaryDir& dir, int number, const std::string& device) {
    const auto link = std::filesystem::path(dir.path().toStdString()) / ("COM" + std::to_string(number));
    std::filesystem::remove(link);
    std::filesystem::create_symlink(device, link);
  }
};

TEST_F(QuickRead, GivesThePacedDocumentOverTcp) {
  SimPrinter printer("KR-4500");
  sim::PrinterState state = printer.core.state();
  state.banks = {0x5A, 0xA5, 0x3C, 0xC3, 0x0F, 0xF0};
  state.firmwareRevision = "KR4500 \xA1\xA7" "beta\xE9";
  printer.core.SetState(state);
  // Bank 3 never answers: asked four times either way, and shown as all OFF.
  sim::Faults faults;
  faults.perQuery[sim::BankQuery(3)] = {sim::Misbehaviour::Silent, -1, 0ms};
  printer.core.SetFaults(faults);
  // A bank reply counts only when it has come within the pause, in either
  // read: the pause must be long enough for the printer on a loaded machine.
  const QStringList tcp{"TCP/IP", "--host", "127.0.0.1", "--port", QString::number(printer.Tcp().port())};
  ExpectSameAsPaced(printer, tcp, kSerialTestScale, "TCP/IP");
  EXPECT_EQ(printer.CountFrames(protocol::MakeBankQuery(3)), 4);
}

TEST_F(QuickRead, GivesThePacedDocumentOverAPseudoTerminal) {
  QTemporaryDir ports;
  const QStringList portMap{"--port-map-folder", ports.path()};
  // The serial component (COM1 to COM4) and a device handle (COM5 and up),
  // the latter also for a slow model, whose extra pauses the quick read skips.
  // The serial component's paced read takes what has arrived when each pause
  // ends, so its pause is long enough for a printer on a loaded machine.
  constexpr double kSerialScale = 0.5;
  for (const char* model : {"KR-5400", "KR-4200"}) {
    SimPrinter printer(model);
    MapCom(ports, 1, printer.Pty().slavePath());
    ExpectSameAsPaced(printer, QStringList{"COM1"} + portMap, kSerialScale, std::string(model) + " on COM1");
    MapCom(ports, 5, printer.Pty().slavePath());
    ExpectSameAsPaced(printer, QStringList{"COM5"} + portMap, kTestScale, std::string(model) + " on COM5");
  }
}

// Printers that send more than they were asked for: a reply again a fifth of
// the pause later (40 ms at full pace), or a reply-shaped "_0" after every
// reply. Two answers in one request's window cannot both be its own, and
// either may be another's: no read, paced or quick, takes a value from such a
// printer, and nothing is written to it.
struct ChattyPrinter {
  const char* what;
  void (*arrange)(sim::Faults& faults, double scale);
  // Its extras come a while after each answer: a quick read fast enough to
  // have taken every answer, rightly, before the first repeat came has
  // nothing to doubt.
  bool mayEscapeQuick;
};
const ChattyPrinter kChattyPrinters[] = {
    {"repeats every reply",
     [](sim::Faults& faults, double scale) { faults.repeatRepliesAfter = links::Pacing(scale).Scaled(40ms); }, true},
    {"sends a reply more after every reply", [](sim::Faults& faults, double) { faults.trailingReply = "0"; }, false},
};

// A printer whose banks and language values all differ from their
// neighbours', so that a value taken for another request's shows.
sim::PrinterState DistinctValues(const std::string& model) {
  sim::PrinterState state = sim::DefaultPrinterState(model);
  state.banks = {0x5A, 0xA5, 0x3C, 0xC3, 0x0F, 0xF0};
  state.codePage = 17;
  state.characterSet = 13;
  return state;
}

// Frames that change the printer (unlock, setting writes, lock), in order.
std::vector<Bytes> WriteFrames(const SimPrinter& printer) {
  std::vector<Bytes> writes;
  for (const sim::ReceivedFrame& frame : printer.Frames()) {
    if (frame.kind != protocol::FrameKind::IdQuery && frame.kind != protocol::FrameKind::InfoQuery) writes.push_back(frame.bytes);
  }
  return writes;
}

// "... the printer sent 2 answers to one request", "... 6 answers to 3 sends of one request".
bool MoreAnswersThanAsked(const std::string& err) {
  const auto at = err.find("answers cannot be matched to their requests: the printer sent ");
  return at != std::string::npos && err.find(" answers to ", at) != std::string::npos;
}

TEST_F(QuickRead, APrinterSendingMoreThanAskedIsNotRead) {
  QTemporaryDir ports;
  const QStringList portMap{"--port-map-folder", ports.path()};
  for (const ChattyPrinter& chatty : kChattyPrinters) {
    SimPrinter printer("KR-6000");
    printer.core.SetState(DistinctValues("KR-6000"));
    MapCom(ports, 1, printer.Pty().slavePath());
    MapCom(ports, 5, printer.Pty().slavePath());
    const struct {
      const char* name;
      QStringList args;
      double scale;
    } links[] = {
        {"TCP/IP", {"TCP/IP", "--host", "127.0.0.1", "--port", QString::number(printer.Tcp().port())}, kTestScale},
        {"COM1", QStringList{"COM1"} + portMap, kSerialTestScale},
        {"COM5", QStringList{"COM5"} + portMap, kTestScale},
    };
    for (const auto& link : links) {
      const std::string what = std::string(chatty.what) + " on " + link.name;
      sim::Faults faults;
      chatty.arrange(faults, link.scale);
      printer.core.SetFaults(faults);
      for (const bool quick : {false, true}) {
        const CliRun run = Read(QStringList(link.args) << "-v", link.scale, quick);
        if (quick && chatty.mayEscapeQuick && run.status == 0) {
          EXPECT_NE(run.out.find("\"banks\": [90, 165, 60, 195, 15, 240]"), std::string::npos) << what << run.out;
          EXPECT_NE(run.out.find("\"serialNumber\": \"" + printer.core.state().serialNumber + "\""), std::string::npos)
              << what << run.out;
          EXPECT_NE(run.out.find("\"codePage\": \"17 - Cyrillic\""), std::string::npos) << what << run.out;
          continue;
        }
        EXPECT_EQ(run.status, 1) << what << ": " << run.err;
        EXPECT_EQ(run.out, "") << what;
        EXPECT_TRUE(MoreAnswersThanAsked(run.err)) << what << ": " << run.err;
        // -v says that it was read again with more time before it failed.
        EXPECT_NE(run.err.find("reading again with every pause doubled"), std::string::npos) << what << ": " << run.err;
      }
    }
  }
}

TEST_F(QuickRead, AChattyPrinterIsNeverWritten) {
  for (const ChattyPrinter& chatty : kChattyPrinters) {
    for (const bool quick : {false, true}) {
      SimPrinter printer("KR-4500");
      const sim::PrinterState before = DistinctValues("KR-4500");
      printer.core.SetState(before);
      sim::Faults faults;
      chatty.arrange(faults, kTestScale);
      printer.core.SetFaults(faults);
      QStringList write{"write", "TCP/IP", "--host", "127.0.0.1", "--port", QString::number(printer.Tcp().port()),
                        "--set", "SW3-1=OFF", "--pace-scale", QString::number(kTestScale)};
      if (quick) write << "--quick";
      const CliRun run = Run(write);
      if (quick && chatty.mayEscapeQuick) {
        // Read before any repeat came: written as asked, and verified only
        // when the read-back was as lucky.
        sim::PrinterState expected = before;
        expected.banks[2] |= 0x01;
        const auto banks = printer.core.state().banks;
        EXPECT_TRUE(run.status == 0 ? banks == expected.banks : banks == before.banks || banks == expected.banks)
            << chatty.what << ": " << run.err;
        continue;
      }
      EXPECT_EQ(run.status, 1) << chatty.what << ": " << run.err;
      EXPECT_TRUE(WriteFrames(printer).empty()) << chatty.what;
      EXPECT_EQ(printer.core.state().banks, before.banks) << chatty.what;
    }
  }
}

// A printer that answers a little after the pause, over the serial
// component: the answer is taken in the wait for answers owed that follows
// the pause, as its request's own, and the read shows the printer's values.
TEST_F(QuickRead, APrinterAnsweringAfterThePauseIsReadInEitherMode) {
  QTemporaryDir ports;
  SimPrinter printer("KR-5400");
  MapCom(ports, 2, printer.Pty().slavePath());
  constexpr double kScale = 0.5;
  sim::Faults faults;
  faults.replyDelay = links::Pacing(kScale).Scaled(300ms);
  printer.core.SetFaults(faults);
  const CliRun paced = Read({"COM2", "--port-map-folder", ports.path()}, kScale, false);
  EXPECT_EQ(paced.status, 0) << paced.err;
  EXPECT_NE(paced.out.find(printer.core.state().serialNumber), std::string::npos) << paced.out;
  const CliRun quick = Read({"COM2", "--port-map-folder", ports.path()}, kScale, true);
  EXPECT_EQ(quick.status, 0) << quick.err;
  EXPECT_EQ(quick.out, paced.out);
}

}  // namespace
}  // namespace flowtest
