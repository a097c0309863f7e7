#include "sim/printer_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "protocol/command_codec.h"
#include "protocol/read_plan.h"
#include "sim_test_util.h"

namespace {

using namespace std::chrono_literals;
using protocol::LinkKind;
using simtest::Bytes;
using simtest::Hex;

// A printer and one conversation with it, fed with frames from the codec.
class PrinterCoreTest : public ::testing::Test {
 protected:
  Bytes Ask(const Bytes& request) {
    session.Feed(request, now);
    return session.TakeDueReplies(now);
  }
  void Send(const std::vector<protocol::Frame>& frames) {
    for (const auto& f : frames) session.Feed(f, now);
  }
  Bytes Reply(const std::string& text) {
    Bytes r = {'_'};
    r.insert(r.end(), text.begin(), text.end());
    r.push_back(0);
    return r;
  }

  sim::PrinterCore core{sim::DefaultPrinterState("KR-5400")};
  sim::Session session{core};
  sim::Clock::time_point now = sim::Clock::now();
};

TEST_F(PrinterCoreTest, AnswersEveryRequestOfAReadWithItsValueOnEveryLink) {
  sim::PrinterState state = sim::DefaultPrinterState("KR-6000");
  state.firmwareRevision = "FW 9.87";
  state.fontRom = "ROM-X";
  state.banks = {1, 2, 3, 4, 5, 160};
  state.hoursPowered = "11";
  state.cutPaperCount = "12";
  state.installationDate = "2020/01/13";
  state.failedPaperCut = "14";
  state.linesPrinted = "15";  // asked for with ESC's byte 0x1B
  state.serialNumber = "SN16";
  state.languageModel = "LANG17";
  state.codePage = 17;
  state.characterSet = 13;
  state.new8x16Font = true;
  core.SetState(state);
  // Every information request the read makes, by its log name: a request
  // added to the read fails here until the simulator answers it.
  const std::map<std::string, std::string> values = {
      {"Firmware Revision", "FW 9.87"}, {"Hours Powered", "11"},   {"Cut Paper Count", "12"},
      {"Installation Date", "2020/01/13"}, {"Failed Paper Cut", "14"}, {"Line Printed", "15"},
      {"Serial Number", "SN16"},        {"Language Model", "LANG17"}, {"Font ROM", "ROM-X"},
      {"Code Page", "17"},              {"International Character Set", "13"}, {"New 8x16 Font", "ON"},
  };
  for (LinkKind link : {LinkKind::Tcp, LinkKind::Serial, LinkKind::DeviceHandle}) {
    SCOPED_TRACE(static_cast<int>(link));
    EXPECT_EQ(Ask(protocol::MakeIdQuery(protocol::kIdModelName, link)), Reply("KR-6000"));
    for (int bank = 1; bank <= protocol::kBankCount; ++bank) {
      EXPECT_EQ(Ask(protocol::MakeBankQuery(bank)), Reply(std::to_string(state.banks[bank - 1]))) << bank;
    }
    for (const protocol::InfoStep& step : protocol::InformationPlan()) {
      const auto value = values.find(step.name);
      ASSERT_NE(value, values.end()) << step.name;
      EXPECT_EQ(Ask(protocol::MakeQuery({step.value}, link)), Reply(value->second)) << step.name;
    }
  }

  state.new8x16Font = false;
  core.SetState(state);
  EXPECT_EQ(Ask(protocol::MakeInfoQuery(protocol::info::kNew8x16Font)), Reply("")) << "off: no text";
  EXPECT_TRUE(Ask(Hex("1D 67 34 2C")).empty()) << "0x2C names no bank";
  EXPECT_TRUE(Ask(Hex("1D 49 1B 00")).empty()) << "no identification letter 0x1B";
}

TEST_F(PrinterCoreTest, EveryKnownModelReportsItsNameWithPlausibleValues) {
  for (const auto& name : sim::SimulatedModelNames()) {
    const auto state = sim::DefaultPrinterState(name);
    EXPECT_EQ(state.modelName, name);
    for (int value : state.banks) EXPECT_TRUE(value >= 0 && value <= 255) << name;
    for (const auto* text : {&state.firmwareRevision, &state.fontRom, &state.hoursPowered, &state.serialNumber,
                             &state.languageModel, &state.installationDate}) {
      EXPECT_FALSE(text->empty()) << name;
    }
  }
  EXPECT_EQ(sim::SimulatedModelNames().size(), 19u);
  EXPECT_EQ(sim::DefaultPrinterState("XP-9").modelName, "XP-9");
}

TEST_F(PrinterCoreTest, WritesChangeTheStateOnlyWhileUnlocked) {
  Send(protocol::MakeBankWrite(2, 5, LinkKind::Tcp));
  EXPECT_EQ(core.state().banks[1], 2) << "a write before the unlock is ignored";

  Send({protocol::MakeUnlock()});
  Send(protocol::MakeBankWrite(2, 5, LinkKind::Tcp));
  Send({protocol::MakeLock()});
  EXPECT_EQ(core.state().banks[1], 5);

  Send(protocol::MakeBankWrite(2, 9, LinkKind::Tcp));
  EXPECT_EQ(core.state().banks[1], 5) << "a write after the lock is ignored";
}

TEST_F(PrinterCoreTest, TakesAWholeWriteSequenceOnEveryLink) {
  for (LinkKind link : {LinkKind::Tcp, LinkKind::Serial, LinkKind::DeviceHandle}) {
    core.SetState(sim::DefaultPrinterState("KR-4500"));
    Send({protocol::MakeUnlock(), protocol::MakeCodePageWrite(17), protocol::MakeCodePageNameWrite("Windows Arabic(Farsi)"),
          protocol::MakeCharacterSetWrite(13), protocol::MakeNew8x16FontWrite(true)});
    for (int bank : {3, 5, 6, 2, 4, 1}) Send(protocol::MakeBankWrite(bank, 240 + bank, link));
    Send({protocol::MakeLock()});

    const auto state = core.state();
    EXPECT_EQ(state.codePage, 17);
    EXPECT_EQ(state.codePageName, "Windows Arabic(Farsi)");
    EXPECT_EQ(state.characterSet, 13);
    EXPECT_TRUE(state.new8x16Font);
    EXPECT_EQ(state.banks, (std::array<int, 6>{241, 242, 243, 244, 245, 246}));
    EXPECT_FALSE(core.unlocked());
  }
}

TEST_F(PrinterCoreTest, APrinterThatIgnoresBankWritesKeepsItsBanksAndTakesTheRest) {
  sim::Faults faults;
  faults.ignoreBankWrites = true;
  core.SetFaults(faults);
  const auto before = core.state().banks;
  Send({protocol::MakeUnlock(), protocol::MakeCodePageWrite(17)});
  for (int bank = 1; bank <= 6; ++bank) Send(protocol::MakeBankWrite(bank, 255 - bank, LinkKind::Tcp));
  Send({protocol::MakeLock()});
  EXPECT_EQ(core.state().banks, before);
  EXPECT_EQ(core.state().codePage, 17);
  EXPECT_EQ(Ask(protocol::MakeBankQuery(2)), Reply(std::to_string(before[1])));
  const auto log = core.logLines();
  EXPECT_EQ(std::count(log.begin(), log.end(), "   ignored: this printer keeps its bank values"), 6);
}

TEST_F(PrinterCoreTest, BadValuesAreLoggedAndIgnored) {
  Send({protocol::MakeUnlock()});
  session.Feed(Hex("1D 67 38 28 2D 31 00"), now);      // bank 2 = "-1"
  session.Feed(Hex("1D 67 38 25 4F 46 46 00"), now);   // new font = "OFF"
  session.Feed(Hex("1D 67 38 7E 31 00"), now);         // no such setting
  const auto state = core.state();
  EXPECT_EQ(state.banks[1], 2);
  EXPECT_FALSE(state.new8x16Font);
  const auto log = core.logLines();
  EXPECT_EQ(std::count(log.begin(), log.end(), "   ignored: not a value this printer takes"), 3);
}

TEST_F(PrinterCoreTest, RecordsEveryFrameWithItsArrivalTime) {
  const auto later = now + 5ms;
  session.Feed(protocol::MakeIdQuery('C', 4), now);
  session.Feed(protocol::MakeSelfTest(7), later);
  const auto frames = core.frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].kind, protocol::FrameKind::IdQuery);
  EXPECT_EQ(frames[0].at, now);
  EXPECT_EQ(frames[1].kind, protocol::FrameKind::SelfTest);
  EXPECT_EQ(frames[1].at, later);
  const auto chunks = core.chunks();
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].bytes, Hex("1D 49 43 00")) << "chunks keep the padding";
}

