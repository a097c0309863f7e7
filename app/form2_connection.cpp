// The connection settings panel: which settings box the port text shows, the
// serial settings (applied to Comm1 at once, also while it is open), and the
// link error events.
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <utility>

#include "app/form2.h"
#include "app/ip_address_control.h"
#include "app/radio_group.h"
#include "links/tcp_client.h"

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

void TForm2::TcpClient1Error(int socketError) {
  char line[48];
  std::snprintf(line, sizeof line, "(TcpClient1)errorcode = %d", socketError);
  TraceLine(line, state_->DebugTrace);
  state_->LinkErrorFlag = true;
}

void TForm2::Comm1ReceiveError(std::uint32_t errorMask) {
  char line[48];
  std::snprintf(line, sizeof line, "(Comm1)errorcode = %u", static_cast<unsigned>(errorMask));
  TraceLine(line, state_->DebugTrace);
  state_->LinkErrorFlag = true;
}

const std::string& TForm2::BuildTcpHostText() {
  if (c_.IpAddress) state_->TcpHostText = links::TcpHostText(c_.IpAddress->Address());
  return state_->TcpHostText;
}

}  // namespace app
