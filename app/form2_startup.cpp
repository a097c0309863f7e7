// Start-up on the first show of the window, and shut-down when it closes.
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <string>

#include "app/display_text.h"
#include "app/fonts.h"
#include <QLabel>

#include "app/form2.h"
#include "app/window_front_end.h"
#include "app/ip_address_control.h"
#include "app/radio_group.h"
#include "app/serial_choice_texts.h"
#include "app/startup_files.h"
#include "catalog/model_catalog.h"
#include "protocol/leading_number.h"

namespace app {

namespace {

constexpr quint32 kDefaultPrinterAddress = 0xC0A8C0A8;  // 192.168.192.168
constexpr char kDebugMarkerFile[] = "debugmode.dat";
constexpr char kModelChoiceFile[] = "modelno.dat";

}  // namespace

void TForm2::FormShow() {
  state_->DeviceHandle.Close();
  if (OpensForReading(currentDirectory_ / kDebugMarkerFile)) state_->DebugTrace = true;

  CreateIpAddressControl();

  c_.CMB_KRPortSelection->clear();
  c_.CMB_KRPortSelection->addItems({QStringLiteral("TCP/IP"), QStringLiteral("USB")});
  for (int n = 1; n <= 20; ++n) c_.CMB_KRPortSelection->addItem(QStringLiteral("COM%1").arg(n));
  c_.CMB_KRPortSelection->setCurrentIndex(1);
  CMB_KRPortSelectionChange();

  RestoreModelChoice();

  c_.CMB_Handshaking->addItems(ChoiceTexts(links::kHandshakeChoices));
  c_.CMB_Handshaking->setCurrentIndex(0);
  CMB_HandshakingChange();
  c_.CMB_ParityCheck->addItems(ChoiceTexts(links::kParityChoices));
  c_.CMB_ParityCheck->setCurrentIndex(0);
  CMB_ParityCheckChange();
  c_.CMB_BaudRate->addItems(
      {QStringLiteral("115200"), QStringLiteral("38400"), QStringLiteral("19200"), QStringLiteral("9600"),
       QStringLiteral("4800")});
  c_.CMB_BaudRate->setCurrentIndex(0);

  c_.baudRateButtons.back()->setChecked(true);  // 115200
  RDB_BaudRate9600Click();
  c_.RBG_Handshaking->SetItemIndex(0);
  RBG_HandshakingClick();
  c_.RBG_ParityCheck->SetItemIndex(0);
  RBG_ParityCheckClick();

  c_.TXT_Port->setText(QStringLiteral("9100"));
  state_->HasBank6 = false;
}

void TForm2::CreateIpAddressControl() {
  auto* control = new IpAddressControl(c_.GB_TCPIPSettings);
  control->setObjectName(QStringLiteral("IpAddressControl"));
  control->setGeometry(c_.TXT_IPAddress->geometry());
  control->setFont(SansSerifFont(16));
  control->SetAddress(kDefaultPrinterAddress);
  control->show();
  // Made after every other control, it would come last in the focus chain:
  // put its fields where it is drawn, between the port list and the port box.
  QWidget::setTabOrder(c_.CMB_KRPortSelection, control->Field(0));
  for (int field = 1; field < 4; ++field) QWidget::setTabOrder(control->Field(field - 1), control->Field(field));
  QWidget::setTabOrder(control->Field(3), c_.TXT_Port);
  for (int field = 0; field < 4; ++field) {
    connect(control->Field(field), &QLineEdit::returnPressed, this, [this] { ReadOnEnter(); });
  }
  c_.IpAddress = control;
  c_.Label2_IpAddress->setBuddy(control);
}

// The model chosen in the last run, or KR5400 in a first run. A saved index
// outside the list leaves no model chosen.
void TForm2::RestoreModelChoice() {
  c_.CMB_ModelList->clear();
  for (std::string_view item : catalog::ModelListItems()) c_.CMB_ModelList->addItem(DisplayText(item));
  int index = catalog::kDefaultModelListIndex;
  if (const std::optional<std::string> saved = ReadFirstBytes(currentDirectory_ / kModelChoiceFile, 3)) {
    const long number = protocol::LeadingNumber(*saved);
    index = number >= 0 && number < c_.CMB_ModelList->count() ? static_cast<int>(number) : -1;
  }
  c_.CMB_ModelList->setCurrentIndex(index);
  CMB_ModelListChange();
}

void TForm2::CMB_ModelListChange() {
  chosenModelKind_ = catalog::ModelListKind(c_.CMB_ModelList->currentText().toStdString());
  const int index = c_.CMB_ModelList->currentIndex();
  if (!SaveWholeFile(currentDirectory_ / kModelChoiceFile, std::to_string(index))) {
    messages_.Show({"Can't save default com port setting !!", "Error", links::MessageBox::Icon::Error});
  }
}

// A write or test print over the device handle runs to its end first: cut
// off between unlock and lock it would leave the printer unlocked. Its own
// pauses bound the wait; meanwhile the window takes no input and shows that
// it is busy. A read is not waited for.
void TForm2::FinishDeviceOperation() {
  if (closed_ || !controller_->DeviceOperationRunning()) return;
  closing_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QEventLoop loop;
  QTimer poll;
  connect(&poll, &QTimer::timeout, &loop, [&] {
    if (!controller_->DeviceOperationRunning()) loop.quit();
  });
  poll.start(10);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  QApplication::restoreOverrideCursor();
  closing_ = false;
}

void TForm2::FormClose() {
  if (closed_) return;
  closed_ = true;
  // From here on no change is made for a worker still running.
  port_->Close();
  c_.Timer1->stop();
  delete c_.IpAddress.data();
  if (state_->TcpClient1.connected()) state_->TcpClient1.Close();
  if (state_->DeviceHandle.IsOpen()) state_->DeviceHandle.Close();
  if (state_->Comm1.PortOpen()) state_->Comm1.CloseComm();
}

// Inside a frame, the frame closes, which asks this window first.
void TForm2::BTN_ExitClick() {
  if (OperationMayBeLeft()) window()->close();
}

}  // namespace app
