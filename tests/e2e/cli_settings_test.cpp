// swutil-cli backup, restore and write against the simulated printer over
// every link: what the printer receives, what it ends up holding, and the
// statuses of a dry run, a printer that already matches, another model, a
// printer that drops bank writes and one that hangs up.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/model_catalog.h"
#include "protocol/command_codec.h"
#include "settings/settings_file.h"
#include "settings/settings_io.h"
#include "tests/e2e/cli_rig.h"
#include "tests/e2e/scripted_peer.h"

namespace flowtest {
namespace {

// The banks and language values a backup holds and a restore puts back.
constexpr std::array<int, 6> kSavedBanks = {0x5A, 0xA5, 0x3C, 0xC3, 0x0F, 0xF0};

sim::PrinterState SavedState(const std::string& model = "KR-4500") {
  sim::PrinterState state = sim::DefaultPrinterState(model);
  state.banks = kSavedBanks;
  state.codePage = 17;
  state.characterSet = 13;
  state.new8x16Font = true;
  return state;
}

// The same printer after someone changed SW1-1 and SW3-1 to OFF and the code page.
sim::PrinterState ChangedState() {
  sim::PrinterState state = SavedState();
  state.banks[0] |= 0x01;
  state.banks[2] |= 0x01;
  state.codePage = 36;
  return state;
}

// The writes the printer took, in order, by what they set.
std::vector<std::string> Writes(const SimPrinter& printer) {
  std::vector<std::string> writes;
  for (const sim::ReceivedFrame& frame : printer.Frames()) {
    const std::string payload = frame.bytes.size() > 4 ? std::string(frame.bytes.begin() + 4, frame.bytes.end()) : "";
    switch (frame.kind) {
      case protocol::FrameKind::Unlock:
        writes.push_back("unlock");
        break;
      case protocol::FrameKind::Lock:
        writes.push_back("lock");
        break;
      case protocol::FrameKind::SettingWrite:
        if (const int bank = protocol::BankOfSelector(frame.bytes[3])) {
          writes.push_back("SW" + std::to_string(bank) + "=" + payload);
        } else {
          writes.push_back("set " + std::to_string(frame.bytes[3]) + " " + payload);
        }
        break;
      default:
        break;
    }
  }
  return writes;
}

// What the window's write sends to put the changed printer back: the
// language values, then the differing banks in the order 3, 5, 6, 2, 4, 1;
// over TCP banks 4 and 1 once more, each between unlock and lock.
std::vector<std::string> RestoreWrites(const std::string& link) {
  std::vector<std::string> writes = {"unlock", "set 33 17", "set 36 Cyrillic", "set 34 13", "set 37 ON",
                                     "SW3=60", "SW1=90", "lock"};
  if (link == "TCP/IP") {
    for (const char* w : {"unlock", "SW4=195", "lock", "unlock", "SW1=90", "lock"}) writes.push_back(w);
  }
  return writes;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

settings::PrinterSettings ParseFile(const std::filesystem::path& path) {
  return settings::ParseSettingsFile(settings::ReadSettingsText(path));
}

using MakeLink = std::function<CliLink(CliLinks&, SimPrinter&)>;

struct LinkCase {
  const char* name;
  MakeLink make;
};

std::vector<LinkCase> EveryLink() {
  return {
      {"TCP/IP", [](CliLinks& l, SimPrinter& p) { return l.Tcp(p); }},
      {"COM2", [](CliLinks& l, SimPrinter& p) { return l.Com(p, 2); }},
      {"COM7", [](CliLinks& l, SimPrinter& p) { return l.Com(p, 7); }},
      {"USB", [](CliLinks& l, SimPrinter& p) { return l.Usb(p, "0306", "KR4500"); }},
  };
}

// A KR-4500 reached over one link, backed up to a file, then changed on the
// printer (its records cleared).
struct ChangedSinceBackup {
  explicit ChangedSinceBackup(const LinkCase& c) : link(c.make(links, printer)), file(links.File("saved.json")) {
    printer.core.SetState(SavedState());
    const CliRun backup = RunCliOver("backup", link, {"-o", FileArg()});
    EXPECT_EQ(backup.status, 0) << backup.err;
    printer.core.SetState(ChangedState());
    printer.core.ClearRecords();
  }
  QString FileArg() const { return QString::fromStdString(file.string()); }

  SimPrinter printer{"KR-4500"};
  CliLinks links;
  CliLink link;
  std::filesystem::path file;
};

TEST(CliSettings, BackupChangeRestoreAndVerifyOverEveryLink) {
  for (const LinkCase& c : EveryLink()) {
    SCOPED_TRACE(c.name);
    SimPrinter printer("KR-4500");
    printer.core.SetState(SavedState());
    CliLinks links;
    const CliLink link = c.make(links, printer);
    const auto file = links.File("saved.json");

    const CliRun backup = RunCliOver("backup", link, {"-o", QString::fromStdString(file.string())});
    ASSERT_EQ(backup.status, 0) << backup.err;
    EXPECT_EQ(backup.out, "");
    const settings::PrinterSettings saved = ParseFile(file);
    // As the window shows it: the device handle read keeps a trailing blank.
    EXPECT_EQ(saved.model, link.name == "COM7" || link.name == "USB" ? "KR-4500 " : "KR-4500");
    EXPECT_EQ(saved.modelKind, catalog::MODEL_KR4500);
    for (std::size_t bank = 0; bank < 6; ++bank) EXPECT_EQ(saved.banks[bank], kSavedBanks[bank]) << bank;
    EXPECT_EQ(saved.language.codePage, 17);
    EXPECT_EQ(saved.language.characterSet, 13);
    EXPECT_EQ(saved.language.new8x16Font, true);

    printer.core.SetState(ChangedState());
    printer.core.ClearRecords();
    const CliRun dryRun = RunCliOver("restore", link, {QString::fromStdString(file.string()), "--dry-run"});
    EXPECT_EQ(dryRun.status, 0) << dryRun.err;
    EXPECT_TRUE(Has(dryRun.out, "SW1-1  OFF -> ON  Baud Rate")) << dryRun.out;
    EXPECT_TRUE(Has(dryRun.out, "SW3-1  OFF -> ON  ")) << dryRun.out;
    EXPECT_TRUE(Has(dryRun.out, "Code Page  36 -> 17\n")) << dryRun.out;
    EXPECT_EQ(Writes(printer), std::vector<std::string>{}) << "a dry run sends nothing after the read";

    printer.core.ClearRecords();
    const CliRun restore = RunCliOver("restore", link, {QString::fromStdString(file.string())});
    EXPECT_EQ(restore.status, 0) << restore.err;
    EXPECT_TRUE(restore.out.ends_with("written and verified\n")) << restore.out;
    EXPECT_EQ(Writes(printer), RestoreWrites(link.name));
    EXPECT_EQ(printer.core.state().banks, kSavedBanks);
    EXPECT_EQ(printer.core.state().codePage, 17);

    printer.core.ClearRecords();
    const CliRun again = RunCliOver("restore", link, {QString::fromStdString(file.string())});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "already matches\n");
    EXPECT_EQ(Writes(printer), std::vector<std::string>{}) << "a printer that matches gets no write";
  }
}

TEST(CliSettings, AFileOfAnotherModelIsRefusedWithNothingWritten) {
  SimPrinter other("KR-5400");
  CliLinks links;
  const auto file = links.File("kr5400.json");
  ASSERT_EQ(RunCliOver("backup", links.Tcp(other), {"-o", QString::fromStdString(file.string())}).status, 0);

  for (const LinkCase& c : {EveryLink()[0], EveryLink()[2]}) {
    SCOPED_TRACE(c.name);
    SimPrinter printer("KR-4500");
    const CliRun run = RunCliOver("restore", c.make(links, printer), {QString::fromStdString(file.string())});
    EXPECT_EQ(run.status, 4);
    EXPECT_TRUE(Has(run.err, "\"KR-5400\"") && Has(run.err, "\"KR-4500")) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Writes(printer), std::vector<std::string>{});
  }
}

TEST(CliSettings, APrinterThatDropsBankWritesFailsTheVerifyNamingTheSwitches) {
  for (const LinkCase& c : {EveryLink()[0], EveryLink()[2]}) {
    SCOPED_TRACE(c.name);
    ChangedSinceBackup rig(c);
    sim::Faults faults;
    faults.ignoreBankWrites = true;
    rig.printer.core.SetFaults(faults);

    const CliRun run = RunCliOver("restore", rig.link, {rig.FileArg()});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_TRUE(Has(run.err, "did not take")) << run.err;
    EXPECT_TRUE(Has(run.err, "SW1-1  OFF -> ON")) << run.err;
    EXPECT_TRUE(Has(run.err, "SW3-1  OFF -> ON")) << run.err;
    EXPECT_FALSE(Has(run.err, "Code Page")) << "the code page was taken: " << run.err;
    EXPECT_EQ(rig.printer.core.state().codePage, 17);
  }
}

TEST(CliSettings, ACloneReadsBackLikeItsOriginal) {
  const std::vector<LinkCase> targets = {EveryLink()[2], EveryLink()[3]};
  for (const LinkCase& c : targets) {
    SCOPED_TRACE(c.name);
    SimPrinter original("KR-4500");
    original.core.SetState(SavedState());
    SimPrinter clone("KR-4500");
    CliLinks links;
    const CliLink from = links.Tcp(original);
    const CliLink to = c.make(links, clone);
    const auto file = links.File("original.json");
    ASSERT_EQ(RunCliOver("backup", from, {"-o", QString::fromStdString(file.string())}).status, 0);
    const CliRun restore = RunCliOver("restore", to, {QString::fromStdString(file.string())});
    EXPECT_EQ(restore.status, 0) << restore.err;

    const auto originalBack = links.File("original-back.json"), cloneBack = links.File("clone-back.json");
    ASSERT_EQ(RunCliOver("backup", from, {"-o", QString::fromStdString(originalBack.string())}).status, 0);
    ASSERT_EQ(RunCliOver("backup", to, {"-o", QString::fromStdString(cloneBack.string())}).status, 0);
    const settings::PrinterSettings a = ParseFile(originalBack), b = ParseFile(cloneBack);
    EXPECT_EQ(a.banks, b.banks);
    EXPECT_EQ(a.language.codePage, b.language.codePage);
    EXPECT_EQ(a.language.characterSet, b.language.characterSet);
    EXPECT_EQ(a.language.new8x16Font, b.language.new8x16Font);
  }
}

TEST(CliSettings, APrinterLostDuringARestoreEndsWithStatusOneAndWhatWasSent) {
  // Once the write has begun, the printer goes away (TCP) or falls silent (COM7).
  const struct {
    LinkCase link;
    std::function<void(SimPrinter&)> lose;
  } cases[] = {
      {EveryLink()[0], [](SimPrinter& p) { p.tcp.reset(); }},
      {EveryLink()[2],
       [](SimPrinter& p) {
         sim::Faults silent;
         silent.replyDelay = 10min;
         p.core.SetFaults(silent);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link.name);
    ChangedSinceBackup rig(c.link);
    QStringList args{"restore"};
    args << rig.link.args << rig.FileArg() << "--pace-scale" << QString::number(rig.link.scale);
    const CliRun run = RunCli(args, std::chrono::seconds(60), {}, [&](QProcess&) {
      ASSERT_TRUE(rig.printer.core.WaitForFrames(
          [](const auto& frames) {
            return std::any_of(frames.begin(), frames.end(),
                               [](const sim::ReceivedFrame& f) { return f.kind == protocol::FrameKind::Unlock; });
          },
          20s));
      c.lose(rig.printer);
    });
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_FALSE(Has(run.out, "verified")) << run.out;
    EXPECT_TRUE(Has(run.err, "frames sent: unlock") || Has(run.err, "could not be read back") ||
                Has(run.err, "the read-back got no value"))
        << run.err;
  }
}

TEST(CliSettings, AFileThatCannotBeReadOrWrittenGivesStatusTwo) {
  SimPrinter printer("KR-4500");
  CliLinks links;
  const CliLink link = links.Tcp(printer);
  const auto notJson = links.File("text.json");
  std::ofstream(notJson) << "hello\n";
  const struct {
    const char* what;
    const char* command;
    QStringList args;
    const char* says;
  } cases[] = {
      {"backup into a missing folder", "backup", {"-o", QString::fromStdString(links.File("none/x.json").string())},
       "none/x.json"},
      {"backup below a file", "backup", {"-o", QString::fromStdString((notJson / "x.json").string())},
       "text.json/x.json"},
      {"restore of a missing file", "restore", {QString::fromStdString(links.File("none.json").string())},
       "none.json"},
      {"restore of a text that is not a settings file", "restore", {QString::fromStdString(notJson.string())},
       "text.json"},
  };
  for (const auto& c : cases) {
    printer.core.ClearRecords();
    const CliRun run = RunCliOver(c.command, link, c.args);
    EXPECT_EQ(run.status, 2) << c.what << ": " << run.err;
    EXPECT_TRUE(Has(run.err, c.says)) << c.what << ": " << run.err;
    EXPECT_EQ(Writes(printer), std::vector<std::string>{}) << c.what;
  }
}

TEST(CliSettings, WriteChangesWhatWasAskedAndRefusesABankItDidNotRead) {
  SimPrinter printer("KR-4500");
  printer.core.SetState(SavedState());
  CliLinks links;
  const CliLink link = links.Tcp(printer);

  const CliRun write = RunCliOver("write", link, {"--set", "SW3-1=OFF", "--set", "SW3-8=OFF", "--code-page", "36"});
  EXPECT_EQ(write.status, 0) << write.err;
  EXPECT_TRUE(Has(write.out, "SW3-1  ON -> OFF  ")) << write.out;
  EXPECT_TRUE(Has(write.out, "Code Page  17 -> 36\n")) << write.out;
  sim::PrinterState expected = SavedState();
  expected.banks[2] = 0x3C | 0x01 | 0x80;
  EXPECT_EQ(printer.core.state().banks, expected.banks);
  EXPECT_EQ(printer.core.state().codePage, 36);
  EXPECT_EQ(printer.core.state().characterSet, 13) << "choosing a code page leaves the character set";

  sim::Faults faults;
  faults.perQuery[sim::BankQuery(5)] = {sim::Misbehaviour::Silent};
  printer.core.SetFaults(faults);
  printer.core.ClearRecords();
  const CliRun refused = RunCliOver("write", link, {"--set", "SW5-1=OFF"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(Has(refused.err, "SW5 was not read")) << refused.err;
  EXPECT_EQ(Writes(printer), std::vector<std::string>{});
}

// A settings file of `model` holding `settings` as text, with `edit` applied
// to the text.
std::filesystem::path FileOf(const CliLinks& links, const char* name, const settings::PrinterSettings& settings,
                             const std::function<std::string(std::string)>& edit = {}) {
  const auto path = links.File(name);
  const std::string text = settings::FormatSettingsFile(settings);
  std::ofstream(path, std::ios::binary) << (edit ? edit(text) : text);
  return path;
}

settings::PrinterSettings Saved(const std::string& model, int kind) {
  settings::PrinterSettings saved;
  saved.model = model;
  saved.modelKind = kind;
  for (std::size_t bank = 0; bank < 6; ++bank) saved.banks[bank] = kSavedBanks[bank];
  saved.language = {17, 13, true};
  return saved;
}

// Before the closing brace of the document.
std::string WithKey(std::string text, const std::string& key) {
  return text.insert(text.rfind('}'), ", " + key);
}

// Refused where the file is read, before anything reaches a printer: a
// nesting deep enough to crash a recursive reader (also under a key the
// reader ignores), bytes after a NUL past the document, and language values
// the window's lists do not have (the write would leave them out and blame
// the printer).
TEST(CliSettings, FilesRefusedWhereTheyAreReadGiveStatusTwoAndSendNothing) {
  SimPrinter printer("KR-4500");
  printer.core.SetState(ChangedState());
  CliLinks links;
  const CliLink link = links.Tcp(printer);
  const settings::PrinterSettings saved = Saved("KR-4500", catalog::MODEL_KR4500);
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  settings::PrinterSettings page = saved, set = saved;
  page.language.codePage = 99;
  set.language.characterSet = 14;
  const struct {
    std::filesystem::path file;
    const char* says;
  } cases[] = {
      {FileOf(links, "deep.json", saved, [&](std::string t) { return WithKey(t, "\"later\": " + deep); }),
       "nested deeper than 16 levels"},
      // A value the refusal message would quote.
      {FileOf(links, "deep-model.json", saved,
              [&](std::string t) { return t.replace(t.find("\"KR-4500\""), 9, deep); }),
       "nested deeper than 16 levels"},
      {FileOf(links, "nul.json", saved, [](std::string t) { return t + std::string("\0{}garbage", 10); }),
       "a NUL byte at offset"},
      {FileOf(links, "page.json", page), "code page 99 is not in the code page list"},
      {FileOf(links, "set.json", set), "international character set 14 is not in the character set list"},
  };
  const auto good = FileOf(links, "good.json", saved);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.filename().string());
    printer.core.ClearRecords();
    const CliRun restore = RunCliOver("restore", link, {QString::fromStdString(c.file.string())});
    EXPECT_EQ(restore.status, 2) << restore.err;
    EXPECT_TRUE(Has(restore.err, c.file.filename().string()) && Has(restore.err, c.says)) << restore.err;
    EXPECT_TRUE(printer.core.frames().empty()) << "nothing is sent for a refused file";

    for (const QStringList& files : {QStringList{QString::fromStdString(c.file.string()),
                                                 QString::fromStdString(good.string())},
                                     QStringList{QString::fromStdString(good.string()),
                                                 QString::fromStdString(c.file.string())}}) {
      const CliRun diff = RunCli(QStringList{"diff"} << files);
      EXPECT_EQ(diff.status, 2) << diff.err;
      EXPECT_TRUE(Has(diff.err, c.says)) << diff.err;
    }
  }
}

// A file may give SW6 for a model that has none: nothing to write, and a
// printer whose other values match already matches.
TEST(CliSettings, ABank6ValueForAModelWithoutBank6IsIgnoredWithANote) {
  for (const LinkCase& c : {EveryLink()[0], EveryLink()[2]}) {
    SCOPED_TRACE(c.name);
    SimPrinter printer("KR-5400");
    printer.core.SetState(SavedState("KR-5400"));
    CliLinks links;
    const CliLink link = c.make(links, printer);
    const auto file = FileOf(links, "with-sw6.json", Saved("KR-5400", catalog::MODEL_KR5400));
    printer.core.ClearRecords();
    const CliRun run = RunCliOver("restore", link, {QString::fromStdString(file.string())});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "already matches\n");
    EXPECT_TRUE(Has(run.err, "SW6") && Has(run.err, "ignored")) << run.err;
    EXPECT_EQ(Writes(printer), std::vector<std::string>{});
  }
}

// backup -o through a symbolic link: the file it points at is replaced, the
// link stays.
TEST(CliSettings, BackupThroughASymbolicLinkWritesItsTarget) {
  SimPrinter printer("KR-4500");
  printer.core.SetState(SavedState());
  CliLinks links;
  std::filesystem::create_directory(links.File("kept"));
  const auto target = links.File("kept") / "printer.json";
  std::ofstream(target) << "old\n";
  std::filesystem::create_symlink(target, links.File("link.json"));
  const CliRun run = RunCliOver("backup", links.Tcp(printer), {"-o", QString::fromStdString(links.File("link.json").string())});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(links.File("link.json")));
  EXPECT_EQ(ParseFile(target).banks[2], kSavedBanks[2]);
}

