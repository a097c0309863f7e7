// swutil-cli read, the executable, against the simulated printer: it shows
// what the window shows after the same read, over TCP, a serial line (the
// serial component and a device handle) and the fake USB tree; and a failed
// read or a bad command line ends with the right text and status in time.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "links/usb_printer.h"
#include "tests/e2e/cli_rig.h"
#include "tests/e2e/window_rig.h"
#include "tests/links/device_handle_test_pty.h"

namespace flowtest {
namespace {

using namespace std::chrono_literals;


// What one read leaves on show: every box by its key in the tool's JSON,
// each switch's state ("ON", "OFF", "" for none) and label, and the kind.
struct Shown {
  int kind = -1;
  std::map<std::string, QString> boxes;
  std::vector<QString> states;
  std::vector<QString> labels;
};

// The boxes the tool reports, with the window's box for each.
std::vector<std::pair<std::string, QLineEdit* app::FormComponents::*>> BoxKeys() {
  using C = app::FormComponents;
  return {
      {"information/modelName", &C::TXT_KRInfoModelName},
      {"information/firmwareRevision", &C::TXT_KRInfoFrwv},
      {"information/hoursPowered", &C::TXT_KRInfoHoursPowered},
      {"information/linePrinted", &C::TXT_KRInfoLinePrinted},
      {"information/serialNumber", &C::TXT_KRInfoSerialNumber},
      {"information/installationDate", &C::TXT_KRInfoInstallationDate},
      {"information/cutPaperCount", &C::TXT_KRInfoCutPaperCount},
      {"information/failedPaperCut", &C::TXT_KRInfoFailedPaperCut},
      {"language/languageModel", &C::TXT_LanInfoLanModel},
      {"language/fontRom", &C::TXT_LanInfoFontRom},
      {"language/codePage", &C::TXT_LanInfoCodePage},
      {"language/internationalCharacterSet", &C::TXT_LanInfoInternationalCharSet},
      {"language/new8x16Font", &C::TXT_LanInfoNew8x16Font},
      {"printDensity/text", &C::TXT_LanInfoPrintDensity},
      {"thai1n3Pass/text", &C::TXT_LanInfoThai1n3Pass},
  };
}

Shown FromWindow(WindowRig& rig) {
  Shown shown;
  shown.kind = rig.form->State().ModelKind;
  for (const auto& [key, box] : BoxKeys()) shown.boxes[key] = (rig.C().*box)->text();
  for (int bank = 1; bank <= 6; ++bank) {
    for (int sw = 1; sw <= 8; ++sw) {
      const int state = rig.Switch(bank, sw);
      shown.states.push_back(state == 0 ? "ON" : state == 1 ? "OFF" : "");
      shown.labels.push_back(QString::fromStdString(rig.Label(bank, sw)));
    }
  }
  return shown;
}

Shown FromJson(const QJsonObject& root) {
  Shown shown;
  shown.kind = root["model"]["kind"].toInt(-1);
  for (const auto& entry : BoxKeys()) {
    const QString key = QString::fromStdString(entry.first);
    const QString group = key.section('/', 0, 0), name = key.section('/', 1, 1);
    shown.boxes[entry.first] = root[group][name].toString();
  }
  for (const QJsonValue& sw : root["switches"].toArray()) {
    shown.states.push_back(sw["state"].toString());
    shown.labels.push_back(sw["label"]["text"].toString());
  }
  return shown;
}

void ExpectSame(const Shown& window, const Shown& cli, const std::string& link) {
  EXPECT_EQ(cli.kind, window.kind) << link;
  for (const auto& [key, text] : window.boxes) {
    EXPECT_EQ(cli.boxes.at(key).toStdString(), text.toStdString()) << link << ": " << key;
  }
  ASSERT_EQ(cli.states.size(), 48u) << link;
  ASSERT_EQ(window.states.size(), 48u);
  for (std::size_t i = 0; i < 48; ++i) {
    EXPECT_EQ(cli.states[i], window.states[i]) << link << ": switch " << i;
    EXPECT_EQ(cli.labels[i].toStdString(), window.labels[i].toStdString()) << link << ": switch " << i;
  }
}

class CliRead : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(PortMap()); }

  CliRun Run(QStringList args, double scale = kTestScale) {
    args.prepend("read");
    args << "--pace-scale" << QString::number(scale);
    return RunCli(args);
  }

