// Save Settings and Load Settings through the offscreen main window against
// the simulated printer: a file loaded after a read shows in the window, and
// only Write Settings sends it.
#include <gtest/gtest.h>

#include <QAction>
#include <QTabBar>
#include <fstream>
#include <optional>

#include "app/settings_file_chooser.h"
#include "settings/settings_file.h"
#include "settings/settings_io.h"
#include "tests/e2e/window_rig.h"

namespace flowtest {
namespace {

namespace fs = std::filesystem;
using settings::PrinterSettings;

// The file dialogs: hands out the path the test set, and counts the asks.
class FixedChooser : public app::SettingsFileChooser {
 public:
  explicit FixedChooser(std::optional<fs::path>& path, int& asked) : path_(path), asked_(asked) {}
  std::optional<fs::path> SavePath(QWidget*, const std::string&) override { return Ask(); }
  std::optional<fs::path> LoadPath(QWidget*) override { return Ask(); }

 private:
  std::optional<fs::path> Ask() {
    ++asked_;
    return path_;
  }
  std::optional<fs::path>& path_;
  int& asked_;
};

class WindowSettingsFile : public ::testing::Test {
 protected:
  void Start(SimPrinter& printer) {
    rig.Start();
    rig.form->SetSettingsFileChooser(std::make_unique<FixedChooser>(chosen, asked));
    rig.UseTcp(printer);
  }
  QAction* Action(const char* name) { return rig.form->findChild<QAction*>(QString::fromLatin1(name)); }
  void Save(const fs::path& path) {
    chosen = path;
    Action("ACT_SaveSettings")->trigger();
  }
  void Load(const fs::path& path) {
    chosen = path;
    Action("ACT_LoadSettings")->trigger();
  }
  fs::path File(const PrinterSettings& settings, const char* name = "wanted.json") {
    const fs::path path = rig.Dir() / name;
    settings::WriteFileAtomically(path, settings::FormatSettingsFile(settings));
    return path;
  }
  // The file a read of `printer`'s model would save, with nothing known.
  static PrinterSettings For(const std::string& model, int kind) {
    PrinterSettings s;
    s.model = model;
    s.modelKind = kind;
    return s;
  }
  catalog::SwitchStates Switches() { return rig.form->SwitchStates(); }
  std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    for (int bank = 1; bank <= 6; ++bank)
      for (int sw = 1; sw <= 8; ++sw) labels.push_back(rig.Label(bank, sw));
    return labels;
  }
  bool WriteFramesReceived(const SimPrinter& printer) {
    return printer.CountFrames(protocol::MakeUnlock()) > 0;
  }