// A value the printer did not tell is said to be so, not shown as -1 or ON.
TEST(CliSettings, WriteShowsAValueThePrinterDidNotTellAsNotReported) {
  const struct {
    std::uint8_t silent;
    QStringList args;
    const char* line;
  } cases[] = {
      {protocol::info::kCodePage, {"--code-page", "17"}, "Code Page  (not reported) -> 17\n"},
      {protocol::info::kNew8x16Font, {"--new-8x16-font", "on"}, "New 8x16 Font  (not reported) -> ON\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    SimPrinter printer("KR-4500");
    sim::Faults faults;
    faults.perQuery[sim::InfoQuery(c.silent)] = {sim::Misbehaviour::Silent};
    printer.core.SetFaults(faults);
    CliLinks links;
    const CliRun run = RunCliOver("write", links.Tcp(printer), c.args);
    EXPECT_TRUE(Has(run.out, c.line)) << run.out;
  }
}

TEST(CliSettings, WriteOfSw6OnAModelWithoutBank6SaysTheModelHasNone) {
  SimPrinter printer("KR-5400");
  CliLinks links;
  const CliRun run = RunCliOver("write", links.Tcp(printer), {"--set", "SW6-1=OFF"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err, "\"KR-5400\" has no sixth bank")) << run.err;
  EXPECT_FALSE(Has(run.err, "was not read")) << run.err;
  EXPECT_EQ(Writes(printer), std::vector<std::string>{});
}

// One line, two printers: the first is read, and another takes the line (a
// new DHCP lease, a swapped cable) once `switchWhen` holds for what the first
// one took.
struct SwappedPrinters {
  SwappedPrinters(const char* linkName, const sim::PrinterState& second,
                  std::function<bool(const std::vector<sim::ReceivedFrame>&)> switchWhen)
      : other(second.modelName) {
    first.core.SetState(ChangedState());
    other.core.SetState(second);
    const std::string name = linkName;
    peer.emplace(first.core, name == "TCP/IP" ? ScriptedPeer::Line::Tcp : ScriptedPeer::Line::Serial,
                 ScriptedPeer::Script{.switchTo = &other.core, .switchWhen = std::move(switchWhen)});
    if (name == "TCP/IP") {
      link = {name, {"TCP/IP", "--host", "127.0.0.1", "--port", QString::number(peer->TcpPort())}};
    } else if (name == "USB") {
      usb.AddPrinter(links::kUsbVendorId, "0306", peer->SlavePath());
      link = {name,
              {"USB", "--model", "KR4500", "--sysfs-root", QString::fromStdString(usb.sysfsRoot().string()),
               "--device-folder", QString::fromStdString(usb.deviceFolder().string())}};
    } else {
      std::filesystem::create_symlink(peer->SlavePath(), links.PortMap() / name);
      link = {name, {QString::fromStdString(name), "--port-map-folder", QString::fromStdString(links.PortMap().string())},
              name == "COM2" ? kSerialTestScale : kTestScale};
    }
  }
  CliRun Restore() {
    return RunCliOver("restore", link, {QString::fromStdString(FileOf(links, "saved.json", Saved("KR-4500", catalog::MODEL_KR4500)).string())});
  }

  SimPrinter first{"KR-4500"};
  SimPrinter other;
  CliLinks links;
  sim::FakeUsbTree usb;
  std::optional<ScriptedPeer> peer;
  CliLink link;
};

std::size_t Count(const std::vector<sim::ReceivedFrame>& frames, protocol::FrameKind kind) {
  return static_cast<std::size_t>(
      std::count_if(frames.begin(), frames.end(), [kind](const sim::ReceivedFrame& f) { return f.kind == kind; }));
}

// The read-back is of another printer, of another model or with another
// serial number, whose values happen to match: nothing was verified.
TEST(CliSettings, AReadBackOfAnotherPrinterFailsNamingBoth) {
  sim::PrinterState otherModel = SavedState("KR-6000");
  otherModel.serialNumber = SavedState().serialNumber;
  sim::PrinterState otherSerial = SavedState();
  otherSerial.serialNumber = "B9999999";
  const struct {
    sim::PrinterState second;
    std::vector<std::string> named;
  } cases[] = {
      {otherModel, {"\"KR-6000\"", "\"KR-4500"}},
      {otherSerial, {"\"B9999999\"", "\"" + SavedState().serialNumber + "\""}},
  };
  for (const char* linkName : {"TCP/IP", "COM2", "COM7", "USB"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(linkName) + " to " + c.named[0]);
      // The other printer takes the line once the write's last lock is in:
      // over TCP banks 4 and 1 are written again after the write, each
      // between an unlock and a lock.
      const std::size_t locks = std::string(linkName) == "TCP/IP" ? 3 : 1;
      SwappedPrinters printers(linkName, c.second,
                               [locks](const auto& frames) { return Count(frames, protocol::FrameKind::Lock) >= locks; });
      const CliRun run = printers.Restore();
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_FALSE(Has(run.out, "verified")) << run.out;
      for (const std::string& name : c.named) EXPECT_TRUE(Has(run.err, name)) << name << " in " << run.err;
      EXPECT_EQ(Count(printers.other.core.frames(), protocol::FrameKind::Unlock), 0u);
    }
  }
}

