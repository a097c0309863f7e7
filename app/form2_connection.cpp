// The connection settings panel: which settings box the port text shows, and
// the serial settings (applied to Comm1 at once, also while it is open). The
// link error events are the operation state's: a worker may raise them after
// the window has gone.
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "app/form2.h"
#include "app/radio_group.h"

namespace app {

namespace {

// "NONE" (0) or "EVEN" (1); no choice leaves the parity as it is.
void ApplyParityChoice(links::TComm& comm, int index) {
  if (index == 0) comm.SetParity(links::TParity::None);
  if (index == 1) comm.SetParity(links::TParity::Even);
}

}  // namespace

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
  const std::pair<QRadioButton*, int> rates[] = {
      {c_.RDB_BaudRate9600, 9600}, {c_.RDB_BaudRate19200, 19200}, {c_.RDB_BaudRate38400, 38400},
      {c_.RDB_BaudRate115200, 115200}};
  for (const auto& [button, rate] : rates) {
    if (button->isChecked()) {
      state_->Comm1.SetBaudRate(rate);
      return;
    }
  }
}

void TForm2::RBG_HandshakingClick() {
  switch (c_.RBG_Handshaking->ItemIndex()) {
    case 0:
      state_->Comm1.SetSwHandShaking(links::TSwHandShaking::shNone);
      break;
    case 1:
      state_->Comm1.SetSwHandShaking(links::TSwHandShaking::shXonXoff);
      break;
    default:
      break;
  }
}

void TForm2::RBG_ParityCheckClick() { ApplyParityChoice(state_->Comm1, c_.RBG_ParityCheck->ItemIndex()); }

void TForm2::CMB_HandshakingChange() {
  state_->Comm1.SetSwHandShaking(c_.CMB_Handshaking->currentIndex() == 0 ? links::TSwHandShaking::shNone
                                                                    : links::TSwHandShaking::shXonXoff);
}

void TForm2::CMB_ParityCheckChange() { ApplyParityChoice(state_->Comm1, c_.CMB_ParityCheck->currentIndex()); }

}  // namespace app