TEST_F(PrinterCoreTest, PrintsTestPagesAsText) {
  Send({protocol::MakeSelfTest(7)});
  Send(protocol::MakeFontTestFrames());
  const auto log = core.logLines();
  const auto has = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
  EXPECT_TRUE(has("page| ==== SELF TEST ===="));
  EXPECT_TRUE(has("page| Model            KR-5400"));
  EXPECT_TRUE(has("page| SW4  8..1         00010000  (16)"));
  EXPECT_TRUE(has("page| [print mode 1]"));
  EXPECT_TRUE(has("page| FONT:08X16"));
  EXPECT_TRUE(has("page| FONT:12X24"));
  EXPECT_TRUE(has("page| -------- cut --------"));
}

TEST_F(PrinterCoreTest, MisbehavesOnRequest) {
  sim::Faults faults;
  faults.perQuery[sim::IdQuery('C')] = {sim::Misbehaviour::Silent, 1};
  faults.perQuery[sim::BankQuery(3)] = {sim::Misbehaviour::Garbage};
  faults.perQuery[sim::BankQuery(4)] = {sim::Misbehaviour::TooLong};
  faults.perQuery[sim::InfoQuery(protocol::info::kSerialNumber)] = {sim::Misbehaviour::Late, -1, 300ms};
  core.SetFaults(faults);

  EXPECT_TRUE(Ask(protocol::MakeIdQuery('C', 4)).empty()) << "silent the first time";
  EXPECT_EQ(Ask(protocol::MakeIdQuery('C', 4)), Reply("KR-5400")) << "answers the second time";
  EXPECT_NE(Ask(protocol::MakeBankQuery(3)).front(), '_');
  const Bytes tooLong = Ask(protocol::MakeBankQuery(4));
  EXPECT_EQ(tooLong.size(), Reply("16").size() + sim::kTooLongExtra);
  EXPECT_EQ(Bytes(tooLong.begin(), tooLong.begin() + 3), Hex("5F 31 36"));

  session.Feed(protocol::MakeInfoQuery(protocol::info::kSerialNumber), now);
  EXPECT_TRUE(session.TakeDueReplies(now + 299ms).empty());
  EXPECT_EQ(session.nextReplyAt(), now + 300ms);
  EXPECT_EQ(session.TakeDueReplies(now + 300ms), Reply(core.state().serialNumber));
}

