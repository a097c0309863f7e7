// The connection settings panel: which settings box the port text shows, and
// the serial settings (applied to Comm1 at once, also while it is open). The
// link error events are the operation state's: a worker may raise them after
// the window has gone.
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "app/form2.h"
#include "app/radio_group.h"
#include "links/serial_choices.h"

namespace app {

std::string TForm2::PortText() const { return c_.CMB_KRPortSelection->currentText().toStdString(); }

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
      state_->Comm1.SetBaudRate(links::kBaudRateChoices[i].value);
      return;
    }
  }
}

// A choice off the list leaves the setting as it is.
void TForm2::RBG_HandshakingClick() {
  if (const auto value = links::ChoiceAt(links::kHandshakeChoices, c_.RBG_Handshaking->ItemIndex())) {
    state_->Comm1.SetSwHandShaking(*value);
  }
}

void TForm2::RBG_ParityCheckClick() {
  if (const auto value = links::ChoiceAt(links::kParityChoices, c_.RBG_ParityCheck->ItemIndex())) {
    state_->Comm1.SetParity(*value);
  }
}

void TForm2::CMB_HandshakingChange() {
  if (const auto value = links::ChoiceAt(links::kHandshakeChoices, c_.CMB_Handshaking->currentIndex())) {
    state_->Comm1.SetSwHandShaking(*value);
  }
}

void TForm2::CMB_ParityCheckChange() {
  if (const auto value = links::ChoiceAt(links::kParityChoices, c_.CMB_ParityCheck->currentIndex())) {
    state_->Comm1.SetParity(*value);
  }
}

}  // namespace app
