// Start-up on the first show of the window, and shut-down when it closes.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTimer>
#include <fstream>
#include <unistd.h>

#include "app/fonts.h"
#include "app/form2.h"
#include "app/ip_address_control.h"

namespace app {

namespace {

constexpr quint32 kDefaultPrinterAddress = 0xC0A8C0A8;  // 192.168.192.168

// Only a file counts; a folder of that name does not.
bool OpensForReading(const std::filesystem::path& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return false;
  std::ifstream file(path);
  return file.is_open();
}

}  // namespace

void TForm2::FormShow() {
  state_.DeviceHandle = -1;
  if (OpensForReading(currentDirectory_ / "debugmode.dat")) state_.DebugTrace = true;

  CreateIpAddressControl();

  c_.CMB_KRPortSelection->clear();
  c_.CMB_KRPortSelection->addItems({QStringLiteral("TCP/IP"), QStringLiteral("USB")});
  for (int n = 1; n <= 20; ++n) c_.CMB_KRPortSelection->addItem(QStringLiteral("COM%1").arg(n));
  c_.CMB_KRPortSelection->setCurrentIndex(1);
  CMB_KRPortSelectionChange();

  c_.CMB_Handshaking->addItems({QStringLiteral("DTR/DSR"), QStringLiteral("XON/XOFF")});
  c_.CMB_Handshaking->setCurrentIndex(0);
  c_.CMB_ParityCheck->addItems({QStringLiteral("NONE"), QStringLiteral("EVEN")});
  c_.CMB_ParityCheck->setCurrentIndex(0);
  c_.CMB_BaudRate->addItems(
      {QStringLiteral("115200"), QStringLiteral("38400"), QStringLiteral("19200"), QStringLiteral("9600"),
       QStringLiteral("4800")});
  c_.CMB_BaudRate->setCurrentIndex(0);

  c_.TXT_Port->setText(QStringLiteral("9100"));
  state_.HasBank6 = false;
}

void TForm2::CreateIpAddressControl() {
  auto* control = new IpAddressControl(c_.GB_TCPIPSettings);
  control->setObjectName(QStringLiteral("IpAddressControl"));
  control->setGeometry(c_.TXT_IPAddress->geometry());
  control->setFont(SansSerifFont(16));
  control->SetAddress(kDefaultPrinterAddress);
  control->show();
  QWidget::setTabOrder(control->Field(3), c_.TXT_Port);
  c_.IpAddress = control;
}

void TForm2::FormClose() {
  if (closed_.exchange(true)) return;
  c_.Timer1->stop();
  delete c_.IpAddress.data();
  if (state_.DeviceHandle != -1) {
    ::close(state_.DeviceHandle);
    state_.DeviceHandle = -1;
  }
}

void TForm2::BTN_ExitClick() { close(); }

}  // namespace app
