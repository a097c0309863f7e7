// The operation buttons along the bottom, the progress bar and the watchdog.
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "app/fonts.h"
#include "app/form2.h"
#include "app/form_builders.h"

namespace app {

void TForm2::BuildButtons() {
  struct Button {
    QPushButton** button;
    const char* name;
    const char* caption;
    int left;
    bool enabled;
  };
  const Button buttons[] = {
      // Alt and the underlined letter press a button; the menus above use F,
      // P and H.
      {&c_.BTN_ReadSW, "BTN_ReadSW", "&Read Settings", 5, true},
      {&c_.BTN_WriteSW, "BTN_WriteSW", "&Write Settings", 162, false},
      {&c_.BTN_SelfTest, "BTN_SelfTest", "&Self Test", 320, false},
      {&c_.BTN_FontTest, "BTN_FontTest", "F&onts Test", 478, false},
      {&c_.BTN_Exit, "BTN_Exit", "E&xit", 636, true},
  };
  for (const Button& b : buttons) {
    auto* button = Place<QPushButton>(this, b.name, QRect(b.left, 549, 150, 40), QString::fromLatin1(b.caption));
    button->setFont(SansSerifFont(16));
    button->setAccessibleName(button->text().remove(QLatin1Char('&')));
    button->setEnabled(b.enabled);
    *b.button = button;
  }
  connect(c_.BTN_Exit, &QPushButton::clicked, this, &TForm2::BTN_ExitClick);

  c_.ProgressBar1 = Place<QProgressBar>(this, "ProgressBar1", QRect(3, 592, 782, 17));
  c_.ProgressBar1->setRange(0, 100);
  c_.ProgressBar1->setValue(0);
  c_.ProgressBar1->setTextVisible(false);
  c_.ProgressBar1->setAccessibleName(QStringLiteral("Progress"));

  c_.Timer1 = new QTimer(this);
  c_.Timer1->setObjectName(QStringLiteral("Timer1"));
  c_.Timer1->setInterval(pacing_.Scaled(std::chrono::milliseconds(500)));
}

}  // namespace app
