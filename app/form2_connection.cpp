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

#include "app/form2.h"
#include "app/ip_address_control.h"
#include "app/radio_group.h"
#include "links/serial_choices.h"

namespace app {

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
  for (std::size_t i = 0; i < c_.baudRateButtons.size(); ++i) {
    if (c_.baudRateButtons[i]->isChecked()) {
      ChangeSerialLine([rate = links::kBaudRateChoices[i].value](operations::SerialLine& line) { line.baudRate = rate; });
      return;
    }
  }
}

// A choice off the list leaves the setting as it is.
void TForm2::RBG_HandshakingClick() {
  if (const auto value = links::ChoiceAt(links::kHandshakeChoices, c_.RBG_Handshaking->ItemIndex())) {
    ChangeSerialLine([handshake = *value](operations::SerialLine& line) { line.handshake = handshake; });
  }
}

void TForm2::RBG_ParityCheckClick() {
  if (const auto value = links::ChoiceAt(links::kParityChoices, c_.RBG_ParityCheck->ItemIndex())) {
    ChangeSerialLine([parity = *value](operations::SerialLine& line) { line.parity = parity; });
  }
}

void TForm2::CMB_HandshakingChange() {
  if (const auto value = links::ChoiceAt(links::kHandshakeChoices, c_.CMB_Handshaking->currentIndex())) {
    ChangeSerialLine([handshake = *value](operations::SerialLine& line) { line.handshake = handshake; });
  }
}

void TForm2::CMB_ParityCheckChange() {
  if (const auto value = links::ChoiceAt(links::kParityChoices, c_.CMB_ParityCheck->currentIndex())) {
    ChangeSerialLine([parity = *value](operations::SerialLine& line) { line.parity = parity; });
  }
}

}  // namespace app
