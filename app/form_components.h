#pragma once

#include <QPointer>
#include <array>

#include "links/serial_choices.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class QWidget;

namespace app {

class IpAddressControl;
class RadioGroup;

// Direct pointers to the window's components, by their names. The window owns
// them all through Qt's parent links.
struct FormComponents {
  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2_IpAddress = nullptr;  // the address label, buddy of IpAddress
  QComboBox* CMB_KRPortSelection = nullptr;

  QGroupBox* GB_TCPIPSettings = nullptr;
  QLineEdit* TXT_IPAddress = nullptr;  // hidden: only gives the place of the IP control
  QLineEdit* TXT_Port = nullptr;
  QPointer<IpAddressControl> IpAddress;  // made by the start-up, gone after closing

  QGroupBox* GB_COMSettings = nullptr;
  // RDB_BaudRate9600 to RDB_BaudRate115200, in the order of links::kBaudRateChoices.
  std::array<QRadioButton*, links::kBaudRateChoices.size()> baudRateButtons{};
  RadioGroup* RBG_Handshaking = nullptr;
  RadioGroup* RBG_ParityCheck = nullptr;

  QGroupBox* GB_USBSettings = nullptr;
  QComboBox* CMB_ModelList = nullptr;

  // Hidden lists that carry the serial defaults.
  QComboBox* CMB_BaudRate = nullptr;
  QComboBox* CMB_Handshaking = nullptr;
  QComboBox* CMB_ParityCheck = nullptr;

  QTabWidget* PAGE_Main = nullptr;

  // Printer Information tab.
  QLineEdit* TXT_KRInfoModelName = nullptr;
  QLineEdit* TXT_KRInfoFrwv = nullptr;
  QLineEdit* TXT_KRInfoHoursPowered = nullptr;
  QLineEdit* TXT_KRInfoLinePrinted = nullptr;
  QLineEdit* TXT_KRInfoSerialNumber = nullptr;
  QLineEdit* TXT_KRInfoInstallationDate = nullptr;
  QLineEdit* TXT_KRInfoCutPaperCount = nullptr;
  QLineEdit* TXT_KRInfoFailedPaperCut = nullptr;
  QLineEdit* TXT_LanInfoLanModel = nullptr;
  QLineEdit* TXT_LanInfoFontRom = nullptr;
  QLineEdit* TXT_LanInfoCodePage = nullptr;
  QLineEdit* TXT_LanInfoInternationalCharSet = nullptr;
  QLineEdit* TXT_LanInfoPrintDensity = nullptr;
  QLineEdit* TXT_LanInfoNew8x16Font = nullptr;
  QLineEdit* TXT_LanInfoThai1n3Pass = nullptr;

  // Switch tabs, [bank-1][switch-1].
  std::array<std::array<RadioGroup*, 8>, 6> RBG_SW{};
  std::array<std::array<QLabel*, 8>, 6> TXT_SWinfo{};

  // Additional Software Switch tab.
  QComboBox* CMB_SelectCodePage = nullptr;
  QComboBox* CMB_CodePageName = nullptr;
  QComboBox* CMB_InternationalCharSet = nullptr;
  QComboBox* CMB_SelectNew18x16Font = nullptr;
  QComboBox* CMB_SelectPrintDensity = nullptr;  // hidden group
  QLineEdit* TXT_AdThai1n3Pass = nullptr;       // hidden group
  QGroupBox* GB_AdLanguageInfo = nullptr;       // never shown
  QLineEdit* TXT_AdLanModel = nullptr;
  QLineEdit* TXT_AdFontRom = nullptr;
  QLineEdit* TXT_AdCodePage = nullptr;
  QLineEdit* TXT_AdInternationalCharSet = nullptr;
  QLineEdit* TXT_AdPrintDensity = nullptr;
  QLineEdit* TXT_AdNew8x16Font = nullptr;

  // Log History tab.
  QListWidget* LIST_Log = nullptr;

  QPushButton* BTN_ReadSW = nullptr;
  QPushButton* BTN_WriteSW = nullptr;
  QPushButton* BTN_SelfTest = nullptr;
  QPushButton* BTN_FontTest = nullptr;
  QPushButton* BTN_Exit = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QTimer* Timer1 = nullptr;  // the watchdog
};

}  // namespace app
