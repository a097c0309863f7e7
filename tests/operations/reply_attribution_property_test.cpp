// The read flows against printers whose answers follow random fault
// schedules (scheduled_printer.h), in virtual time, for every link kind, for
// the paced and the quick read, and for a write and its read-back. The
// invariant: whenever a read ends well, every value it shows is the
// printer's own, and a write changes only what was asked.
//
// A failure prints its seed, the fault mix and the schedule. The budget of
// seeds per case is SWUTIL_ATTRIBUTION_SEEDS (scripts/attribution-soak.sh
// runs a long one); a seed range starts at SWUTIL_ATTRIBUTION_FIRST_SEED.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "operations/operation_state.h"
#include "operations/read_flows.h"
#include "operations/read_requests.h"
#include "operations/watchdog.h"
#include "operations/write_flows.h"
#include "protocol/bank_codec.h"
#include "sim/printer_core.h"
#include "tests/operations/flow_recording_port.h"
#include "tests/operations/scheduled_printer.h"

namespace attribution_property {
namespace {

using namespace std::chrono_literals;
using operations::OutcomeKind;
using operations::PrinterValue;
using protocol::LinkKind;
using schedule::FaultMix;
using schedule::ScheduledPrinter;
using schedule::VirtualClock;

int EnvNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text ? std::atoi(text) : fallback;
}

// A printer whose every answer differs from every other, so that a value
// taken for another request's never passes for its own.
sim::PrinterState DistinctValues() {
  sim::PrinterState state = sim::DefaultPrinterState("KR-6000");
  state.banks = {11, 22, 33, 44, 55, 66};
  state.firmwareRevision = "FW 6.01";
  state.hoursPowered = "1532";
  state.cutPaperCount = "877";
  state.installationDate = "2021/03/15";
  state.failedPaperCut = "3";
  state.linesPrinted = "1290455";
  state.serialNumber = "KR60A0012345";
  state.languageModel = "LM-7";
  state.fontRom = "FR-B2";
  state.codePage = 17;
  state.characterSet = 2;
  state.new8x16Font = true;
  return state;
}

struct LinkCase {
  const char* name;
  LinkKind link;
  std::chrono::milliseconds pause;
  std::string blank;  // after every value the device-handle read shows
};

const LinkCase kLinks[] = {
    {"TCP", LinkKind::Tcp, 200ms, ""},
    {"serial", LinkKind::Serial, 200ms, ""},
    {"device handle", LinkKind::DeviceHandle, 250ms, " "},
};

// The values shown that are not `truth`'s.
std::vector<std::string> WrongTexts(const std::map<PrinterValue, std::string>& values, const sim::PrinterState& truth,
                                    const std::string& blank) {
  std::vector<std::string> wrong;
  const std::pair<PrinterValue, std::string> texts[] = {
      {PrinterValue::ModelName, truth.modelName},         {PrinterValue::FirmwareRevision, truth.firmwareRevision},
      {PrinterValue::HoursPowered, truth.hoursPowered},   {PrinterValue::CutPaperCount, truth.cutPaperCount},
      {PrinterValue::InstallationDate, truth.installationDate},
      {PrinterValue::FailedPaperCut, truth.failedPaperCut},
      {PrinterValue::LinesPrinted, truth.linesPrinted},   {PrinterValue::SerialNumber, truth.serialNumber},
      {PrinterValue::LanguageModel, truth.languageModel}, {PrinterValue::FontRom, truth.fontRom}};
  for (const auto& [value, text] : texts) {
    const auto shown = values.find(value);
    if (shown != values.end() && shown->second != text + blank) {
      wrong.push_back("value " + std::to_string(static_cast<int>(value)) + " shows \"" + shown->second + "\"");
    }
  }
  return wrong;
}

// Where a read's end may go wrong: every value it shows must be `truth`'s.
std::vector<std::string> WrongValues(const operations::PrinterReading& reading, const sim::PrinterState& truth,
                                     const std::string& blank, bool hasBank6) {
  std::vector<std::string> wrong = WrongTexts(reading.values, truth, blank);
  for (int bank = 1; bank <= (hasBank6 ? 6 : 5); ++bank) {
    const auto& got = reading.banks[static_cast<std::size_t>(bank - 1)];
    if (got && *got != truth.banks[static_cast<std::size_t>(bank - 1)]) {
      wrong.push_back("bank " + std::to_string(bank) + " shows " + std::to_string(*got));
    }
  }
  const auto& language = reading.language;
  if (language.codePage && *language.codePage != truth.codePage) wrong.emplace_back("code page");
  if (language.characterSet && *language.characterSet != truth.characterSet) wrong.emplace_back("character set");
  if (language.new8x16Font && *language.new8x16Font != (truth.new8x16Font ? "ON" : std::string(2, '\0'))) {
    wrong.emplace_back("new 8x16 font");
  }
  return wrong;
}

// One run: a printer, its fault schedule, and the flows against it.
class Run {
 public:
  Run(const LinkCase& link, bool quick, unsigned seed)
      : link_(link), rng_(seed), mix_(FaultMix::Draw(rng_, link.pause)), core_(DistinctValues()) {
    clock_ = std::make_shared<VirtualClock>(rng_, mix_);
    printer_ = std::make_unique<ScheduledPrinter>(core_, *clock_, rng_, mix_);
    operations::OperationSetup setup;
    setup.quickReplies = quick;
    setup.slowerRetry = true;
    setup.front = port_;
    setup.messages = std::make_shared<testsupport::CapturingMessages>();
    setup.trace = std::make_shared<testsupport::CapturingTrace>();
    setup.pacing = links::Pacing(1.0, clock_);
    state_ = std::make_shared<operations::OperationState>(std::move(setup));
  }