// The printer answers in order: a late reply holds back those asked after
// it, and its repeat comes outside that order.
TEST_F(PrinterCoreTest, ALateReplyHoldsBackTheRepliesAskedAfterIt) {
  sim::Faults faults;
  faults.perQuery[sim::BankQuery(1)] = {sim::Misbehaviour::Late, -1, 100ms};
  faults.perQuery[sim::BankQuery(3)] = {sim::Misbehaviour::Repeated, -1, 50ms};
  core.SetFaults(faults);
  session.Feed(protocol::MakeBankQuery(1), now);
  session.Feed(protocol::MakeBankQuery(2), now);
  session.Feed(protocol::MakeBankQuery(3), now + 200ms);
  EXPECT_TRUE(session.TakeDueReplies(now + 99ms).empty());
  auto both = Reply("8");
  const auto second = Reply("2");
  both.insert(both.end(), second.begin(), second.end());
  EXPECT_EQ(session.TakeDueReplies(now + 100ms), both);
  const auto third = Reply(std::to_string(core.state().banks[2]));
  EXPECT_EQ(session.TakeDueReplies(now + 200ms), third);
  EXPECT_EQ(session.TakeDueReplies(now + 250ms), third);
}

TEST_F(PrinterCoreTest, RepliesComeLateTwiceOrWithAnUnaskedOneAfterThemOnRequest) {
  sim::Faults faults;
  faults.replyDelay = 30ms;
  faults.repeatRepliesAfter = 40ms;
  faults.trailingReply = "0";
  core.SetFaults(faults);
  session.Feed(protocol::MakeBankQuery(1), now);
  const Bytes reply = simtest::Cat({Reply("8"), Reply("0")});
  EXPECT_TRUE(session.TakeDueReplies(now + 29ms).empty());
  EXPECT_EQ(session.TakeDueReplies(now + 30ms), reply);
  EXPECT_TRUE(session.TakeDueReplies(now + 69ms).empty());
  EXPECT_EQ(session.TakeDueReplies(now + 70ms), reply);
  EXPECT_FALSE(session.nextReplyAt().has_value());
}

TEST_F(PrinterCoreTest, HangsUpAfterTheChosenNumberOfRequests) {
  sim::Faults faults;
  faults.hangUpAfter = 2;
  core.SetFaults(faults);
  session.Feed(protocol::MakeIdQuery('C', 4), now);
  EXPECT_FALSE(session.hangUpDue());
  // The second request is answered; what follows it in the same read is not.
  session.Feed(simtest::Cat({protocol::MakeBankQuery(1), protocol::MakeBankQuery(2)}), now);
  EXPECT_FALSE(session.hangUpDue()) << "replies are still to go out";
  EXPECT_EQ(session.TakeDueReplies(now), simtest::Cat({Reply("KR-5400"), Reply("8")}));
  EXPECT_TRUE(session.hangUpDue());
}

}  // namespace
