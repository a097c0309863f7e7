// Printers that echo, trail or delay their answers, over TCP, the serial
// component (COM3) and a device handle (COM7): every read, quick read,
// check and write ends either with the printer's own values or with status
// 1 and a reason; never another request's value, never "differs" for a
// printer that was not read, never a frame nobody asked for.
//
// Either ending is right for these printers, so no row depends on how busy
// the machine is; which values are right never does.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "settings/settings_io.h"
#include "tests/e2e/cli_rig.h"
#include "tests/e2e/flow_rig.h"

namespace flowtest {
namespace {

using namespace std::chrono_literals;
using operations::PrinterValue;

struct Hostile {
  const char* name;
  // The printer's faults, its delays at the pace the link is tested at.
  std::function<sim::Faults(const links::Pacing& pacing)> faults;
};

std::string NameOf(const ::testing::TestParamInfo<Hostile>& info) { return info.param.name; }

const Hostile kHostile[] = {
    {"LateAndRepeating",
     [](const links::Pacing& pacing) {
       sim::Faults faults;
       faults.replyDelay = pacing.Scaled(60ms);
       faults.repeatRepliesAfter = pacing.Scaled(160ms);
       return faults;
     }},
    {"HalfASecondLate",
     [](const links::Pacing& pacing) {
       sim::Faults faults;
       faults.replyDelay = pacing.Scaled(500ms);
       return faults;
     }},
    {"OverASecondLate",
     [](const links::Pacing& pacing) {
       sim::Faults faults;
       faults.replyDelay = pacing.Scaled(1200ms);
       return faults;
     }},
    {"Bank3RepeatedBank4Late",
     [](const links::Pacing& pacing) {
       sim::Faults faults;
       faults.perQuery[sim::BankQuery(3)] = {sim::Misbehaviour::Repeated, -1, pacing.Scaled(210ms)};
       faults.perQuery[sim::BankQuery(4)] = {sim::Misbehaviour::Late, -1, pacing.Scaled(60ms)};
       return faults;
     }},
    {"FontRomEchoedCodePageLate",
     [](const links::Pacing& pacing) {
       sim::Faults faults;
       faults.perQuery[sim::IdQuery(protocol::kIdFontRom)] = {sim::Misbehaviour::Repeated, -1, pacing.Scaled(10ms)};
       faults.perQuery[sim::InfoQuery(protocol::info::kCodePage)] = {sim::Misbehaviour::Late, -1, pacing.Scaled(150ms)};
       return faults;
     }},
    {"TrailingUnaskedReply",
     [](const links::Pacing&) {
       sim::Faults faults;
       faults.trailingReply = "99";
       return faults;
     }},
};

class HostilePrinter : public ::testing::TestWithParam<Hostile> {};

// Why a read of such a printer may fail: its answers could not be matched
// to their requests, or none came in time at all.
bool HonestReason(const std::string& text) {
  return text.find("cannot be matched to their requests") != std::string::npos ||
         text.find("Nothing answered within the time allowed.") != std::string::npos;
}

// The window: its values or its failure box with the reason.
TEST_P(HostilePrinter, TheWindowShowsItsOwnValuesOrFailsSayingWhy) {
  const std::function<void(FlowRig&, SimPrinter&)> links[] = {
      [](FlowRig& rig, SimPrinter& printer) { rig.UseTcp(printer); },
      [](FlowRig& rig, SimPrinter& printer) { rig.UseComPort(3, printer); },
      [](FlowRig& rig, SimPrinter& printer) { rig.UseComPort(7, printer); },
  };
  for (std::size_t i = 0; i < std::size(links); ++i) {
    SCOPED_TRACE("link " + std::to_string(i));
    SimPrinter printer("KR-5400");
    const sim::PrinterState truth = DistinctState();
    printer.core.SetState(truth);
    FlowRig rig(i == 1 ? kSerialTestScale : kTestScale);
    links[i](rig, printer);
    printer.core.SetFaults(GetParam().faults(rig.Pacing()));

    ASSERT_TRUE(rig.Read());
    const std::string blank = i == 2 ? " " : "";
    const auto boxes = rig.BoxTexts();
    auto lock = rig.port->Lock();
    if (!boxes.empty()) {
      EXPECT_EQ(boxes, std::vector<std::string>{"Read software switch FAILED"});
      EXPECT_TRUE(HonestReason(rig.state->FailureReason())) << rig.state->FailureReason();
      continue;
    }
    EXPECT_EQ(rig.port->values[PrinterValue::SerialNumber], truth.serialNumber + blank);
    EXPECT_EQ(rig.port->values[PrinterValue::LinesPrinted], truth.linesPrinted + blank);
    EXPECT_EQ(rig.port->values[PrinterValue::FontRom], truth.fontRom + blank);
    for (int bank = 1; bank <= 5; ++bank) {
      EXPECT_EQ(rig.state->BankShownValue[bank - 1], truth.banks[bank - 1]) << "bank " << bank;
    }
    EXPECT_EQ(rig.port->codePagesShown, std::vector<long>{truth.codePage});
  }
}

// The command line over each link, paced and quick: a backup of the
// printer's own values, or status 1 and the reason; a check of a file that
// matches the printer never says it differs.
TEST_P(HostilePrinter, TheCommandLineReadsItsOwnValuesOrFailsSayingWhy) {
  CliLinks links;
  const sim::PrinterState truth = DistinctState();
  struct Over {
    const char* name;
    bool quick;
  };
  for (const Over over : {Over{"TCP/IP", false}, Over{"TCP/IP", true}, Over{"COM3", false}, Over{"COM7", true}}) {
    SCOPED_TRACE(std::string(over.name) + (over.quick ? " quick" : " paced"));
    SimPrinter printer("KR-5400");
    printer.core.SetState(truth);
    const CliLink link = std::string(over.name) == "TCP/IP" ? links.Tcp(printer)
                         : std::string(over.name) == "COM3" ? links.Com(printer, 3)
                                                            : links.Com(printer, 7);
    const auto saved = links.File("saved.json");
    std::filesystem::remove(saved);
    ASSERT_EQ(RunCliOver("backup", link, {"-o", QString::fromStdString(saved.string())}).status, 0);
    printer.core.SetFaults(GetParam().faults(links::Pacing(link.scale)));
    const QStringList quick = over.quick ? QStringList{"--quick"} : QStringList{};

    const auto file = links.File("read.json");
    std::filesystem::remove(file);
    const CliRun backup = RunCliOver("backup", link, QStringList{"-o", QString::fromStdString(file.string())} << quick);
    if (backup.status == 0) {
      const settings::PrinterSettings read = settings::ParseSettingsFile(settings::ReadSettingsText(file));
      const settings::PrinterSettings before = settings::ParseSettingsFile(settings::ReadSettingsText(saved));
      EXPECT_EQ(read.banks, before.banks);
      EXPECT_EQ(read.language.codePage, before.language.codePage);
      EXPECT_EQ(read.language.characterSet, before.language.characterSet);
      EXPECT_EQ(read.language.new8x16Font, before.language.new8x16Font);
      EXPECT_EQ(read.information, before.information);
    } else {
      EXPECT_EQ(backup.status, 1) << backup.err;
      EXPECT_TRUE(HonestReason(backup.err)) << backup.err;
    }

    const CliRun check = RunCliOver("check", link, QStringList{QString::fromStdString(saved.string())} << quick);
    EXPECT_TRUE(check.status == 0 || check.status == 1) << check.status << "\n" << check.out << check.err;
    EXPECT_EQ(check.out.find("differs"), std::string::npos) << check.out;
  }
}

// A write of one switch (SW1-1 OFF sets the bank's lowest bit), paced and quick: "written and verified" with the
// printer holding exactly its values and that switch, or status 1; either
// way no bank but the one asked for changed, and the language values
// stayed.
TEST_P(HostilePrinter, AWriteChangesOnlyWhatWasAsked) {
  CliLinks links;
  const sim::PrinterState truth = DistinctState();
  for (const bool quick : {false, true}) {
    for (const char* over : {"TCP/IP", "COM7"}) {
      SCOPED_TRACE(std::string(over) + (quick ? " quick" : " paced"));
      SimPrinter printer("KR-5400");
      printer.core.SetState(truth);
      const CliLink link = std::string(over) == "TCP/IP" ? links.Tcp(printer) : links.Com(printer, 7);
      printer.core.SetFaults(GetParam().faults(links::Pacing(link.scale)));

      QStringList args{"--set", "SW1-1=OFF"};
      if (quick) args << "--quick";
      const CliRun run = RunCliOver("write", link, args);
      sim::PrinterState expected = truth;
      expected.banks[0] |= 1;
      const sim::PrinterState after = printer.core.state();
      if (run.status == 0) {
        EXPECT_NE(run.out.find("written and verified"), std::string::npos) << run.out;
        EXPECT_EQ(after.banks, expected.banks);
      } else {
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.out.find("verified"), std::string::npos) << run.out;
        EXPECT_TRUE(after.banks == truth.banks || after.banks == expected.banks) << run.err;
      }
      EXPECT_EQ(after.codePage, truth.codePage);
      EXPECT_EQ(after.characterSet, truth.characterSet);
      EXPECT_EQ(after.new8x16Font, truth.new8x16Font);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Printers, HostilePrinter, ::testing::ValuesIn(kHostile), NameOf);

// A printer that never tells its language values and keeps its old ones:
// a write of them goes out, but nothing read back shows them, so nothing is
// "verified".
TEST(HostilePrinterWrite, LanguageValuesNeverReadBackAreNotVerified) {
  CliLinks links;
  for (const char* over : {"TCP/IP", "COM7"}) {
    SCOPED_TRACE(over);
    SimPrinter printer("KR-5400");
    sim::Faults faults;
    for (const std::uint8_t query : {protocol::info::kCodePage, protocol::info::kCharacterSet, protocol::info::kNew8x16Font}) {
      faults.perQuery[sim::InfoQuery(query)] = {sim::Misbehaviour::Silent};
    }
    faults.ignoreBankWrites = true;
    printer.core.SetFaults(faults);
    const CliLink link = std::string(over) == "TCP/IP" ? links.Tcp(printer) : links.Com(printer, 7);

    const CliRun run = RunCliOver("write", link,
                                  {"--code-page", "17", "--character-set", "3", "--new-8x16-font", "ON", "--json"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("cannot be verified"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("\"ok\": false"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"unverified\": [\"Code Page\", \"International Character Set\", \"New 8x16 Font\"]"),
              std::string::npos)
        << run.out;
  }
}

}  // namespace
}  // namespace flowtest