  std::string Describe() const { return mix_.Describe() + "\n" + printer_->Log(); }
  // The last read met a schedule no reader can tell from the printer's
  // own answers (ScheduledPrinter::LastReadAmbiguous).
  bool Ambiguous() const { return printer_->LastReadAmbiguous(protocol::MakeBankQuery(1)); }

  // Reads the printer; its reading when the read ended well.
  std::optional<operations::PrinterReading> Read() {
    state_->ModelKind = 0;
    state_->HasBank6 = false;
    operations::ArmWatchdog(*state_);
    operations::ReadResult result;
    switch (link_.link) {
      case LinkKind::Tcp:
        result = operations::ReadDataTcp(*state_, *printer_);
        break;
      case LinkKind::Serial:
        result = operations::ReadDataSerial(*state_, *printer_);
        break;
      case LinkKind::DeviceHandle: {
        operations::PrinterReading reading;
        result = operations::ReadDeviceData(*state_, *printer_, reading);
        if (result == operations::ReadResult::Shown) {
          result = operations::ApplySwitchReplies(*state_, std::move(reading), LinkKind::DeviceHandle);
        }
        break;
      }
    }
    auto lock = port_->Lock();
    if (result != operations::ReadResult::Shown) {
      // What a failed read leaves on show is the printer's own too.
      const auto wrong = WrongTexts(port_->values, core_.state(), link_.blank);
      EXPECT_TRUE(wrong.empty()) << "left on show: " << wrong.front() << "\n" << Describe();
      return std::nullopt;
    }
    return port_->ends.back().reading;
  }

