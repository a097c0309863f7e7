// The "Additional Software Switch" tab: the language settings to write, and
// the groups that are never shown.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "app/display_text.h"
#include "app/form2.h"
#include "app/form_builders.h"
#include "catalog/language_settings.h"

namespace app {

namespace {

QComboBox* PlaceList(QWidget* group, const char* name, const QString& label, QRect geometry, bool editable) {
  auto* list = Place<QComboBox>(group, name, geometry);
  list->setEditable(editable);
  if (editable) list->setInsertPolicy(QComboBox::NoInsert);
  list->setAccessibleName(label);
  return list;
}

template <class Items, class Text>
void AddItems(QComboBox* list, const Items& items, Text text) {
  for (const auto& item : items) list->addItem(DisplayText(text(item)));
  list->setCurrentIndex(-1);
}

}  // namespace

void TForm2::BuildAdditionalTab(QWidget* page) {
  auto* language = Place<QGroupBox>(page, "GB_ChangeDefaultLanguage", QRect(16, 0, 377, 137), "Change Default Language");
  QLabel* codePageLabel = PlaceLabel(language, "Label_SelectCodePage", QStringLiteral("Select Code Page"), QPoint(12, 22));
  c_.CMB_SelectCodePage =
      PlaceList(language, "CMB_SelectCodePage", codePageLabel->text(), QRect(12, 42, 176, 28), false);
  codePageLabel->setBuddy(c_.CMB_SelectCodePage);
  c_.CMB_CodePageName = PlaceList(language, "CMB_CodePageName", QStringLiteral("Code Page Name"),
                                  QRect(196, 42, 169, 28), false);
  c_.CMB_CodePageName->setEnabled(false);
  QLabel* charSetLabel = PlaceLabel(language, "Label_InternationalCharSet",
                                    QStringLiteral("International Character Set"), QPoint(12, 76));
  c_.CMB_InternationalCharSet =
      PlaceList(language, "CMB_InternationalCharSet", charSetLabel->text(), QRect(12, 96, 176, 28), true);
  charSetLabel->setBuddy(c_.CMB_InternationalCharSet);
  AddItems(c_.CMB_SelectCodePage, catalog::CodePages(), [](const catalog::CodePage& page) { return page.item; });
  AddItems(c_.CMB_CodePageName, catalog::CodePages(), [](const catalog::CodePage& page) { return page.name; });
  AddItems(c_.CMB_InternationalCharSet, catalog::CharacterSetItems(), [](std::string_view item) { return item; });
  connect(c_.CMB_SelectCodePage, &QComboBox::activated, this, [this] { CMB_SelectCodePageChange(); });

  auto* newFont = Place<QGroupBox>(page, "GB_New8x16Font", QRect(401, 0, 368, 60), "New 8x16 Font");
  QLabel* newFontLabel =
      PlaceLabel(newFont, "Label_SelectNew8x16Font", QStringLiteral("Select New 8x16 Font"), QPoint(12, 26));
  c_.CMB_SelectNew18x16Font =
      PlaceList(newFont, "CMB_SelectNew18x16Font", newFontLabel->text(), QRect(196, 22, 160, 28), true);
  newFontLabel->setBuddy(c_.CMB_SelectNew18x16Font);
  AddItems(c_.CMB_SelectNew18x16Font, catalog::New8x16FontItems(), [](std::string_view item) { return item; });
  for (QComboBox* list : {c_.CMB_SelectCodePage, c_.CMB_InternationalCharSet, c_.CMB_SelectNew18x16Font}) {
    connect(list, &QComboBox::currentIndexChanged, this, [this] { UpdateChangeMarks(); });
    connect(list, &QComboBox::editTextChanged, this, [this] { UpdateChangeMarks(); });
  }

  auto* density = Place<QGroupBox>(page, "GB_PrinterDensity", QRect(401, 68, 368, 60), "Printer Density");
  c_.CMB_SelectPrintDensity =
      PlaceList(density, "CMB_SelectPrintDensity", density->title(), QRect(12, 22, 160, 28), false);
  c_.CMB_SelectPrintDensity->addItems({"0 - Normal", "1 - Light", "2 - Dark"});
  c_.CMB_SelectPrintDensity->setCurrentIndex(-1);
  density->hide();

  auto* thai = Place<QGroupBox>(page, "GB_ThaiFontPass", QRect(401, 136, 368, 60), "Thai Font Pass");
  c_.TXT_AdThai1n3Pass = Place<QLineEdit>(thai, "TXT_AdThai1n3Pass", QRect(12, 22, 160, 27));
  c_.TXT_AdThai1n3Pass->setReadOnly(true);
  c_.TXT_AdThai1n3Pass->setAccessibleName(thai->title());
  thai->hide();

  c_.GB_AdLanguageInfo = Place<QGroupBox>(page, "GB_AdLanguageInfo", QRect(16, 145, 753, 120), "Language Information");
  c_.TXT_AdLanModel = PlaceInfoBox(c_.GB_AdLanguageInfo, "TXT_AdLanModel", "Language Model", QRect(208, 22, 169, 27));
  c_.TXT_AdFontRom = PlaceInfoBox(c_.GB_AdLanguageInfo, "TXT_AdFontRom", "Font ROM", QRect(208, 52, 169, 27));
  c_.TXT_AdCodePage = PlaceInfoBox(c_.GB_AdLanguageInfo, "TXT_AdCodePage", "Code Page", QRect(208, 82, 169, 27));
  c_.TXT_AdInternationalCharSet = PlaceInfoBox(c_.GB_AdLanguageInfo, "TXT_AdInternationalCharSet",
                                               "International Character Set", QRect(560, 22, 169, 27));
  c_.TXT_AdPrintDensity =
      PlaceInfoBox(c_.GB_AdLanguageInfo, "TXT_AdPrintDensity", "Print Density", QRect(560, 52, 169, 27));
  c_.TXT_AdNew8x16Font =
      PlaceInfoBox(c_.GB_AdLanguageInfo, "TXT_AdNew8x16Font", "New 8x16 Font", QRect(560, 82, 169, 27));
  c_.GB_AdLanguageInfo->hide();
}

void TForm2::CMB_SelectCodePageChange() {
  const catalog::CodePageSelection selection = catalog::SelectCodePageChange(c_.CMB_SelectCodePage->currentIndex());
  c_.CMB_CodePageName->setCurrentIndex(selection.nameIndex);
  c_.CMB_InternationalCharSet->setCurrentIndex(selection.charSetIndex);
}

void TForm2::ShowCodePage(long number) {
  c_.CMB_SelectCodePage->setCurrentIndex(catalog::ShowCodePage(c_.CMB_SelectCodePage->currentIndex(), number));
}

void TForm2::ShowInternationalCharSet(long number) {
  c_.CMB_InternationalCharSet->setCurrentIndex(catalog::ShowInternationalCharSet(number));
}

void TForm2::ShowNew8x16Font(std::string_view reply) {
  c_.CMB_SelectNew18x16Font->setCurrentIndex(
      catalog::ShowNew8x16Font(c_.CMB_SelectNew18x16Font->currentIndex(), reply));
}

}  // namespace app
