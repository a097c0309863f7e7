// The operation buttons and the watchdog, handed to the operations.
#include <QPushButton>
#include <QTimer>

#include "app/form2.h"

namespace app {

void TForm2::ConnectOperations() {
  operations::OperationController& ops = *controller_;
  connect(c_.BTN_ReadSW, &QPushButton::clicked, this, [&ops] { ops.BTN_ReadSWClick(); });
  connect(c_.BTN_WriteSW, &QPushButton::clicked, this, [&ops] { ops.BTN_WriteSWClick(); });
  connect(c_.BTN_SelfTest, &QPushButton::clicked, this, [&ops] { ops.BTN_SelfTestClick(); });
  connect(c_.BTN_FontTest, &QPushButton::clicked, this, [&ops] { ops.BTN_FontTestClick(); });
  connect(c_.Timer1, &QTimer::timeout, this, [&ops] { ops.Timer1Timer(); });
}

}  // namespace app