  WindowRig rig;
  std::optional<fs::path> chosen;
  int asked = 0;
};

TEST_F(WindowSettingsFile, SaveKeepsWhatTheWindowShowsUnwrittenClicksIncluded) {
  SimPrinter printer("KR-5400");
  Start(printer);
  EXPECT_FALSE(Action("ACT_SaveSettings")->isEnabled());
  ASSERT_TRUE(rig.Read());
  const auto& c = rig.C();
  c.RBG_SW[2][0]->SetItemIndex(1);  // SW3-1 OFF, not written
  c.CMB_SelectCodePage->setCurrentIndex(6);  // "17 - Cyrillic"
  emit c.CMB_SelectCodePage->activated(6);
  c.CMB_SelectNew18x16Font->setCurrentIndex(0);  // "ON"

  Save(rig.Dir() / "kept.json");
  EXPECT_TRUE(rig.BoxTexts().empty());
  const PrinterSettings saved = settings::ParseSettingsFile(settings::ReadSettingsText(rig.Dir() / "kept.json"));
  const sim::PrinterState printed = printer.core.state();
  EXPECT_EQ(saved.model, "KR-5400");
  EXPECT_EQ(saved.modelKind, 3);
  for (int bank = 1; bank <= 6; ++bank) {
    EXPECT_EQ(saved.banks[bank - 1], printed.banks[bank - 1] | (bank == 3 ? 1 : 0)) << bank;
  }
  EXPECT_EQ(saved.language.codePage, 17);
  EXPECT_EQ(saved.language.characterSet, 0);  // the code page choice selects U.S.A.
  EXPECT_EQ(saved.language.new8x16Font, true);
  ASSERT_EQ(saved.information.size(), 12u);
  EXPECT_EQ(saved.information[0], (std::pair<std::string, std::string>{"Firmware Revision", "KR5400 V2.11"}));
  EXPECT_EQ(saved.information[6].first, "Failed Paper Cut");
  EXPECT_EQ(saved.information[11], (std::pair<std::string, std::string>{"New 8x16 Font", "OFF"}));
  EXPECT_FALSE(saved.savedAt.empty());
  EXPECT_FALSE(WriteFramesReceived(printer));
}

TEST_F(WindowSettingsFile, LoadedSwitchesSetTheDensityBoxAsAReadOfThemWould) {
  SimPrinter printer("KR-5400");  // its density comes from SW3-5 to SW3-8 when a read ends
  Start(printer);
  ASSERT_TRUE(rig.Read());
  const auto& c = rig.C();
  const QString densityBefore = c.TXT_LanInfoPrintDensity->text();
  PrinterSettings wanted = For("KR-5400", 3);
  wanted.banks[2] = printer.core.state().banks[2] ^ 0x30;  // SW3-5 and SW3-6 flipped
  c.BTN_Exit->setFocus();
  Load(File(wanted));
  ASSERT_TRUE(rig.BoxTexts().empty());
  // The keyboard leaves Exit: on the information tab, for the tab bar.
  EXPECT_EQ(rig.form->focusWidget(), c.PAGE_Main->tabBar());
  const QString densityLoaded = c.TXT_LanInfoPrintDensity->text();
  EXPECT_NE(densityLoaded, densityBefore);
  // A write and a new read show the same.
  rig.Click(c.BTN_WriteSW);
  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(printer.core.state().banks[2], *wanted.banks[2]);
  EXPECT_EQ(c.TXT_LanInfoPrintDensity->text(), densityLoaded);
}

TEST_F(WindowSettingsFile, LoadShowsTheFileAsClickedAndOnlyWriteSendsIt) {
  SimPrinter printer("KR-4500");  // its print density setting fills the density box
  Start(printer);
  ASSERT_TRUE(rig.Read());
  const auto& c = rig.C();
  const std::string densityBefore = c.TXT_LanInfoPrintDensity->text().toStdString();
  PrinterSettings wanted = For("KR-4500", 21);
  const sim::PrinterState before = printer.core.state();
  wanted.banks = {before.banks[0] ^ 0x81, std::nullopt, before.banks[2] ^ 0x70, before.banks[3], std::nullopt,
                  before.banks[5] ^ 0x04};
  wanted.language = {17, 15, true};
  printer.core.ClearRecords();

  Load(File(wanted));
  EXPECT_TRUE(rig.BoxTexts().empty());
  EXPECT_EQ(rig.Switch(1, 1), before.banks[0] & 1 ? 0 : 1);
  EXPECT_EQ(rig.Switch(1, 8), before.banks[0] & 0x80 ? 0 : 1);
  EXPECT_EQ(rig.Switch(3, 5), before.banks[2] & 0x10 ? 0 : 1);
  EXPECT_EQ(rig.Switch(6, 3), before.banks[5] & 0x04 ? 0 : 1);
  EXPECT_NE(c.TXT_LanInfoPrintDensity->text().toStdString(), densityBefore);
  EXPECT_EQ(c.CMB_SelectCodePage->currentText(), "17 - Cyrillic");
  EXPECT_EQ(c.CMB_CodePageName->currentText(), "Cyrillic");
  EXPECT_EQ(c.CMB_InternationalCharSet->currentText(), "15- Ex-Yugoslavia");
  EXPECT_EQ(c.CMB_SelectNew18x16Font->currentText(), "ON");
  EXPECT_TRUE(c.BTN_WriteSW->isEnabled());
  EXPECT_FALSE(WriteFramesReceived(printer));  // nothing until Write Settings
  const std::vector<std::string> labelsLoaded = Labels();
  const QString densityLoaded = c.TXT_LanInfoPrintDensity->text();

  rig.Click(c.BTN_WriteSW);
  ASSERT_TRUE(rig.WaitIdle());
  const sim::PrinterState written = printer.core.state();
  for (int bank = 1; bank <= 6; ++bank)
    EXPECT_EQ(written.banks[bank - 1], wanted.banks[bank - 1].value_or(before.banks[bank - 1])) << bank;
  EXPECT_EQ(written.codePage, 17);
  EXPECT_EQ(written.codePageName, "Cyrillic");
  EXPECT_EQ(written.characterSet, 15);
  EXPECT_TRUE(written.new8x16Font);

  // A new read of the printer shows what the loaded file showed.
  ASSERT_TRUE(rig.Read());
  EXPECT_EQ(Labels(), labelsLoaded);
  EXPECT_EQ(c.TXT_LanInfoPrintDensity->text(), densityLoaded);
}

TEST_F(WindowSettingsFile, SavedFileLoadsBackUnchanged) {
  SimPrinter printer("KR-5400");
  Start(printer);
  ASSERT_TRUE(rig.Read());
  Save(rig.Dir() / "same.json");
  const auto switches = Switches();
  const auto labels = Labels();
  printer.core.ClearRecords();
  Load(rig.Dir() / "same.json");
  EXPECT_TRUE(rig.BoxTexts().empty());
  EXPECT_EQ(Switches(), switches);
  EXPECT_EQ(Labels(), labels);
  EXPECT_FALSE(WriteFramesReceived(printer));
}

TEST_F(WindowSettingsFile, RefusedFileNamesTheFaultAndChangesNothing) {
  SimPrinter printer("KR-5400");
  Start(printer);
  ASSERT_TRUE(rig.Read());
  PrinterSettings otherModel = For("KR-6000", 4);
  otherModel.banks = {255, 255, 255, 255, 255, 255};
  PrinterSettings unknownCodePage = For("KR-5400", 3);
  unknownCodePage.language.codePage = 250;
  PrinterSettings unknownCharSet = For("KR-5400", 3);
  unknownCharSet.language.characterSet = 14;
  { std::ofstream(rig.Dir() / "bank.json") << R"({"format": "swutil-settings", "version": 1, "model": "KR-5400",
      "modelKind": 3, "banks": [0, 0, 256, 0, 0, 0],
      "language": {"codePage": null, "characterSet": null, "new8x16Font": null}})"; }
  { std::ofstream(rig.Dir() / "text.json") << "Model KR-5400\n"; }
  // Deep enough to overflow the stack of a reader that builds it.
  { std::ofstream(rig.Dir() / "deep.json") << std::string(100000, '[') + std::string(100000, ']'); }
  struct Case {
    fs::path path;
    std::vector<std::string> named;  // each in the box's text
  };
  const Case cases[] = {
      {File(otherModel, "other.json"), {"\"KR-6000\" (model kind 4)", "\"KR-5400\" (model kind 3)"}},
      {File(unknownCodePage, "page.json"), {"code page 250"}},
      {File(unknownCharSet, "set.json"), {"character set 14"}},
      {rig.Dir() / "bank.json", {"bank.json", "bank SW3 is 256, outside 0 to 255"}},
      {rig.Dir() / "text.json", {"text.json", "not JSON"}},
      {rig.Dir() / "deep.json", {"deep.json", "nested deeper than 16 levels"}},
      {rig.Dir() / "missing.json", {"missing.json", "No such file or directory"}},
      {rig.Dir(), {"not a regular file"}},
  };
  const auto switches = Switches();
  const auto labels = Labels();
  const QString codePage = rig.C().CMB_SelectCodePage->currentText();
  printer.core.ClearRecords();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const std::size_t boxes = rig.BoxTexts().size();
    Load(c.path);
    ASSERT_EQ(rig.BoxTexts().size(), boxes + 1);
    const std::string text = rig.BoxTexts().back();
    EXPECT_EQ(rig.messages.Boxes().back().icon, links::MessageBox::Icon::Warning);
    for (const std::string& named : c.named) EXPECT_NE(text.find(named), std::string::npos) << text;
    EXPECT_EQ(Switches(), switches);
    EXPECT_EQ(Labels(), labels);
    EXPECT_EQ(rig.C().CMB_SelectCodePage->currentText(), codePage);
  }
  EXPECT_TRUE(printer.Frames().empty());
}

