// The connection settings panel: which settings box the port text shows,
// and the link error events.
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <cstdio>

#include "app/form2.h"
#include "app/ip_address_control.h"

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

void TForm2::TcpClient1Error(int socketError) {
  char line[48];
  std::snprintf(line, sizeof line, "(TcpClient1)errorcode = %d", socketError);
  TraceLine(line, state_.DebugTrace);
  state_.LinkErrorFlag = true;
}

void TForm2::Comm1ReceiveError(unsigned eventMask) {
  char line[48];
  std::snprintf(line, sizeof line, "(Comm1)errorcode = %u", eventMask);
  TraceLine(line, state_.DebugTrace);
  state_.LinkErrorFlag = true;
}

const std::string& TForm2::BuildTcpHostText() {
  if (c_.IpAddress) state_.TcpHostText = FormatIpv4(c_.IpAddress->Address()).toStdString();
  return state_.TcpHostText;
}

}  // namespace app
