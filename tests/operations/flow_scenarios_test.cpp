// The read flows against a scripted printer link, in process: what each
// flow sends, what it shows, how it ends, when the printer answers, stays
// silent, answers late, answers twice or hangs up.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "operations/operation_state.h"
#include "operations/read_flows.h"
#include "operations/watchdog.h"
#include "operations/write_flows.h"
#include "tests/operations/fake_link.h"
#include "tests/operations/flow_recording_port.h"
#include "tests/protocol/wire_bytes.h"

namespace {

using namespace std::chrono_literals;
using fakelink::Answer;
using fakelink::Bytes;
using fakelink::FakeLink;
using operations::OutcomeKind;
using operations::PrinterValue;
using protocol::LinkKind;

constexpr double kScale = 0.02;

// What the healthy printer answers: the model, bank b's value 10 * b, and
// a text of its own for every information request (in wire::
// kInformationRequests' order; the last three are the language settings).
constexpr char kModel[] = "KR-5400";
const std::array<const char*, 12> kInformationTexts = {
    "KR5400 V2.11", "1532", "877", "2021/03/15", "3", "1290455", "KR5400A0012345", "LM-7", "FR-B2", "16", "2", "1"};
const std::array<std::optional<PrinterValue>, 12> kInformationValues = {
    PrinterValue::FirmwareRevision, PrinterValue::HoursPowered, PrinterValue::CutPaperCount,
    PrinterValue::InstallationDate, PrinterValue::FailedPaperCut, PrinterValue::LinesPrinted,
    PrinterValue::SerialNumber,     PrinterValue::LanguageModel, PrinterValue::FontRom,
    std::nullopt,                   std::nullopt,                std::nullopt};

int BankValue(int bank) { return 10 * bank; }

// A request by what it asks for: the model name, bank 1..6, or an
// information request by its log name.
struct Request {
  enum Kind { ModelName, Bank, Information } kind;
  int bank = 0;
  const char* name = nullptr;

  Bytes On(LinkKind link) const {
    if (kind == ModelName) return wire::Hex(wire::ModelNameQuery(link));
    if (kind == Bank) return wire::Hex(wire::kBankQueries[bank - 1]);
    return wire::Hex(wire::kInformationRequests[Index()].On(link));
  }
  // What the healthy printer answers.
  std::string Text() const {
    if (kind == ModelName) return kModel;
    if (kind == Bank) return std::to_string(BankValue(bank));
    return kInformationTexts[Index()];
  }

