// The JSON document of restore, write, self-test and font-test against the
// simulated printer: every documented key, in order, for success and for
// each way a command fails, and what the printer received beside it.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "catalog/model_catalog.h"
#include "json_doc/json_layout.h"
#include "protocol/command_codec.h"
#include "settings/settings_file.h"
#include "tests/e2e/cli_rig.h"

namespace flowtest::command_json {
namespace {

using json_doc::Json;

const std::vector<std::string> kDocumentKeys = {"command", "ok", "status", "message", "model", "modelKind",
                                               "serialNumber", "differences", "written", "notWritten", "verify"};

// The banks and language values the settings file holds.
constexpr std::array<int, 6> kFileBanks = {0x5A, 0xA5, 0x3C, 0xC3, 0x0F, 0xF0};

settings::PrinterSettings FileSettings() {
  settings::PrinterSettings file;
  file.model = "KR-4500";
  file.modelKind = catalog::MODEL_KR4500;
  for (std::size_t bank = 0; bank < 6; ++bank) file.banks[bank] = kFileBanks[bank];
  file.language = {17, 13, true};
  return file;
}

// A KR-4500 holding what the file says.
sim::PrinterState AsInFile() {
  const settings::PrinterSettings file = FileSettings();
  sim::PrinterState state = sim::DefaultPrinterState(file.model);
  for (std::size_t bank = 0; bank < 6; ++bank) state.banks[bank] = file.banks[bank].value_or(0);
  state.codePage = file.language.codePage.value_or(0);
  state.characterSet = file.language.characterSet.value_or(0);
  state.new8x16Font = file.language.new8x16Font.value_or(false);
  return state;
}

// The printer a case runs against.
enum class Printer { AsInFile, Drifted, DropsBankWrites, OtherModel, Gone };

// What a key of the document holds in a case.
enum class Part { Null, Empty, Filled };
enum class Verify { None, Matches, Differs };

struct PrinterRig {
  SimPrinter printer;
  CliLinks links;
  CliLink link;
  std::filesystem::path file;