// Another printer takes the line between the read and the write: the model
// name asked right before the unlock tells, and nothing is written to
// either printer.
TEST(CliSettings, AnotherModelOnTheLineBeforeTheUnlockGetsNothing) {
  for (const char* linkName : {"TCP/IP", "COM2", "COM7", "USB"}) {
    SCOPED_TRACE(linkName);
    // How many frames a read of this printer over this link takes.
    std::size_t readFrames = 0;
    {
      SwappedPrinters dryRun(linkName, SavedState("KR-5400"), [](const auto&) { return false; });
      const CliRun run = RunCliOver("restore", dryRun.link,
                                    {QString::fromStdString(FileOf(dryRun.links, "saved.json", Saved("KR-4500", catalog::MODEL_KR4500)).string()),
                                     "--dry-run"});
      ASSERT_EQ(run.status, 0) << run.err;
      readFrames = dryRun.first.core.frames().size();
    }
    SwappedPrinters printers(linkName, SavedState("KR-5400"),
                             [readFrames](const auto& frames) { return frames.size() >= readFrames; });
    const CliRun run = printers.Restore();
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(Has(run.err, "\"KR-5400\"") && Has(run.err, "\"KR-4500\"")) << run.err;
    EXPECT_TRUE(Has(run.err, "nothing was written")) << run.err;
    EXPECT_EQ(Writes(printers.other), std::vector<std::string>{});
    EXPECT_EQ(Writes(printers.first), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace flowtest

namespace flowtest {
namespace {

TEST(CliSettings, ADryRunEndsAsTheWriteWouldBeforeItsFirstFrame) {
  // The printer does not tell its code page: a write would have to send one.
  SimPrinter printer("KR-4500");
  sim::Faults faults;
  faults.perQuery[sim::InfoQuery(protocol::info::kCodePage)] = {sim::Misbehaviour::Silent};
  printer.core.SetFaults(faults);
  CliLinks links;
  const CliLink link = links.Tcp(printer);
  const CliRun dry = RunCliOver("write", link, {"--set", "SW1-1=OFF", "--dry-run"});
  const CliRun real = RunCliOver("write", link, {"--set", "SW1-1=OFF"});
  EXPECT_EQ(real.status, 1) << real.err;
  EXPECT_TRUE(Has(real.err, "would send one nobody asked for")) << real.err;
  EXPECT_EQ(dry.status, real.status) << dry.err;
  ASSERT_FALSE(Lines(dry.err).empty());
  EXPECT_EQ(Lines(dry.err).back(), Lines(real.err).back());
  EXPECT_TRUE(Writes(printer).empty());
}

}  // namespace
}  // namespace flowtest
