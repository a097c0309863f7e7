// The connection settings panel: which settings box the port text shows, the
// serial settings (applied to Comm1 at once, also while it is open), and the
// connection an operation is given when it is clicked. The link error events
// are the operation state's: a worker may raise them after the window has
// gone.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "app/form2.h"
#include "app/ip_address_control.h"
#include "app/radio_group.h"

namespace app {

namespace {

// "NONE" (0) or "EVEN" (1); no choice leaves the parity as it is.
void TakeParityChoice(operations::SerialLine& line, int index) {
  if (index == 0) line.parity = links::TParity::None;
  if (index == 1) line.parity = links::TParity::Even;
}

}  // namespace

std::string TForm2::PortText() const { return c_.CMB_KRPortSelection->currentText().toStdString(); }

operations::Connection TForm2::ChosenConnection() const {
  operations::ConnectionChoice choice;
  choice.portText = PortText();
  if (const IpAddressControl* control = c_.IpAddress) choice.address = control->Address();
  // The box's 8-bit text, byte for byte.
  choice.tcpPort = c_.TXT_Port->text().toLatin1().toStdString();
  choice.line = serialLine_;
  choice.usbModel = chosenModelKind_;
  return operations::ParseConnection(choice);
}

void TForm2::ChangeSerialLine(const std::function<void(operations::SerialLine&)>& change) {
  change(serialLine_);
  operations::ApplySerialLine(state_->Comm1, serialLine_);
}

void TForm2::CMB_KRPortSelectionChange() {
  const std::string port = PortText();
  const bool tcp = port == "TCP/IP";
  const bool com = !tcp && port.find("COM") != std::string::npos;
  const bool usb = !tcp && !com && port.find("USB") != std::string::npos;
  c_.GB_TCPIPSettings->setVisible(tcp);
  c_.GB_COMSettings->setVisible(com);
  c_.GB_USBSettings->setVisible(usb);
  c_.BTN_ReadSW->setEnabled(true);
}

void TForm2::RDB_BaudRate9600Click() {
  const std::pair<QRadioButton*, int> rates[] = {
      {c_.RDB_BaudRate9600, 9600}, {c_.RDB_BaudRate19200, 19200}, {c_.RDB_BaudRate38400, 38400},
      {c_.RDB_BaudRate115200, 115200}};
  for (const auto& [button, rate] : rates) {
    if (button->isChecked()) {
      ChangeSerialLine([rate](operations::SerialLine& line) { line.baudRate = rate; });
      return;
    }
  }
}

void TForm2::RBG_HandshakingClick() {
  switch (c_.RBG_Handshaking->ItemIndex()) {
    case 0:
      ChangeSerialLine([](operations::SerialLine& line) { line.handshake = links::TSwHandShaking::shNone; });
      break;
    case 1:
      ChangeSerialLine([](operations::SerialLine& line) { line.handshake = links::TSwHandShaking::shXonXoff; });
      break;
    default:
      break;
  }
}

void TForm2::RBG_ParityCheckClick() {
  ChangeSerialLine([index = c_.RBG_ParityCheck->ItemIndex()](operations::SerialLine& line) {
    TakeParityChoice(line, index);
  });
}

void TForm2::CMB_HandshakingChange() {
  ChangeSerialLine([index = c_.CMB_Handshaking->currentIndex()](operations::SerialLine& line) {
    line.handshake = index == 0 ? links::TSwHandShaking::shNone : links::TSwHandShaking::shXonXoff;
  });
}

void TForm2::CMB_ParityCheckChange() {
  ChangeSerialLine([index = c_.CMB_ParityCheck->currentIndex()](operations::SerialLine& line) {
    TakeParityChoice(line, index);
  });
}

}  // namespace app
