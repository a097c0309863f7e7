// The language lists of the "Additional Software Switch" tab.
#include <QComboBox>

#include "form_fixture.h"

namespace {

class LanguageListsTest : public FormTest {
 protected:
  void SetUp() override { Start(); }
  QComboBox* CodePage() { return Form().Components().CMB_SelectCodePage; }
  QComboBox* CodePageName() { return Form().Components().CMB_CodePageName; }
  QComboBox* CharSet() { return Form().Components().CMB_InternationalCharSet; }
  QComboBox* NewFont() { return Form().Components().CMB_SelectNew18x16Font; }
  void UserPicksCodePage(int index) {
    CodePage()->setCurrentIndex(index);
    emit CodePage()->activated(index);
  }
};

TEST_F(LanguageListsTest, ListsHoldTheirItemsWithNothingSelected) {
  EXPECT_EQ(CodePage()->count(), 22);
  EXPECT_EQ(CodePage()->itemText(0), "0  - Standard");
  EXPECT_EQ(CodePageName()->count(), 22);
  EXPECT_FALSE(CodePageName()->isEnabled());
  EXPECT_EQ(CharSet()->count(), 18);
  EXPECT_EQ(CharSet()->itemText(14), "15- Ex-Yugoslavia");
  EXPECT_EQ(NewFont()->count(), 2);
  for (QComboBox* list : {CodePage(), CodePageName(), CharSet(), NewFont()}) {
    EXPECT_EQ(list->currentIndex(), -1) << list->objectName().toStdString();
    EXPECT_EQ(list->currentText(), "") << list->objectName().toStdString();
  }
}

TEST_F(LanguageListsTest, ChoosingACodePageSelectsItsNameAndTheCharacterSetThatGoesWithIt) {
  UserPicksCodePage(1);
  EXPECT_EQ(CodePageName()->currentText(), "Katakana Japanese");
  EXPECT_EQ(CharSet()->currentText(), "8 - Japan");
  Form().ShowInternationalCharSet(9);
  UserPicksCodePage(2);
  EXPECT_EQ(CodePageName()->currentText(), "Multilingual(LatinI)");
  EXPECT_EQ(CharSet()->currentText(), "0 - U.S.A.");
}

TEST_F(LanguageListsTest, ValuesReadFromThePrinterSelectTheirEntries) {
  Form().ShowCodePage(18);
  EXPECT_EQ(CodePage()->currentText(), "18 - Latin 2");
  Form().ShowCodePage(6);  // no entry: unchanged
  EXPECT_EQ(CodePage()->currentText(), "18 - Latin 2");
  Form().ShowInternationalCharSet(18);
  EXPECT_EQ(CharSet()->currentText(), "18- Dubai");
  Form().ShowInternationalCharSet(19);
  EXPECT_EQ(CharSet()->currentIndex(), -1);
  EXPECT_EQ(CharSet()->currentText(), "");
  Form().ShowNew8x16Font(std::string_view("ON", 2));
  EXPECT_EQ(NewFont()->currentText(), "ON");
  Form().ShowNew8x16Font(std::string_view("\0\0", 2));
  EXPECT_EQ(NewFont()->currentText(), "OFF");
  Form().ShowNew8x16Font("OFF");  // neither: unchanged
  EXPECT_EQ(NewFont()->currentText(), "OFF");
}

}  // namespace
