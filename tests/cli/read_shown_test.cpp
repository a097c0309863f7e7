// What the command-line tool works out from a reading applies the catalog as
// the window does: after the same reads, every label, box and list shows the
// same text.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <iostream>
#include <memory>
#include <optional>

#include <string>
#include <vector>

#include "cli/flow_front_end.h"
#include "cli/read_shown.h"
#include "app/form2.h"
#include "app/radio_group.h"
#include "catalog/caption_display.h"
#include "links/pacing.h"
#include "links/platform_sinks.h"

namespace {

class NoBoxes : public links::MessageSink {
 public:
  void Show(const links::MessageBox&) override {}
};

class NoTrace : public links::TraceSink {
 public:
  void Write(std::string_view) override {}
};

QString Shown(const std::string& stored) { return QString::fromUtf8(catalog::CaptionDisplayText(stored)); }

protocol::BankSwitches StatesOf(int value) {
  protocol::BankSwitches states{};
  for (int k = 0; k < 8; ++k) states[static_cast<std::size_t>(k)] = (value >> k) & 1 ? catalog::kStateOff : catalog::kStateOn;
  return states;
}

class ReadShownAgainstWindow : public ::testing::Test {
 protected:
  // One read's end in the window: the boxes emptied, the banks set (a
  // missing value leaves the bank's switches as they were), then the
  // captions of `kind` loaded.
  void WindowRead(catalog::ModelKind kind, const cli::BankValues& banks) {
    form_.State().ModelKind = kind;
    form_.Components().TXT_LanInfoPrintDensity->clear();
    form_.Components().TXT_LanInfoThai1n3Pass->clear();
    for (int bank = 1; bank <= 6; ++bank) {
      const std::optional<int> value = banks[static_cast<std::size_t>(bank - 1)];
      if (!value) continue;
      const protocol::BankSwitches states = StatesOf(*value);
      for (int sw = 1; sw <= 8; ++sw) {
        form_.Components().RBG_SW[bank - 1][sw - 1]->SetItemIndex(states[static_cast<std::size_t>(sw - 1)]);
      }
    }
    form_.LoadSwitchCaptions();
  }

  void ExpectSameSwitchPanel(const cli::SwitchPanel& panel, const std::string& what) {
    const app::FormComponents& c = form_.Components();
    for (int index = 0; index < catalog::kSwitchCount; ++index) {
      const int bank = catalog::BankOf(index), sw = catalog::SwitchOf(index);
      EXPECT_EQ(Shown(panel.labels[static_cast<std::size_t>(index)]), c.TXT_SWinfo[bank - 1][sw - 1]->text())
          << what << " " << catalog::SwitchName(index);
      EXPECT_EQ(panel.switches[static_cast<std::size_t>(index)], c.RBG_SW[bank - 1][sw - 1]->ItemIndex());
    }
    EXPECT_EQ(Shown(panel.printDensity), c.TXT_LanInfoPrintDensity->text()) << what;
    EXPECT_EQ(Shown(panel.thaiPass), c.TXT_LanInfoThai1n3Pass->text()) << what;
  }

  void ExpectSameLanguageLists(const cli::LanguageLists& lists, const std::string& what) {
    const app::FormComponents& c = form_.Components();
    EXPECT_EQ(lists.codePage, c.CMB_SelectCodePage->currentIndex()) << what;
    EXPECT_EQ(Shown(cli::CodePageItem(lists.codePage)), c.CMB_SelectCodePage->currentText()) << what;
    EXPECT_EQ(Shown(cli::CodePageNameItem(lists.codePageName)), c.CMB_CodePageName->currentText()) << what;
    EXPECT_EQ(Shown(cli::CharacterSetItem(lists.characterSet)), c.CMB_InternationalCharSet->currentText()) << what;
    EXPECT_EQ(lists.characterSet, c.CMB_InternationalCharSet->currentIndex()) << what;
    EXPECT_EQ(Shown(cli::New8x16FontItem(lists.new8x16Font)), c.CMB_SelectNew18x16Font->currentText()) << what;
    EXPECT_EQ(lists.new8x16Font, c.CMB_SelectNew18x16Font->currentIndex()) << what;
  }