  Shown RunJson(QStringList args, double scale = kTestScale) {
    const CliRun run = Run(args << "--json", scale);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out;
    return FromJson(doc.object());
  }

  std::filesystem::path PortMap() const { return std::filesystem::path(dir_.path().toStdString()) / "ports"; }
  QString PortMapText() const { return QString::fromStdString(PortMap().string()); }
  // COMn now reaches `device`.
  void MapCom(int number, const std::filesystem::path& device) {
    const auto link = PortMap() / ("COM" + std::to_string(number));
    std::filesystem::remove(link);
    std::filesystem::create_symlink(device, link);
  }

  QTemporaryDir dir_;
};

// A KR-4500 (bank 6, a print density box and a feed-back setting made of
// switches) with every bank mixed, non-default language settings and a
// firmware text beyond ASCII.
class CliAgainstWindow : public CliRead {
 protected:
  CliAgainstWindow() {
    sim::PrinterState state = printer.core.state();
    state.banks = {0x5A, 0xA5, 0x3C, 0xC3, 0x0F, 0xF0};
    state.codePage = 17;
    state.characterSet = 13;
    state.new8x16Font = true;
    state.firmwareRevision = "KR4500 \xA1\xA7" "beta\xA1\xA8 \xE9";  // bytes a caption would show otherwise
    printer.core.SetState(state);
  }

  // The window's read over the port text, each with its own line to the printer.
  Shown WindowRead(const QString& portText, double scale = kTestScale) {
    WindowRig rig(scale);
    rig.Start();
    if (portText == "TCP/IP") {
      rig.UseTcp(printer);
    } else {
      lines.push_back(std::make_unique<sim::PtyTransport>(printer.core));
      std::filesystem::create_symlink(lines.back()->slavePath(), rig.PortMapFolder() / portText.toStdString());
      rig.C().CMB_KRPortSelection->setEditText(portText);
    }
    EXPECT_TRUE(rig.Read());
    EXPECT_TRUE(rig.BoxTexts().empty());
    return FromWindow(rig);
  }

  // A fresh serial line to the printer.
  std::string NewLine() {
    lines.push_back(std::make_unique<sim::PtyTransport>(printer.core));
    return lines.back()->slavePath();
  }

  SimPrinter printer{"KR-4500"};
  std::vector<std::unique_ptr<sim::PtyTransport>> lines;
};

TEST_F(CliAgainstWindow, SameValuesSwitchStatesAndLabelsOverEveryLink) {
  const Shown windowTcp = WindowRead("TCP/IP");
  const Shown cliTcp = RunJson({"TCP/IP", "--host", "127.0.0.1", "--port", QString::number(printer.Tcp().port())});
  ExpectSame(windowTcp, cliTcp, "TCP/IP");

  // What the read shows is what the printer holds.
  EXPECT_EQ(cliTcp.kind, catalog::MODEL_KR4500);
  EXPECT_EQ(cliTcp.boxes.at("information/modelName"), "KR-4500");
  EXPECT_EQ(cliTcp.boxes.at("information/serialNumber").toStdString(), printer.core.state().serialNumber);
  EXPECT_EQ(cliTcp.boxes.at("information/firmwareRevision"), QString::fromLatin1("KR4500 \xA1\xA7" "beta\xA1\xA8 \xE9"));
  EXPECT_EQ(cliTcp.boxes.at("language/codePage"), "17 - Cyrillic");
  EXPECT_EQ(cliTcp.boxes.at("language/internationalCharacterSet"), "13- Korea");
  EXPECT_EQ(cliTcp.boxes.at("language/new8x16Font"), "ON");
  EXPECT_EQ(cliTcp.states[0], "ON");   // 0x5A: SW1-1 ON, SW1-2 OFF
  EXPECT_EQ(cliTcp.states[1], "OFF");
  EXPECT_EQ(cliTcp.labels[42], "Paper Feed Back - 8mm");  // SW6-3 and SW6-4 both ON

  // The serial component (COM1 to COM4), with the window's line settings. It
  // takes what has arrived when each pause ends, so it gets longer pauses.
  const Shown windowCom1 = WindowRead("COM1", kSerialTestScale);
  MapCom(1, NewLine());
  ExpectSame(windowCom1, RunJson({"COM1", "--port-map-folder", PortMapText()}, kSerialTestScale), "COM1");

  // A device handle (COM5 and up), and the USB printer, read the same way.
  const Shown windowCom5 = WindowRead("COM5");
  MapCom(5, NewLine());
  ExpectSame(windowCom5, RunJson({"COM5", "--port-map-folder", PortMapText()}), "COM5");
  EXPECT_EQ(windowCom5.boxes.at("information/modelName"), "KR-4500 ");  // the handle read's trailing blank

  sim::FakeUsbTree usb;
  usb.AddPrinter(links::kUsbVendorId, "0306", NewLine());  // the KR4500's product
  const QString sysfs = QString::fromStdString(usb.sysfsRoot().string());
  const QString devices = QString::fromStdString(usb.deviceFolder().string());
  ExpectSame(windowCom5,
             RunJson({"USB", "--model", "KR4500", "--sysfs-root", sysfs, "--device-folder", devices}), "USB");
}