  explicit PrinterRig(Printer kind) : printer(kind == Printer::OtherModel ? "KR-5400" : "KR-4500") {
    if (kind != Printer::OtherModel) {
      sim::PrinterState state = AsInFile();
      if (kind != Printer::AsInFile) {  // changed on the printer since: SW1-1, SW3-1 and the code page
        state.banks[0] |= 0x01;
        state.banks[2] |= 0x01;
        state.codePage = 36;
      }
      printer.core.SetState(state);
    }
    if (kind == Printer::DropsBankWrites) {
      sim::Faults faults;
      faults.ignoreBankWrites = true;
      printer.core.SetFaults(faults);
    }
    link = links.Tcp(printer);
    if (kind == Printer::Gone) printer.tcp.reset();  // the port refuses
    file = links.File("till.json");
    std::ofstream(file) << settings::FormatSettingsFile(FileSettings());
  }
};

bool Wrote(const SimPrinter& printer) { return printer.CountFrames(protocol::MakeUnlock()) > 0; }

std::string LastErrorLine(const std::string& err) {
  std::string last;
  for (const std::string& line : Lines(err)) {
    if (line.find_first_not_of(" \t") != std::string::npos) last = line;
  }
  return last;
}

void ExpectPart(const Json& value, Part part, const char* key) {
  SCOPED_TRACE(key);
  switch (part) {
    case Part::Null: EXPECT_TRUE(value.is_null()) << value.dump(); break;
    case Part::Empty: EXPECT_TRUE(value.is_array() && value.empty()) << value.dump(); break;
    case Part::Filled: EXPECT_TRUE(value.is_array() && !value.empty()) << value.dump(); break;
  }
}

// A difference is one of the three documented forms.
void ExpectDifference(Json d) {
  ASSERT_TRUE(d.is_object()) << d.dump();
  std::vector<std::string> keys;
  for (const auto& item : d.items()) keys.push_back(item.key());
  if (d.contains("switch")) {
    EXPECT_EQ(keys, (std::vector<std::string>{"switch", "before", "after", "meaningAfter"}));
    EXPECT_TRUE(d["before"] == "ON" || d["before"] == "OFF") << d.dump();
    EXPECT_TRUE(d["after"] == "ON" || d["after"] == "OFF") << d.dump();
    EXPECT_TRUE(d["meaningAfter"].is_string()) << d.dump();
  } else if (d.contains("value")) {
    EXPECT_EQ(keys, (std::vector<std::string>{"value", "before", "after"}));
  } else {
    EXPECT_EQ(keys, (std::vector<std::string>{"bank", "before", "after"}));
  }
}

// The document a run printed, its keys in their documented order and the
// values that follow from the run itself.
Json DocumentOf(const CliRun& run, const std::string& command) {
  Json document;
  try {
    document = Json::parse(run.out);
  } catch (const Json::parse_error& e) {
    ADD_FAILURE() << "not one JSON document: " << e.what() << "\n" << run.out;
    return Json::object();
  }
  std::vector<std::string> keys;
  for (const auto& item : document.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, kDocumentKeys);
  EXPECT_EQ(document["command"], command);
  EXPECT_EQ(document["status"], run.status);
  EXPECT_EQ(document["ok"], run.status == 0);
  if (run.status == 0) {
    EXPECT_TRUE(document["message"].is_null()) << document["message"];
  } else {
    EXPECT_EQ(document["message"], LastErrorLine(run.err)) << run.err;
  }
  for (const char* key : {"written", "notWritten"}) {
    for (const Json& frame : document[key].is_array() ? document[key] : Json::array()) {
      EXPECT_TRUE(frame.is_string()) << key << ": " << frame.dump();
    }
  }
  for (const Json& d : document["differences"].is_array() ? document["differences"] : Json::array()) ExpectDifference(d);
  Json verify = document["verify"];
  if (!verify.is_null()) {
    EXPECT_EQ(verify.size(), 3u) << verify.dump();
    EXPECT_TRUE(verify["matches"].is_boolean()) << verify.dump();
    EXPECT_EQ(verify["matches"], verify["differences"].empty() && verify["unverified"].empty()) << verify.dump();
    for (const Json& d : verify["differences"]) ExpectDifference(d);
  }
  return document;
}

TEST(CliCommandJson, EveryCommandGivesItsDocumentOnSuccessAndOnEachFailure) {
  const struct {
    const char* what;
    Printer printer;
    const char* command;
    QStringList args;  // after PORT and its options; FILE is the settings file
    int status;
    bool read;  // the printer was read: its model and serial number are known
    Part differences, written;
    Verify verify;
    const char* message;  // a part of it; null on success
  } cases[] = {
      {"restore of a drifted printer", Printer::Drifted, "restore", {"FILE"}, 0, true, Part::Filled, Part::Filled,
       Verify::Matches, nullptr},
      {"restore --dry-run", Printer::Drifted, "restore", {"FILE", "--dry-run"}, 0, true, Part::Filled, Part::Empty,
       Verify::None, nullptr},
      {"restore of a printer that matches", Printer::AsInFile, "restore", {"FILE"}, 0, true, Part::Empty, Part::Empty,
       Verify::None, nullptr},
      {"restore to a printer that keeps its banks", Printer::DropsBankWrites, "restore", {"FILE"}, 3, true,
       Part::Filled, Part::Filled, Verify::Differs, "SW3-1  OFF -> ON"},
      {"restore to another model", Printer::OtherModel, "restore", {"FILE"}, 4, true, Part::Null, Part::Empty,
       Verify::None, "is for \"KR-4500\""},
      {"restore of a missing file", Printer::Drifted, "restore", {"missing.json"}, 2, false, Part::Null, Part::Empty,
       Verify::None, "missing.json"},
      {"restore to a printer that cannot be reached", Printer::Gone, "restore", {"FILE"}, 1, false, Part::Null,
       Part::Empty, Verify::None, "refused"},
      {"write", Printer::AsInFile, "write", {"--set", "SW3-1=OFF"}, 0, true, Part::Filled, Part::Filled,
       Verify::Matches, nullptr},
      {"write --dry-run", Printer::AsInFile, "write", {"--set", "SW3-1=OFF", "--dry-run"}, 0, true, Part::Filled,
       Part::Empty, Verify::None, nullptr},
      {"write of a bank the model lacks", Printer::OtherModel, "write", {"--set", "SW6-1=OFF"}, 1, true, Part::Null,
       Part::Empty, Verify::None, "has no sixth bank"},
      {"self-test", Printer::AsInFile, "self-test", {}, 0, true, Part::Null, Part::Null, Verify::None, nullptr},
      {"font-test of a printer that cannot be reached", Printer::Gone, "font-test", {}, 1, false, Part::Null,
       Part::Null, Verify::None, "refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PrinterRig setup(c.printer);
    QStringList args = c.args;
    args.replaceInStrings("FILE", QString::fromStdString(setup.file.string()));
    args.replaceInStrings("missing.json", QString::fromStdString(setup.links.File("missing.json").string()));
    const CliRun run = RunCliOver(c.command, setup.link, args << "--json");
    EXPECT_EQ(run.status, c.status) << run.err;
    Json document = DocumentOf(run, c.command);

    const bool otherModel = c.printer == Printer::OtherModel;
    EXPECT_EQ(document["model"], c.read ? Json(otherModel ? "KR-5400" : "KR-4500") : Json());
    EXPECT_EQ(document["modelKind"],
              c.read ? Json(int(otherModel ? catalog::MODEL_KR5400 : catalog::MODEL_KR4500)) : Json());
    EXPECT_EQ(document["serialNumber"], c.read ? Json(otherModel ? "KR5400A0012345" : "KR4500A0012345") : Json());
    ExpectPart(document["differences"], c.differences, "differences");
    ExpectPart(document["written"], c.written, "written");
    ExpectPart(document["notWritten"], c.written == Part::Null ? Part::Null : Part::Empty, "notWritten");
    switch (c.verify) {
      case Verify::None: EXPECT_TRUE(document["verify"].is_null()) << document["verify"]; break;
      case Verify::Matches: EXPECT_EQ(document["verify"]["matches"], true) << document["verify"]; break;
      case Verify::Differs: EXPECT_EQ(document["verify"]["matches"], false) << document["verify"]; break;
    }
    if (c.message) {
      EXPECT_NE(document["message"].get<std::string>().find(c.message), std::string::npos) << document["message"];
    }
    EXPECT_EQ(Wrote(setup.printer), c.written == Part::Filled) << "what the printer received";
  }
}

// The differences with their labels, each frame by name in the order it went
// out (over TCP banks 4 and 1 go once more), and a read-back that lists what
// the printer kept.
TEST(CliCommandJson, ARestoreTellsWhatDifferedWhatWentOutAndWhatTheReadBackFound) {
  PrinterRig drifted(Printer::Drifted);
  const CliRun run = RunCliOver("restore", drifted.link, {QString::fromStdString(drifted.file.string()), "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  Json document = DocumentOf(run, "restore");
  Json differences = document["differences"];
  ASSERT_EQ(differences.size(), 3u) << differences;
  EXPECT_EQ(differences[0]["switch"], "SW1-1");
  EXPECT_EQ(differences[0]["before"], "OFF");
  EXPECT_EQ(differences[0]["after"], "ON");
  EXPECT_TRUE(differences[0]["meaningAfter"].get<std::string>().starts_with("Baud Rate")) << differences[0];
  EXPECT_EQ(differences[1]["switch"], "SW3-1");
  EXPECT_EQ(differences[2], Json({{"value", "Code Page"}, {"before", 36}, {"after", 17}}));
  EXPECT_EQ(document["written"],
            Json({"unlock", "code page 17", "code page name Cyrillic", "character set 13", "new 8x16 font ON",
                  "SW3 = 60", "SW1 = 90", "lock", "unlock", "SW4 = 195", "lock", "unlock", "SW1 = 90", "lock"}));
  EXPECT_EQ(document["verify"], Json({{"matches", true}, {"differences", Json::array()}, {"unverified", Json::array()}}));
  EXPECT_EQ(drifted.printer.core.state().banks, kFileBanks);

  PrinterRig keeping(Printer::DropsBankWrites);
  const CliRun kept = RunCliOver("restore", keeping.link, {QString::fromStdString(keeping.file.string()), "--json"});
  Json verify = DocumentOf(kept, "restore")["verify"];
  ASSERT_EQ(verify["differences"].size(), 2u) << verify;
  EXPECT_EQ(verify["differences"][0]["switch"], "SW1-1");
  EXPECT_EQ(verify["differences"][0]["before"], "OFF");
  EXPECT_EQ(verify["differences"][1]["switch"], "SW3-1");
  EXPECT_TRUE(kept.err.find("did not take") != std::string::npos) << "the messages stay: " << kept.err;
}

// A printer that goes away once the write has begun: the document still
// comes, with the frames that went out from the unlock on and no read-back.
TEST(CliCommandJson, APrinterLostDuringTheWriteStillGivesItsDocument) {
  PrinterRig rig(Printer::Drifted);
  QStringList args{"restore"};
  args << rig.link.args << QString::fromStdString(rig.file.string()) << "--json" << "--pace-scale"
       << QString::number(rig.link.scale);
  const CliRun run = RunCli(args, std::chrono::seconds(60), {}, [&](QProcess&) {
    ASSERT_TRUE(rig.printer.core.WaitForFrames(
        [](const auto& frames) { return SimPrinter::Count(frames, protocol::MakeUnlock()) > 0; }, 20s));
    rig.printer.tcp.reset();
  });
  EXPECT_EQ(run.status, 1) << run.err;
  Json document = DocumentOf(run, "restore");
  ASSERT_TRUE(document["written"].is_array() && !document["written"].empty()) << document;
  EXPECT_EQ(document["written"][0], "unlock");
  EXPECT_TRUE(document["notWritten"].is_array()) << document;
  EXPECT_TRUE(document["verify"].is_null()) << document;
  EXPECT_FALSE(document["differences"].empty());
}

// With several printers each one's document is the `result` of its line.
TEST(CliCommandJson, WithSeveralPrintersEachDocumentIsItsLinesResult) {
  PrinterRig first(Printer::Drifted), second(Printer::AsInFile);
  const CliRun run = RunCli({"restore", "TCP/IP", QString::fromStdString(first.file.string()), "--json", "--host",
                             "127.0.0.1:" + QString::number(first.printer.Tcp().port()), "--host",
                             "127.0.0.1:" + QString::number(second.printer.Tcp().port()), "--pace-scale",
                             QString::number(kTestScale)});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out;
  Json drifted = Json::parse(lines[0]), matching = Json::parse(lines[1]);
  EXPECT_EQ(drifted["result"]["command"], "restore");
  EXPECT_FALSE(drifted["result"]["written"].empty()) << lines[0];
  EXPECT_TRUE(matching["result"]["written"].empty()) << lines[1];
  EXPECT_TRUE(matching["result"]["differences"].empty()) << lines[1];
}

}  // namespace
}  // namespace flowtest::command_json