TEST_F(WindowSettingsFile, BankTheReadDidNotGetIsNeitherLoadedNorWritten) {
  SimPrinter printer("KR-5400");
  sim::Faults faults;
  faults.perQuery[sim::BankQuery(4)] = {sim::Misbehaviour::Silent};
  printer.core.SetFaults(faults);
  Start(printer);
  ASSERT_TRUE(rig.Read());
  const sim::PrinterState before = printer.core.state();
  const auto switches = Switches();

  // Saved, the bank is unknown rather than the all-OFF the window shows.
  Save(rig.Dir() / "read.json");
  EXPECT_EQ(settings::ParseSettingsFile(settings::ReadSettingsText(rig.Dir() / "read.json")).banks[3], std::nullopt);

  PrinterSettings wanted = For("KR-5400", 3);
  wanted.banks = {std::nullopt, std::nullopt, before.banks[2] ^ 1, 0, std::nullopt, std::nullopt};
  Load(File(wanted));
  ASSERT_EQ(rig.BoxTexts().size(), 1u);
  EXPECT_NE(rig.BoxTexts()[0].find("SW4"), std::string::npos) << rig.BoxTexts()[0];
  for (int sw = 1; sw <= 8; ++sw) EXPECT_EQ(rig.Switch(4, sw), switches[catalog::SwitchIndex(4, sw)]) << sw;
  EXPECT_NE(rig.Switch(3, 1), switches[catalog::SwitchIndex(3, 1)]);

  rig.Click(rig.C().BTN_WriteSW);
  ASSERT_TRUE(rig.WaitIdle());
  EXPECT_EQ(printer.core.state().banks[2], before.banks[2] ^ 1);
  EXPECT_EQ(printer.core.state().banks[3], before.banks[3]);
}

