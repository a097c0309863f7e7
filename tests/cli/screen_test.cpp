// The terminal's screen applies the catalog as the window does: after the
// same changes, every label, box and list shows the same text.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "cli/screen.h"
#include "app/form2.h"
#include "app/radio_group.h"
#include "catalog/caption_display.h"
#include "links/pacing.h"
#include "links/platform_sinks.h"

namespace {

using operations::Field;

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

class ScreenAgainstWindow : public ::testing::Test {
 protected:
  // One read's end, on both: the banks set (a missing value leaves the
  // bank's switches as they were), then the captions of `kind` loaded.
  void ApplyRead(catalog::ModelKind kind, const std::vector<std::optional<int>>& banks) {
    form_.State().ModelKind = kind;
    for (int bank = 1; bank <= 6; ++bank) {
      const std::optional<int> value = banks[static_cast<std::size_t>(bank - 1)];
      if (!value) continue;
      const protocol::BankSwitches states = StatesOf(*value);
      screen_.SetSwitchStates(bank, states, kind);
      for (int sw = 1; sw <= 8; ++sw) {
        form_.Components().RBG_SW[bank - 1][sw - 1]->SetItemIndex(states[static_cast<std::size_t>(sw - 1)]);
      }
    }
    screen_.LoadSwitchCaptions(kind);
    form_.LoadSwitchCaptions();
  }

  void ExpectSameSwitchPanel(const std::string& what) {
    const app::FormComponents& c = form_.Components();
    for (int index = 0; index < catalog::kSwitchCount; ++index) {
      const int bank = catalog::BankOf(index), sw = catalog::SwitchOf(index);
      EXPECT_EQ(Shown(screen_.labels[static_cast<std::size_t>(index)]), c.TXT_SWinfo[bank - 1][sw - 1]->text())
          << what << " " << catalog::SwitchName(index);
      EXPECT_EQ(screen_.switches[static_cast<std::size_t>(index)], c.RBG_SW[bank - 1][sw - 1]->ItemIndex());
    }
    EXPECT_EQ(Shown(screen_.Field(Field::LanInfoPrintDensity)), c.TXT_LanInfoPrintDensity->text()) << what;
    EXPECT_EQ(Shown(screen_.Field(Field::LanInfoThai1n3Pass)), c.TXT_LanInfoThai1n3Pass->text()) << what;
  }

  void ExpectSameLanguageLists(const std::string& what) {
    const app::FormComponents& c = form_.Components();
    EXPECT_EQ(Shown(screen_.Field(Field::LanInfoCodePage)), c.CMB_SelectCodePage->currentText()) << what;
    EXPECT_EQ(screen_.Field(Field::AdCodePage), screen_.Field(Field::LanInfoCodePage));
    EXPECT_EQ(screen_.codePageIndex, c.CMB_SelectCodePage->currentIndex()) << what;
    EXPECT_EQ(Shown(screen_.CodePageNameText()), c.CMB_CodePageName->currentText()) << what;
    EXPECT_EQ(Shown(screen_.CharSetText()), c.CMB_InternationalCharSet->currentText()) << what;
    EXPECT_EQ(screen_.charSetIndex, c.CMB_InternationalCharSet->currentIndex()) << what;
    EXPECT_EQ(Shown(screen_.Field(Field::LanInfoNew8x16Font)), c.CMB_SelectNew18x16Font->currentText()) << what;
    EXPECT_EQ(screen_.fontIndex, c.CMB_SelectNew18x16Font->currentIndex()) << what;
  }

  QTemporaryDir dir_;
  NoBoxes boxes_;
  NoTrace trace_;
  app::TForm2 form_{dir_.path().toStdString(), boxes_, trace_, links::Pacing(0.01), dir_.path().toStdString()};
  cli::Screen screen_;
};

TEST_F(ScreenAgainstWindow, LabelsAndBoxesForEveryKindOverSuccessiveReads) {
  EXPECT_EQ(screen_.labels[0], "NULL");
  ExpectSameSwitchPanel("before any read");

  const std::vector<std::vector<std::optional<int>>> patterns = {
      {0, 0, 0, 0, 0, 0},
      {255, 255, 255, 255, 255, 255},
      {0x5A, 0xA5, 0x3C, 0xC3, 0x0F, 0xF0},
      {1, 2, 0x14, 0x2A, 0x55, 0x66},
  };
  std::vector<catalog::ModelKind> kinds = {catalog::MODEL_NONE, 2};
  for (const catalog::ModelInfo& model : catalog::KnownModels()) kinds.push_back(model.kind);
  int read = 0;
  for (catalog::ModelKind kind : kinds) {
    for (const auto& banks : patterns) {
      ApplyRead(kind, banks);
      ExpectSameSwitchPanel("kind " + std::to_string(kind) + " read " + std::to_string(++read));
    }
  }
}

TEST_F(ScreenAgainstWindow, BanksWithoutAValueKeepTheirSwitches) {
  // First read: banks 3 and 6 give values outside 0..255, so their switches
  // never get a selection; their labels keep "NULL" or what a member's
  // combined setting writes.
  ApplyRead(catalog::MODEL_KR4500, {3, 1, std::nullopt, 0x10, 0, std::nullopt});
  ExpectSameSwitchPanel("first read");
  EXPECT_EQ(screen_.switches[catalog::SwitchIndex(3, 1)], catalog::kNoSelection);
  // A later read of another model keeps bank 3's earlier states.
  ApplyRead(catalog::MODEL_KR5500, {0, 0, 0x70, std::nullopt, 0, 0});
  ApplyRead(catalog::MODEL_KR4200X, {0, 0, std::nullopt, 0, 0, 0});
  ExpectSameSwitchPanel("third read");
}

TEST_F(ScreenAgainstWindow, LanguageValuesSelectTheSameEntries) {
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
  int index = 0;
  for (const Step& step : steps) {
    switch (step.what) {
      case 'c':
        screen_.ShowCodePage(step.number);
        form_.ShowCodePage(step.number);
        form_.CMB_SelectCodePageChange();
        break;
      case 's':
        screen_.ShowInternationalCharSet(step.number);
        form_.ShowInternationalCharSet(step.number);
        // The box shows the list only after the character set step.
        EXPECT_EQ(Shown(screen_.Field(Field::LanInfoInternationalCharSet)),
                  form_.Components().CMB_InternationalCharSet->currentText());
        break;
      default:
        screen_.ShowNew8x16Font(step.reply);
        form_.ShowNew8x16Font(step.reply);
        break;
    }
    ExpectSameLanguageLists("step " + std::to_string(++index));
  }
  EXPECT_EQ(screen_.Field(Field::LanInfoCodePage), "36 - Cyrillic");
  EXPECT_EQ(screen_.Field(Field::LanInfoInternationalCharSet), "");  // from the last character set read
  EXPECT_EQ(screen_.CodePageNameText(), "Cyrillic");
}

}  // namespace
