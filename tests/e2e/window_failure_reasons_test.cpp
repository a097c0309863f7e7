// Failures in the offscreen main window against simulated printers that fail
// in one way each: the box keeps its own text on the first line and says why
// on the second, and the log has the reason too.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/window_rig.h"

namespace flowtest {
namespace {

sim::Faults SilentOnModelName() {
  sim::Faults faults;
  faults.perQuery[sim::IdQuery(protocol::kIdModelName)] = {sim::Misbehaviour::Silent, -1, 0ms};
  return faults;
}

std::string Where(std::uint16_t port) { return "127.0.0.1 port " + std::to_string(port); }

// The box shown, whole, and the log lines that are the reason.
void ExpectReason(WindowRig& rig, const std::string& text, const std::string& reason) {
  const auto boxes = rig.messages.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, text + "\n" + reason);
  const auto log = rig.Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), reason + "\r\n"), 1) << ::testing::PrintToString(log);
}

TEST(WindowFailureReasons, EachFailedReadSaysWhyUnderTheBoxText) {
  std::uint16_t closedPort = 0;
  {
    SimPrinter gone("KR-5400");
    closedPort = gone.Tcp().port();
  }
  SimPrinter silent("KR-5400");
  silent.core.SetFaults(SilentOnModelName());
  SimPrinter hangsUp("KR-5400");
  sim::Faults hangUp;
  hangUp.hangUpAfter = 6;  // in the middle of the banks
  hangsUp.core.SetFaults(hangUp);
  SimPrinter unknown("ZX\x1b" "9999");

  struct Case {
    const char* what;
    std::function<void(WindowRig&)> use;
    std::function<std::string(WindowRig&)> reason;
  };
  const auto tcp = [](SimPrinter& printer) {
    return [&printer](WindowRig& rig) { rig.UseTcp(printer); };
  };
  const auto tcpPort = [](std::uint16_t port) {
    return [port](WindowRig& rig) {
      rig.C().CMB_KRPortSelection->setEditText(QStringLiteral("TCP/IP"));
      rig.C().IpAddress->SetAddress(0x7F000001);
      rig.C().TXT_Port->setText(QString::number(port));
    };
  };
  const std::vector<Case> cases = {
      {"refused", tcpPort(closedPort),
       [&](WindowRig&) { return "The connection to " + Where(closedPort) + " was refused."; }},
      {"silent", tcp(silent), [](WindowRig&) { return std::string("Nothing answered within the time allowed."); }},
      {"hang-up in the middle", tcp(hangsUp),
       [&](WindowRig&) {
         return "The connection to " + Where(hangsUp.Tcp().port()) + " was lost in the middle of the exchange.";
       }},
      // The printer's text is quoted with its control characters written out.
      {"unknown model name", tcp(unknown),
       [](WindowRig&) {
         return std::string("The printer answered with a model name this program does not know: \"ZX\\x1b9999\".");
       }},
      {"port that does not open",
       [](WindowRig& rig) {
         std::filesystem::create_symlink(rig.PortMapFolder() / "no-such-device", rig.PortMapFolder() / "COM2");
         rig.C().CMB_KRPortSelection->setEditText(QStringLiteral("COM2"));
       },
       [](WindowRig& rig) {
         return "COM2: " + (rig.PortMapFolder() / "no-such-device").string() + ": No such file or directory";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowRig rig;
    rig.Start();
    c.use(rig);
    ASSERT_TRUE(rig.Read());
    ExpectReason(rig, "Read software switch FAILED", c.reason(rig));
    EXPECT_TRUE(rig.C().BTN_ReadSW->isEnabled());
  }
}

TEST(WindowFailureReasons, WritesAndTestPrintsSayWhyToo) {
  SimPrinter printer("KR-5400");
  WindowRig rig;
  rig.Start();
  rig.UseTcp(printer);
  ASSERT_TRUE(rig.Read());
  const std::uint16_t port = printer.Tcp().port();
  printer.tcp.reset();  // the printer is switched off: nothing takes the connection again
  const std::string refused = "The connection to " + Where(port) + " was refused.";

  rig.Click(rig.C().BTN_SelfTest);
  ExpectReason(rig, "Self test FAILED", refused);

  rig.Click(rig.C().BTN_WriteSW);
  const auto boxes = rig.messages.Boxes();
  ASSERT_EQ(boxes.size(), 3u);  // the self test's, the warning, the write's
  EXPECT_EQ(boxes[2].text, "Write software switch FAILED\n" + refused);
  EXPECT_EQ(rig.Log().back(), refused + "\r\n");
}

}  // namespace
}  // namespace flowtest