 private:
  std::size_t Index() const {
    for (std::size_t i = 0; i < std::size(wire::kInformationRequests); ++i) {
      if (std::string(wire::kInformationRequests[i].name) == name) return i;
    }
    throw std::invalid_argument(name);
  }
};
const Request kModelName{Request::ModelName};
Request BankRequest(int bank) { return {Request::Bank, bank}; }
Request Info(const char* name) { return {Request::Information, 0, name}; }

std::vector<Request> EveryRequest() {
  std::vector<Request> requests{kModelName};
  for (int bank = 1; bank <= protocol::kBankCount; ++bank) requests.push_back(BankRequest(bank));
  for (const auto& request : wire::kInformationRequests) requests.push_back(Info(request.name));
  return requests;
}

// One scenario: the answers that differ from the healthy printer's, and what
// the read must come to.
struct Scenario {
  const char* name;
  std::vector<std::pair<Request, Answer>> answers;
  OutcomeKind outcome;
  // The frames sent: the model-name query, each bank's query, and the first
  // `informationSends` information requests.
  int modelSends;
  std::vector<int> bankSends;
  int informationSends;
  // The values shown, each with the healthy printer's text; every other is absent.
  std::vector<PrinterValue> shown;
  // The banks whose value the read got (a finished read only).
  std::vector<int> banks;
  // The quick read (the command line's): the information requests its
  // first pass sent before it was dropped; the paced pass's frames follow.
  std::optional<int> droppedQuickPassInformationSends = std::nullopt;
  // The model name asked again right after these banks, whose silence it
  // proves, and at the end of a read that got that far.
  std::vector<int> probedAfterBanks = {};
  bool closingProbe = false;
};

// "1D 67 34 2B": a frame as a failure message shows it.
std::string HexOf(const Bytes& frame) {
  std::string text;
  char byte[4];
  for (const std::uint8_t b : frame) {
    std::snprintf(byte, sizeof byte, text.empty() ? "%02X" : " %02X", b);
    text += byte;
  }
  return text;
}

std::vector<std::string> HexOf(const std::vector<Bytes>& frames) {
  std::vector<std::string> texts;
  for (const Bytes& frame : frames) texts.push_back(HexOf(frame));
  return texts;
}

// One pass of the read: the model-name queries, the banks', then the first
// `informationSends` information requests, each followed by the model-name
// query where it proves a silence, and that query at the end.
void AppendPass(std::vector<Bytes>& frames, LinkKind link, const Scenario& s, int informationSends, bool closing) {
  for (int i = 0; i < s.modelSends; ++i) frames.push_back(wire::Hex(wire::ModelNameQuery(link)));
  for (std::size_t bank = 0; bank < s.bankSends.size(); ++bank) {
    for (int send = 0; send < s.bankSends[bank]; ++send) frames.push_back(wire::Hex(wire::kBankQueries[bank]));
    const int number = static_cast<int>(bank) + 1;
    if (std::find(s.probedAfterBanks.begin(), s.probedAfterBanks.end(), number) != s.probedAfterBanks.end()) {
      frames.push_back(wire::Hex(wire::ModelNameQuery(link)));
    }
  }
  for (int i = 0; i < informationSends; ++i) frames.push_back(wire::Hex(wire::kInformationRequests[i].On(link)));
  if (closing) frames.push_back(wire::Hex(wire::ModelNameQuery(link)));
}

std::vector<Bytes> ExpectedFrames(LinkKind link, const Scenario& s) {
  std::vector<Bytes> frames;
  if (s.droppedQuickPassInformationSends) AppendPass(frames, link, s, *s.droppedQuickPassInformationSends, false);
  AppendPass(frames, link, s, s.informationSends, s.closingProbe);
  return frames;
}

// How a link kind runs a read and what its bounds are.
struct LinkCase {
  LinkKind link;
  int lateLooks;                        // the looks a late reply waits out
  std::chrono::milliseconds perFrame;   // the most one request may take, nominal
  std::string valueSuffix;              // the blank the device-handle read adds
  std::function<operations::ReadResult(operations::OperationState&, FakeLink&)> read;
};

class FlowScenarios : public ::testing::Test {
 protected:
  std::shared_ptr<flowtest::RecordingPort> port = std::make_shared<flowtest::RecordingPort>();
  std::shared_ptr<operations::OperationState> state = MakeState();

  std::shared_ptr<operations::OperationState> MakeState(bool quick = false) {
    operations::OperationSetup setup;
    setup.quickReplies = quick;
    setup.front = port;
    setup.messages = std::make_shared<testsupport::CapturingMessages>();
    setup.trace = std::make_shared<testsupport::CapturingTrace>();
    setup.pacing = links::Pacing(kScale);
    return std::make_shared<operations::OperationState>(std::move(setup));
  }

  std::map<PrinterValue, std::string> ValuesOf(const LinkCase& link, const std::vector<PrinterValue>& shown) {
    std::map<PrinterValue, std::string> values;
    for (const PrinterValue value : shown) {
      std::string text = kModel;
      for (std::size_t i = 0; i < kInformationValues.size(); ++i) {
        if (kInformationValues[i] == value) text = kInformationTexts[i];
      }
      values[value] = text + link.valueSuffix;
    }
    return values;
  }

