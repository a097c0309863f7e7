// The "Printer Information" tab: the values read from the printer.
#include <QGroupBox>
#include <QLineEdit>

#include "app/form2.h"
#include "app/form_builders.h"

namespace app {

namespace {

constexpr int kRows[] = {28, 64, 100, 136};
constexpr int kLeftColumn = 208;
constexpr int kRightColumn = 560;

struct InfoBox {
  QLineEdit** box;
  const char* name;
  const char* label;
  int column;
  int row;
};

void PlaceBoxes(QWidget* group, std::initializer_list<InfoBox> boxes) {
  for (const InfoBox& info : boxes) {
    *info.box = PlaceInfoBox(group, info.name, QString::fromLatin1(info.label),
                             QRect(info.column, kRows[info.row], 169, 27));
  }
}

}  // namespace

void TForm2::BuildInformationTab(QWidget* page) {
  auto* printer = Place<QGroupBox>(page, "GroupBox5", QRect(16, 0, 753, 185), "Printer Information");
  PlaceBoxes(printer, {
                          {&c_.TXT_KRInfoModelName, "TXT_KRInfoModelName", "Model Name", kLeftColumn, 0},
                          {&c_.TXT_KRInfoFrwv, "TXT_KRInfoFrwv", "Firmware Revision", kLeftColumn, 1},
                          {&c_.TXT_KRInfoHoursPowered, "TXT_KRInfoHoursPowered", "Hours Powered", kLeftColumn, 2},
                          {&c_.TXT_KRInfoLinePrinted, "TXT_KRInfoLinePrinted", "Line Printed", kLeftColumn, 3},
                          {&c_.TXT_KRInfoSerialNumber, "TXT_KRInfoSerialNumber", "Serial Number", kRightColumn, 0},
                          {&c_.TXT_KRInfoInstallationDate, "TXT_KRInfoInstallationDate", "Installation Date",
                           kRightColumn, 1},
                          {&c_.TXT_KRInfoCutPaperCount, "TXT_KRInfoCutPaperCount", "Cut Paper Count", kRightColumn,
                           2},
                          {&c_.TXT_KRInfoFailedPaperCut, "TXT_KRInfoFailedPaperCut", "Failed Paper Cut ",
                           kRightColumn, 3},
                      });

  auto* language = Place<QGroupBox>(page, "GroupBox6", QRect(16, 185, 753, 185), "Language Information");
  PlaceBoxes(language,
             {
                 {&c_.TXT_LanInfoLanModel, "TXT_LanInfoLanModel", "Language Model", kLeftColumn, 0},
                 {&c_.TXT_LanInfoFontRom, "TXT_LanInfoFontRom", "Font ROM", kLeftColumn, 1},
                 {&c_.TXT_LanInfoCodePage, "TXT_LanInfoCodePage", "Code Page", kLeftColumn, 2},
                 {&c_.TXT_LanInfoInternationalCharSet, "TXT_LanInfoInternationalCharSet",
                  "International Character Set", kLeftColumn, 3},
                 {&c_.TXT_LanInfoPrintDensity, "TXT_LanInfoPrintDensity", "Print Density", kRightColumn, 0},
                 {&c_.TXT_LanInfoNew8x16Font, "TXT_LanInfoNew8x16Font", "New 8x16 Font", kRightColumn, 1},
                 {&c_.TXT_LanInfoThai1n3Pass, "TXT_LanInfoThai1n3Pass", "Thai 1Pass/3Pass", kRightColumn, 2},
             });
}

}  // namespace app