  // Writes the read's values with switch 1 of bank 1 flipped; the printer's
  // banks after it must be its banks before with that one switch changed,
  // when the read got bank 1.
  void WriteBank1Change(const operations::PrinterReading& reading) {
    operations::WriteValues values;
    values.codePage = static_cast<int>(reading.language.codePage.value_or(0));
    values.characterSet = static_cast<int>(reading.language.characterSet.value_or(0));
    values.new8x16Font = reading.language.new8x16Font == std::optional<std::string>("ON");
    for (int bank = 1; bank <= protocol::kBankCount; ++bank) {
      values.banks[static_cast<std::size_t>(bank - 1)] = reading.banksShown[static_cast<std::size_t>(bank - 1)].value_or(255);
    }
    values.banks[0] ^= 1;
    const sim::PrinterState before = core_.state();
    const auto steps = operations::WriteSequence(*state_, values, link_.link);
    operations::SendWriteSteps(
        steps, [&](const protocol::Frame& frame) { return printer_->Send(frame); }, [](const operations::WriteStep&, bool) {},
        [] { return false; });
    // A bank the read did not get is never written.
    sim::PrinterState expected = before;
    if (reading.banks[0]) expected.banks[0] ^= 1;
    EXPECT_EQ(core_.state().banks, expected.banks) << Describe();
  }

  const sim::PrinterState Truth() const { return core_.state(); }
  bool HasBank6() const { return state_->HasBank6; }

 private:
  const LinkCase& link_;
  std::mt19937 rng_;
  FaultMix mix_;
  sim::PrinterCore core_;
  std::shared_ptr<VirtualClock> clock_;
  std::unique_ptr<ScheduledPrinter> printer_;
  std::shared_ptr<flowtest::RecordingPort> port_ = std::make_shared<flowtest::RecordingPort>();
  std::shared_ptr<operations::OperationState> state_;
};

struct Tally {
  int runs = 0;
  int shown = 0;      // reads that ended well
  int ambiguous = 0;  // of those, the ones no reader can tell apart
};

// Runs `seeds` schedules of one case: a read, or a read, a write and its
// read-back. Stops at the first run that breaks the invariant.
Tally RunSchedules(const LinkCase& link, bool quick, bool write, int seeds) {
  Tally tally;
  const int first = EnvNumber("SWUTIL_ATTRIBUTION_FIRST_SEED", 1);
  for (int seed = first; seed < first + seeds; ++seed) {
    SCOPED_TRACE(std::string(link.name) + (quick ? ", quick" : ", paced") + (write ? ", write and read back" : ", read") +
                 ", seed " + std::to_string(seed));
    Run run(link, quick, static_cast<unsigned>(seed));
    ++tally.runs;
    const auto reading = run.Read();
    if (!reading) continue;
    ++tally.shown;
    if (run.Ambiguous()) {
      ++tally.ambiguous;
      continue;
    }
    const auto wrong = WrongValues(*reading, run.Truth(), link.blank, run.HasBank6());
    EXPECT_TRUE(wrong.empty()) << "shown as read: " << wrong.front() << "\n" << run.Describe();
    if (!wrong.empty()) return tally;
    if (!write) continue;
    run.WriteBank1Change(*reading);
    if (::testing::Test::HasFailure()) return tally;
    const auto readBack = run.Read();
    if (!readBack || run.Ambiguous()) continue;
    const auto wrongBack = WrongValues(*readBack, run.Truth(), link.blank, run.HasBank6());
    EXPECT_TRUE(wrongBack.empty()) << "read back: " << wrongBack.front() << "\n" << run.Describe();
    if (!wrongBack.empty()) return tally;
  }
  return tally;
}

TEST(ReplyAttributionProperty, NoReadEndsWellShowingAnotherRequestsValue) {
  const int seeds = EnvNumber("SWUTIL_ATTRIBUTION_SEEDS", 60);
  Tally all;
  for (const LinkCase& link : kLinks) {
    for (const bool quick : {false, true}) {
      for (const bool write : {false, true}) {
        const Tally tally = RunSchedules(link, quick, write, seeds);
        all.runs += tally.runs;
        all.shown += tally.shown;
        all.ambiguous += tally.ambiguous;
        if (HasFailure()) return;
      }
    }
  }
  std::printf("%d schedules, %d read well, %d of them beyond telling apart\n", all.runs, all.shown, all.ambiguous);
  // Most schedules are within reach of a read: the test must not pass by
  // every read failing.
  EXPECT_GT(all.shown, all.runs / 4);
}

}  // namespace
}  // namespace attribution_property