  // Runs the scenario on a fresh session.
  void Run(const LinkCase& link, const Scenario& s) {
    SCOPED_TRACE(s.name);
    port = std::make_shared<flowtest::RecordingPort>();
    state = MakeState(s.droppedQuickPassInformationSends.has_value());
    FakeLink fake(state->Pacing(), link.lateLooks);
    for (const Request& request : EveryRequest()) fake.On(request.On(link.link), {Answer::Reply, request.Text()});
    for (const auto& [request, answer] : s.answers) fake.On(request.On(link.link), {answer, request.Text()});

    operations::ArmWatchdog(*state);
    const auto start = std::chrono::steady_clock::now();
    const auto result = link.read(*state, fake);
    const auto took = std::chrono::steady_clock::now() - start;
    // A failed read is reported when the watchdog runs out.
    if (result == operations::ReadResult::Failed) operations::OperationFailed(*state);

    EXPECT_EQ(HexOf(fake.Sent()), HexOf(ExpectedFrames(link.link, s)));
    const auto frames = static_cast<int>(fake.Sent().size());
    EXPECT_LE(took, state->Pacing().Scaled(link.perFrame * frames) + 2s);

    auto lock = port->Lock();
    ASSERT_EQ(port->ends.size(), 1u);
    const auto& end = port->ends.front();
    EXPECT_EQ(end.outcome.kind, s.outcome);
    const auto expected = ValuesOf(link, s.shown);
    EXPECT_EQ(port->values, expected);
    if (s.outcome != OutcomeKind::ReadDone) {
      EXPECT_FALSE(end.reading.has_value());
      return;
    }
    ASSERT_TRUE(end.reading.has_value());
    EXPECT_EQ(end.reading->values, expected);
    for (int bank = 1; bank <= protocol::kBankCount; ++bank) {
      const bool got = std::find(s.banks.begin(), s.banks.end(), bank) != s.banks.end();
      EXPECT_EQ(end.reading->banks[bank - 1], got ? std::optional<int>(BankValue(bank)) : std::nullopt)
          << "bank " << bank;
      // A bank without an answer shows every switch OFF.
      EXPECT_EQ(end.reading->banksShown[bank - 1], got ? BankValue(bank) : 255) << "bank " << bank;
    }
    EXPECT_EQ(end.reading->language.codePage, std::optional<long>(16));
    EXPECT_EQ(end.reading->language.characterSet, std::optional<long>(2));
  }
};

const std::vector<PrinterValue> kEveryValue = {
    PrinterValue::ModelName,      PrinterValue::FirmwareRevision, PrinterValue::HoursPowered,
    PrinterValue::CutPaperCount,  PrinterValue::InstallationDate, PrinterValue::FailedPaperCut,
    PrinterValue::LinesPrinted,   PrinterValue::SerialNumber,     PrinterValue::LanguageModel,
    PrinterValue::FontRom};


// Every request of the read gets `answer`.
std::vector<std::pair<Request, Answer>> Everything(Answer answer) {
  std::vector<std::pair<Request, Answer>> answers;
  for (const Request& request : EveryRequest()) answers.emplace_back(request, answer);
  return answers;
}

// Per request: the pause, the receive's bound, the wait for a reply owed.
const LinkCase kTcp{LinkKind::Tcp, 1, 1400ms, "", [](operations::OperationState& state, FakeLink& link) {
                      return operations::ReadDataTcp(state, link);
                    }};

// Per request: the pause and the wait for a reply owed.
const LinkCase kSerial{LinkKind::Serial, 1, 400ms, "", [](operations::OperationState& state, FakeLink& link) {
                         return operations::ReadDataSerial(state, link);
                       }};

// Per request: three paced reads and the wait for a reply owed.
const LinkCase kDevice{LinkKind::DeviceHandle, 3, 1000ms, " ", [](operations::OperationState& state, FakeLink& link) {
                         operations::PrinterReading reading;
                         const auto result = operations::ReadDeviceData(state, link, reading);
                         if (result != operations::ReadResult::Shown) return result;
                         return operations::ApplySwitchReplies(state, std::move(reading), LinkKind::DeviceHandle);
                       }};

// The frames and banks of a read where nothing goes wrong: the model name
// asked `modelSends` times, banks 1 to `banks` once each.
struct HealthyRead {
  int modelSends;
  int banks;