TEST_F(WindowSettingsFile, ActionsNeedAReadAndLoadingAWriteNotYetReadBack) {
  SimPrinter printer("KR-5400");
  Start(printer);
  QAction* save = Action("ACT_SaveSettings");
  QAction* load = Action("ACT_LoadSettings");
  // Offered by shortcut and in the window's context menu.
  EXPECT_EQ(save->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
  EXPECT_EQ(load->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
  EXPECT_EQ(save->text(), "&Save Settings...");
  EXPECT_EQ(load->text(), "&Load Settings...");
  EXPECT_EQ(rig.form->contextMenuPolicy(), Qt::ActionsContextMenu);
  EXPECT_TRUE(rig.form->actions().contains(save));
  EXPECT_TRUE(rig.form->actions().contains(load));

  const fs::path file = rig.Dir() / "kept.json";
  Save(file);
  Load(file);
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(fs::exists(file));

  ASSERT_TRUE(rig.Read());
  EXPECT_TRUE(save->isEnabled());
  EXPECT_TRUE(load->isEnabled());
  Save(file);
  EXPECT_EQ(asked, 1);
  // The keys reach the actions.
  rig.form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(rig.form.get()));
  QTest::keyClick(rig.form.get(), Qt::Key_S, Qt::ControlModifier);
  QTest::keyClick(rig.form.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(asked, 3);

  // After a write the read's values are stale: saving stays, loading waits
  // for the next read.
  rig.Click(rig.C().BTN_WriteSW);
  ASSERT_TRUE(rig.WaitIdle());
  EXPECT_TRUE(save->isEnabled());
  EXPECT_FALSE(load->isEnabled());
  ASSERT_TRUE(rig.Read());
  EXPECT_TRUE(load->isEnabled());

  // A cancelled dialog does nothing.
  chosen.reset();
  const std::size_t boxes = rig.BoxTexts().size();
  load->trigger();
  save->trigger();
  EXPECT_EQ(rig.BoxTexts().size(), boxes);
}

TEST_F(WindowSettingsFile, SaveThatFailsSaysWhy) {
  SimPrinter printer("KR-5400");
  Start(printer);
  ASSERT_TRUE(rig.Read());
  Save(rig.Dir() / "no" / "such" / "folder.json");
  ASSERT_EQ(rig.BoxTexts().size(), 1u);
  EXPECT_NE(rig.BoxTexts()[0].find("folder.json"), std::string::npos) << rig.BoxTexts()[0];
  EXPECT_NE(rig.BoxTexts()[0].find("No such file or directory"), std::string::npos) << rig.BoxTexts()[0];
}

}  // namespace
}  // namespace flowtest
