// A read shows a value only when it can tell that the reply is its
// request's: printers that answer late, answer twice or send more than they
// were asked for, over every link that takes what arrived during a pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "catalog/model_catalog.h"
#include "links/usb_printer.h"
#include "tests/e2e/flow_rig.h"

namespace flowtest {
namespace {

using namespace std::chrono_literals;
using operations::PrinterValue;

// What the window is given of the printer's new-font reply: "ON", or the two
// NULs of an empty reply.
std::string FontReply(const sim::PrinterState& printer) { return printer.new8x16Font ? "ON" : std::string(2, '\0'); }

// A link as the tests reach it, with the pause (nominal) after which a
// paced read stops looking for a request's reply.
struct AttributionLink {
  const char* name;
  std::chrono::milliseconds lastLook;
  void (*use)(FlowRig& rig, SimPrinter& printer);
};

const AttributionLink kLinks[] = {
    {"TCP/IP", 200ms, [](FlowRig& rig, SimPrinter& printer) { rig.UseTcp(printer); }},
    {"COM3", 200ms, [](FlowRig& rig, SimPrinter& printer) { rig.UseComPort(3, printer); }},
    {"COM7", 750ms, [](FlowRig& rig, SimPrinter& printer) { rig.UseComPort(7, printer); }},
    {"USB", 750ms,
     [](FlowRig& rig, SimPrinter& printer) {
       rig.usb.AddPrinter(links::kUsbVendorId, "0338", printer.Pty().slavePath());
       rig.usbModel = catalog::MODEL_KR5400;
       rig.SetPortText("USB");
     }},
};

bool IsDevice(const AttributionLink& link) { return link.lastLook > 200ms; }

// Whatever the read showed is the printer's own: a bank marked as read has
// its value, a box is empty or holds its value, a language list was set to
// its value or not at all. Says whether the read showed anything.
bool ShowedOnlyPrintersValues(FlowRig& rig, const sim::PrinterState& printer, const std::string& blank) {
  bool showed = false;
  for (int bank = 1; bank <= 5; ++bank) {
    if (!rig.state->BankGot[bank - 1]) continue;
    showed = true;
    EXPECT_EQ(rig.state->BankShownValue[bank - 1], printer.banks[bank - 1]) << "bank " << bank;
  }
  auto lock = rig.port->Lock();
  const struct {
    PrinterValue field;
    std::string value;
  } boxes[] = {{PrinterValue::SerialNumber, printer.serialNumber}, {PrinterValue::FirmwareRevision, printer.firmwareRevision},
               {PrinterValue::HoursPowered, printer.hoursPowered}, {PrinterValue::LanguageModel, printer.languageModel}};
  for (const auto& box : boxes) {
    const std::string shown = rig.port->values[box.field];
    if (shown.empty()) continue;
    showed = true;
    EXPECT_EQ(shown, box.value + blank);
  }
  for (const long shown : rig.port->codePagesShown) EXPECT_EQ(shown, printer.codePage);
  for (const long shown : rig.port->charSetsShown) EXPECT_EQ(shown, printer.characterSet);
  for (const std::string& shown : rig.port->fontRepliesShown) EXPECT_EQ(shown, FontReply(printer));
  return showed || !rig.port->codePagesShown.empty();
}

// The reason of a read whose answers cannot all be attributed.
bool UnattributedReason(const std::string& reason) {
  return reason.rfind("the printer's answers cannot be matched to their requests: ", 0) == 0;
}

// A printer that answers a little after the pause (a tenth of it): its
// answers come within the wait for answers owed, and the read shows its own
// values, or fails saying why; never a success with the neighbours' values.
TEST(ReplyAttribution, APrinterAnsweringAfterThePauseIsNeverShownShifted) {
  constexpr double kScale = 0.5;
  for (const AttributionLink& link : kLinks) {
    SCOPED_TRACE(link.name);
    SimPrinter printer("KR-5400");
    printer.core.SetState(DistinctState());
    FlowRig rig(kScale);
    link.use(rig, printer);
    sim::Faults faults;
    faults.replyDelay = rig.Pacing().Scaled(link.lastLook + link.lastLook / 10);
    printer.core.SetFaults(faults);

    ASSERT_TRUE(rig.Read());
    const bool showed = ShowedOnlyPrintersValues(rig, printer.core.state(), IsDevice(link) ? " " : "");
    const auto boxes = rig.BoxTexts();
    if (boxes.empty()) {
      EXPECT_TRUE(showed);
      EXPECT_EQ(rig.state->FailureReason(), "");
    } else {
      EXPECT_EQ(boxes, std::vector<std::string>{"Read software switch FAILED"});
      EXPECT_TRUE(UnattributedReason(rig.state->FailureReason())) << rig.state->FailureReason();
    }
  }
}

struct Chatter {
  const char* what;
  sim::Faults (*faults)(const links::Pacing& pacing);
  bool newFont;  // off: the empty reply "_" 0x00 must not run into the next
  bool mayEscapeQuick;  // its extras come late enough to miss a quick read
};

const Chatter kChatter[] = {
    // Each reply again, a fifth of the pause later (40 ms at full pace).
    {"repeats every reply",
     [](const links::Pacing& pacing) {
       sim::Faults faults;
       faults.repeatRepliesAfter = pacing.Scaled(40ms);
       return faults;
     },
     false, true},
    // A reply-shaped "_0" after every reply.
    {"sends a reply more after every reply",
     [](const links::Pacing&) {
       sim::Faults faults;
       faults.trailingReply = "0";
       return faults;
     },
     true, false},
};

// A printer that sends more than it was asked for: two answers in one
// request's window cannot both be its own, so the read fails saying so and
// leaves no value on show. Only a quick read quick enough to have taken
// every answer before the first repeat came has nothing to doubt, and shows
// the printer's own values.
TEST(ReplyAttribution, APrinterSayingMoreThanAskedIsNotRead) {
  for (const Chatter& chatter : kChatter) {
    for (const AttributionLink& link : kLinks) {
      for (const bool quick : {false, true}) {
        SCOPED_TRACE(std::string(chatter.what) + " over " + link.name + (quick ? ", quick" : ", paced"));
        SimPrinter printer("KR-5400");
        sim::PrinterState state = DistinctState();
        state.new8x16Font = chatter.newFont;
        printer.core.SetState(state);
        FlowRig rig(std::string(link.name) == "COM3" ? kSerialTestScale : kTestScale, quick);
        link.use(rig, printer);
        printer.core.SetFaults(chatter.faults(rig.Pacing()));

        ASSERT_TRUE(rig.Read());
        const bool showed = ShowedOnlyPrintersValues(rig, printer.core.state(), IsDevice(link) ? " " : "");
        if (quick && chatter.mayEscapeQuick && rig.BoxTexts().empty()) {
          EXPECT_TRUE(showed);
          continue;
        }
        EXPECT_EQ(rig.BoxTexts(), std::vector<std::string>{"Read software switch FAILED"});
        EXPECT_TRUE(UnattributedReason(rig.state->FailureReason())) << rig.state->FailureReason();
        auto lock = rig.port->Lock();
        for (const auto& [value, text] : rig.port->values) EXPECT_EQ(text, "") << static_cast<int>(value);
      }
    }
  }
}

}  // namespace
}  // namespace flowtest
