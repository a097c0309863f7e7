// The switch labels follow their radio groups through the catalog.
#include <QLabel>
#include <QLineEdit>

#include "app/radio_group.h"
#include "form_fixture.h"

namespace {

class SwitchPanelTest : public FormTest {
 protected:
  // The window as after a read of a printer of `kind` whose switches have no
  // selection yet.
  void Connect(catalog::ModelKind kind) {
    Start();
    Form().State().ModelKind = kind;
    Form().LoadSwitchCaptions();
  }
  app::RadioGroup* Group(int bank, int sw) { return Form().Components().RBG_SW[bank - 1][sw - 1]; }
  QString Label(int bank, int sw) { return Form().Components().TXT_SWinfo[bank - 1][sw - 1]->text(); }
};

TEST_F(SwitchPanelTest, CombinedSettingShowsItsValueOnEveryMember) {
  Connect(catalog::MODEL_KR3100);
  Group(1, 1)->SetItemIndex(catalog::kStateOff);
  EXPECT_EQ(Label(1, 1), "Baud Rate");  // SW1-2 has no selection yet: no value
  Group(1, 2)->SetItemIndex(catalog::kStateOn);
  EXPECT_EQ(Label(1, 1), "Baud Rate - 115200");
  EXPECT_EQ(Label(1, 2), "Baud Rate - 115200");
}

TEST_F(SwitchPanelTest, PlainSwitchShowsTheCaptionOfItsStateWithBig5QuotesAsQuotationMarks) {
  Connect(catalog::MODEL_KR3100);
  EXPECT_EQ(Label(5, 4), "NULL");  // no selection leaves the label
  Group(5, 4)->SetItemIndex(catalog::kStateOn);
  EXPECT_EQ(Label(5, 4), QString::fromUtf8("The Beep Sound For \u201CPaper Out\u201D - Disable"));
  Group(5, 4)->SetItemIndex(catalog::kStateOff);
  EXPECT_EQ(Label(5, 4), QString::fromUtf8("The Beep Sound For \u201CPaper Out\u201D - Enable"));
}

TEST_F(SwitchPanelTest, PrintDensitySettingAlsoFillsTheInformationBox) {
  Connect(catalog::MODEL_KR4200X);
  for (int sw = 5; sw <= 7; ++sw) Group(3, sw)->SetItemIndex(catalog::kStateOff);
  EXPECT_EQ(Form().Components().TXT_LanInfoPrintDensity->text(), "100%");
  EXPECT_EQ(Label(3, 5), "Print Density - 100%");
}

TEST_F(SwitchPanelTest, LoadAfterAReadRefreshesEveryLabelAndTheThaiPassBox) {
  Start();
  Group(3, 3)->SetItemIndex(catalog::kStateOff);
  EXPECT_EQ(Label(3, 3), "");  // no captions loaded yet: the empty caption
  Form().State().ModelKind = catalog::MODEL_KR5402;
  Form().LoadSwitchCaptions();
  EXPECT_EQ(Form().Components().TXT_LanInfoThai1n3Pass->text(), "1 PASS");
  EXPECT_EQ(Form().State().SwitchCaptionTable, catalog::CaptionsForKind(catalog::MODEL_KR5402));
  EXPECT_EQ(Label(1, 1), "Baud Rate");
  EXPECT_EQ(Label(6, 8), "NULL");  // no selection: unchanged
}

}  // namespace