TEST_F(CliRead, FailedReadsSayWhyWithStatusOne) {
  SimPrinter unknown("ZX-9999");
  std::uint16_t closedPort = 0;
  {
    SimPrinter gone("KR-5400");
    closedPort = gone.Tcp().port();
  }
  sim::FakeUsbTree noPrinter;
  sim::FakeUsbTree otherModel;
  SimPrinter kr5400("KR-5400");
  otherModel.AddPrinter(links::kUsbVendorId, "0338", kr5400.Pty().slavePath());
  MapCom(2, PortMap() / "no-such-device");
  testpty::Pty heldLine;
  MapCom(6, heldLine.slavePath());
  const int holder = ::open(heldLine.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  sim::FakeUsbTree silentNode;
  silentNode.AddPrinter(links::kUsbVendorId, "036b", "/dev/null");
  const auto usb = [](const sim::FakeUsbTree& tree) {
    return QStringList{"--sysfs-root", QString::fromStdString(tree.sysfsRoot().string()), "--device-folder",
                       QString::fromStdString(tree.deviceFolder().string())};
  };

  struct Case {
    const char* what;
    QStringList args;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"refused connection", {"TCP/IP", "--host", "127.0.0.1", "--port", QString::number(closedPort)},
       "Read software switch FAILED\nThe connection to 127.0.0.1 port " + std::to_string(closedPort) +
           " was refused.\n"},
      {"unknown model name", {"TCP/IP", "--host", "127.0.0.1", "--port", QString::number(unknown.Tcp().port())},
       "Read software switch FAILED\nThe printer answered with a model name this program does not know: "
       "\"ZX-9999\".\n"},
      {"no USB printer", QStringList{"USB"} + usb(noPrinter), "Open usb FAILED\n"},
      {"USB printer of another model", QStringList{"USB", "--model", "KR6000"} + usb(otherModel),
       "Open usb FAILED\n"},
      // The second line says why the port did not open.
      {"COM port without a device", {"COM2", "--port-map-folder", PortMapText()},
       "Read software switch FAILED\nCOM2: " + (PortMap() / "no-such-device").string() +
           ": No such file or directory\n"},
      {"COM port another program holds", {"COM6", "--port-map-folder", PortMapText()},
       "Read software switch FAILED\nCOM6: " + heldLine.slavePath() + ": Device or resource busy\n"},
      {"USB node that answers nothing", QStringList{"USB"} + usb(silentNode),
       "Read software switch FAILED\nNothing answered within the time allowed.\n"},
  };
  for (const Case& c : cases) {
    const CliRun run = Run(c.args);
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_TRUE(run.err.ends_with(c.text)) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.what;
    // Well within the tool's own bound, which is a minute of scaled pauses
    // and 20 s for the links' own waits.
    EXPECT_LT(run.took, 10s) << c.what;
  }
  ::close(holder);
}

TEST_F(CliRead, BadCommandLineGivesTheUsageAndStatusTwo) {
  for (const QStringList& args : {QStringList{"TCP/IP"}, QStringList{"USB", "--model", "KR9999"},
                                  QStringList{"COM7", "--baud", "9600"}, QStringList{"USB", "--colour"}}) {
    const CliRun run = Run(args);
    EXPECT_EQ(run.status, 2) << args.join(' ').toStdString();
    EXPECT_NE(run.err.find("\nusage: swutil-cli read PORT [options]"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace flowtest