  std::vector<int> EveryBankOnce() const { return std::vector<int>(static_cast<std::size_t>(banks), 1); }
  std::vector<int> EveryBank() const {
    std::vector<int> all;
    for (int bank = 1; bank <= banks; ++bank) all.push_back(bank);
    return all;
  }
  std::vector<int> EveryBankBut(int missing) const {
    auto all = EveryBank();
    std::erase(all, missing);
    return all;
  }
  Scenario Row(const char* name, std::vector<std::pair<Request, Answer>> answers,
               std::vector<PrinterValue> shown = kEveryValue) const {
    return {name,         std::move(answers), OutcomeKind::ReadDone, modelSends, EveryBankOnce(), 12, std::move(shown),
            EveryBank(), std::nullopt, {}, true};
  }
  // A read that fails once it has sent the information requests up to
  // `informationSends`, showing nothing: its answers cannot be attributed.
  Scenario Unattributed(const char* name, std::vector<std::pair<Request, Answer>> answers,
                        int informationSends) const {
    return {name, std::move(answers), OutcomeKind::ReadFailed, modelSends, EveryBankOnce(), informationSends, {}, {}};
  }
};

// The quick read goes on as soon as a reply has ended; a printer that
// answers twice makes the pass unattributed, and the read runs again paced,
// where the second answer in one window fails it too.
Scenario QuickPassDropped(const HealthyRead& read) {
  auto doubled = read.Unattributed("quick read, hours powered doubled: read again paced, then failed",
                                   {{Info("Hours Powered"), Answer::Doubled}}, 2);
  doubled.droppedQuickPassInformationSends = 2;
  return doubled;
}

// What every link does alike.
std::vector<Scenario> EveryLinkScenarios(const HealthyRead& read) {
  return {
      read.Row("answered", {}),
      QuickPassDropped(read),
      read.Row("firmware late, taken in the wait for it before the next request",
               {{Info("Firmware Revision"), Answer::Late}}),
      read.Unattributed("hours powered doubled: two answers to one request", {{Info("Hours Powered"), Answer::Doubled}},
                        2),
      {"hang-up at bank 2", {{BankRequest(2), Answer::HangUp}}, OutcomeKind::ReadFailed, read.modelSends, {1, 1}, 0,
       {PrinterValue::ModelName}, {}},
  };
}

// The links that ask for every bank once and go on past a silent one, once
// the model name asked again has shown that its answer is not just late.
std::vector<Scenario> OneAskPerBankScenarios(const HealthyRead& read) {
  auto late = read.Row("bank 5 late, taken in the wait for it", {{BankRequest(5), Answer::Late}});
  auto silent = read.Row("bank 3 silent, the rest answered", {{BankRequest(3), Answer::Silent}});
  silent.banks = read.EveryBankBut(3);
  silent.probedAfterBanks = {3};
  return {late, silent};
}

// The links that ask for the model name three times and need it to go on.
std::vector<Scenario> ModelAskedThriceScenarios(const HealthyRead& read) {
  return {
      {"silent", Everything(Answer::Silent), OutcomeKind::ReadFailed, 3, {}, 0, {}, {}},
      read.Row("model name late on every ask: each answer counted for the request", {{kModelName, Answer::Late}}),
  };
}

void Append(std::vector<Scenario>& to, std::vector<Scenario> more) {
  to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// TCP asks for all six banks, a bank up to four times while nothing waits.
TEST_F(FlowScenarios, TcpRead) {
  const HealthyRead read{3, 6};
  auto scenarios = EveryLinkScenarios(read);
  Append(scenarios, ModelAskedThriceScenarios(read));
  auto late = read.Row("bank 5 late: asked again, both answers counted for it", {{BankRequest(5), Answer::Late}});
  late.bankSends = {1, 1, 1, 1, 2, 1};
  auto silent = read.Row("bank 3 silent, the rest answered", {{BankRequest(3), Answer::Silent}});
  silent.bankSends = {1, 1, 4, 1, 1, 1};
  silent.banks = read.EveryBankBut(3);
  silent.probedAfterBanks = {3};
  Append(scenarios, {late, silent});
  for (const Scenario& scenario : scenarios) Run(kTcp, scenario);
}

// A KR-5400 has no bank 6: the device handle asks for banks 1 to 5, and the
// model name once; it goes on past a request without an answer.
TEST_F(FlowScenarios, DeviceHandleRead) {
  const HealthyRead read{1, 5};
  auto scenarios = EveryLinkScenarios(read);
  Append(scenarios, OneAskPerBankScenarios(read));
  auto silent = read.Row("silent", Everything(Answer::Silent), {});
  silent.outcome = OutcomeKind::ReadFailed;
  silent.closingProbe = false;
  Append(scenarios, {silent, read.Row("model name late: taken in the wait for it", {{kModelName, Answer::Late}})});
  for (const Scenario& scenario : scenarios) Run(kDevice, scenario);
}

// The serial component asks for banks 1 to 5 (a KR-5400 has no bank 6);
// a printer silent on bank 1 is not there.
TEST_F(FlowScenarios, SerialComponentRead) {
  const HealthyRead read{3, 5};
  auto scenarios = EveryLinkScenarios(read);
  Append(scenarios, OneAskPerBankScenarios(read));
  Append(scenarios, ModelAskedThriceScenarios(read));
  Append(scenarios, {{"bank 1 silent", {{BankRequest(1), Answer::Silent}}, OutcomeKind::ReadFailed, 3, {1}, 0,
                      {PrinterValue::ModelName}, {}}});
  for (const Scenario& scenario : scenarios) Run(kSerial, scenario);
}

// A write over TCP/IP or the serial component after a read of banks 1 to 5
// with the healthy printer's values, bank 3 changed to 7: unlock, the four
// language frames, bank 3, lock, each followed by its pause.
struct WriteLink {
  LinkKind link;
  const char* bankThree;  // the bank 3 write: 9 bytes on TCP, 8 on the serial link
};

struct WriteScenario {
  const char* name;
  std::optional<std::size_t> hangUpAt;  // the frame after which the printer hangs up
  bool sent;
  std::size_t framesTaken;
};

TEST_F(FlowScenarios, WriteOverTcpAndSerial) {
  const WriteLink links[] = {{LinkKind::Tcp, "1D 67 38 29 37 00 00 00 00"},
                             {LinkKind::Serial, "1D 67 38 29 37 00 00 00"}};
  const WriteScenario scenarios[] = {
      {"taken", std::nullopt, true, 7},
      {"hang-up after the unlock", 0, false, 1},
      {"hang-up after bank 3", 5, false, 6},
  };
  for (const WriteLink& link : links) {
    for (const WriteScenario& s : scenarios) {
      SCOPED_TRACE(std::string(s.name) + (link.link == LinkKind::Tcp ? " over TCP" : " over serial"));
      port = std::make_shared<flowtest::RecordingPort>();
      state = MakeState();
      operations::WriteValues values;
      values.codePageName = "Standard";
      values.characterSet = 0;
      for (int bank = 1; bank <= 5; ++bank) {
        state->BankGot[bank - 1] = true;
        state->BankShownValue[bank - 1] = BankValue(bank);
        values.banks[bank - 1] = BankValue(bank);
      }
      values.banks[2] = 7;
      const std::vector<std::string> frames = {
          wire::kUnlock,
          "1D 67 38 21 30 00 00 00",
          "1D 67 38 24 53 74 61 6E 64 61 72 64 00 00 00 00 00 00 00 00 00 00 00 00 00",
          "1D 67 38 22 30 00 00",
          "1D 67 38 25 00 00 00 00",
          link.bankThree,
          wire::kLock};
      FakeLink fake(state->Pacing(), 1);
      if (s.hangUpAt) fake.On(wire::Hex(frames[*s.hangUpAt]), {Answer::HangUp, ""});

      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(operations::SendWritePaced(*state, fake, values, link.link), s.sent);
      EXPECT_LE(std::chrono::steady_clock::now() - start, state->Pacing().Scaled(200ms * frames.size()) + 2s);
      const std::vector<std::string> taken(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(s.framesTaken));
      EXPECT_EQ(HexOf(fake.Sent()), taken);
      // A bank is logged only once its frame went out (the sixth).
      const bool bankSent = s.framesTaken > 5;
      EXPECT_EQ(port->Log(), bankSent ? std::vector<std::string>{"Write Software Switch 3 = 7\r\n"}
                                      : std::vector<std::string>{});
    }
  }
}

}  // namespace