  QTemporaryDir dir_;
  NoBoxes boxes_;
  NoTrace trace_;
  app::TForm2 form_{dir_.path().toStdString(), boxes_, trace_, links::Pacing(0.01), dir_.path().toStdString()};
};

TEST_F(ReadShownAgainstWindow, LabelsAndBoxesForEveryKindAndBankPattern) {
  const std::vector<cli::BankValues> patterns = {
      {0, 0, 0, 0, 0, 0},
      {255, 255, 255, 255, 255, 255},
      {0x5A, 0xA5, 0x3C, 0xC3, 0x0F, 0xF0},
      {1, 2, 0x14, 0x2A, 0x55, 0x66},
  };
  std::vector<catalog::ModelKind> kinds = {catalog::MODEL_NONE, 2};
  for (const catalog::ModelInfo& model : catalog::KnownModels()) kinds.push_back(model.kind);
  int read = 0;
  // The window reads one after another; what the tool works out starts
  // afresh each time, and every switch has a selection after the first.
  for (catalog::ModelKind kind : kinds) {
    for (const auto& banks : patterns) {
      WindowRead(kind, banks);
      ExpectSameSwitchPanel(cli::PanelAfterRead(kind, banks), "kind " + std::to_string(kind) + " read " +
                                                                   std::to_string(++read));
    }
  }
}

TEST_F(ReadShownAgainstWindow, BanksWithoutAValueKeepTheirSwitches) {
  // First read: banks 3 and 6 give values outside 0..255, so their switches
  // never get a selection; their labels keep "NULL" or what a member's
  // combined setting writes.
  const cli::BankValues first = {3, 1, std::nullopt, 0x10, 0, std::nullopt};
  WindowRead(catalog::MODEL_KR4500, first);
  ExpectSameSwitchPanel(cli::PanelAfterRead(catalog::MODEL_KR4500, first), "first read");
  EXPECT_EQ(cli::PanelAfterRead(catalog::MODEL_KR4500, first).switches[catalog::SwitchIndex(3, 1)],
            catalog::kNoSelection);

  // Later reads keep bank 3's earlier states, in the window and in what a
  // write from the tool sends.
  cli::FlowFrontEnd frontEnd({}, std::make_shared<cli::TerminalOutput>(std::cerr, false), false, links::Pacing(0.01));
  const auto read = [&](catalog::ModelKind kind, const cli::BankValues& banks) {
    WindowRead(kind, banks);
    operations::PrinterReading reading;
    reading.modelKind = kind;
    reading.banksShown = banks;
    frontEnd.Tell(operations::event::Finished{{operations::OutcomeKind::ReadDone, {}}, reading});
  };
  read(catalog::MODEL_KR4500, first);
  read(catalog::MODEL_KR5500, {0, 0, 0x70, std::nullopt, 0, 0});
  read(catalog::MODEL_KR4200X, {0, 0, std::nullopt, 0, 0, 0});
  for (int bank = 1; bank <= 6; ++bank) {
    const protocol::BankSwitches sent = cli::SwitchesToWrite(frontEnd.Choice(), bank);
    for (int sw = 1; sw <= 8; ++sw) {
      EXPECT_EQ(sent[static_cast<std::size_t>(sw - 1)], form_.Components().RBG_SW[bank - 1][sw - 1]->ItemIndex())
          << catalog::SwitchName(catalog::SwitchIndex(bank, sw));
    }
  }
}

TEST_F(ReadShownAgainstWindow, LanguageValuesSelectTheSameEntries) {
  struct Step {
    char what;  // 'c' code page, 's' character set, 'f' new font
    long number;
    std::string reply;
  };
  const std::vector<Step> steps = {
      {'c', 17, ""}, {'s', 13, ""}, {'f', 0, std::string("ON")},
      {'c', 1, ""},                                  // Japanese: the character set follows
      {'c', 6, ""},                                  // no entry: keeps the list, resets the set
      {'s', 14, ""}, {'s', 15, ""}, {'s', 19, ""}, {'s', -1, ""},
      {'f', 0, std::string("\0\0", 2)}, {'f', 0, std::string("OF")},
      {'c', 36, ""}, {'c', 99, ""},
  };
  cli::LanguageLists lists;
  int index = 0;
  for (const Step& step : steps) {
    operations::LanguageValues read;
    switch (step.what) {
      case 'c':
        read.codePage = step.number;
        form_.ShowCodePage(step.number);
        form_.CMB_SelectCodePageChange();
        break;
      case 's':
        read.characterSet = step.number;
        form_.ShowInternationalCharSet(step.number);
        break;
      default:
        read.new8x16Font = step.reply;
        form_.ShowNew8x16Font(step.reply);
        break;
    }
    lists = cli::ListsAfterRead(lists, read);
    ExpectSameLanguageLists(lists, "step " + std::to_string(++index));
    // Only the value read fills its box.
    const cli::LanguageTexts boxes = cli::LanguageTextsOf(lists, read);
    EXPECT_EQ(Shown(boxes.codePage), step.what == 'c' ? form_.Components().CMB_SelectCodePage->currentText() : "");
    EXPECT_EQ(Shown(boxes.characterSet),
              step.what == 's' ? form_.Components().CMB_InternationalCharSet->currentText() : "");
    EXPECT_EQ(Shown(boxes.new8x16Font),
              step.what == 'f' ? form_.Components().CMB_SelectNew18x16Font->currentText() : "");
  }
  EXPECT_EQ(cli::CodePageItem(lists.codePage), "36 - Cyrillic");
  EXPECT_EQ(cli::CharacterSetItem(lists.characterSet), "0 - U.S.A.");  // reset by the last code page read
  EXPECT_EQ(cli::CodePageNameItem(lists.codePageName), "Cyrillic");
}

}  // namespace
