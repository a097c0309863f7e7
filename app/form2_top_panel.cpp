// The top of the window: the logo, the port selection and the three settings
// boxes that lie on top of each other below it.
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <array>

#include "app/fonts.h"
#include "app/form2.h"
#include "app/form_builders.h"
#include "app/logo.h"
#include "app/radio_group.h"
#include "app/serial_choice_texts.h"

namespace app {

void TForm2::BuildTopPanel() {
  c_.Image1 = Place<QLabel>(this, "Image1", QRect(11, 10, 282, 72));
  c_.Image1->setPixmap(DrawLogo(c_.Image1->size()));
  c_.Image1->setAccessibleName(QStringLiteral("Norvane logo"));

  // Alt and the underlined letter reach the port list, the address and the
  // port box; the names screen readers speak have no '&'.
  c_.Label1 = PlaceLabel(this, "Label1", QStringLiteral("Printer Port Se&lection"), QPoint(312, 11));
  c_.Label1->setFont(SansSerifFont(16));
  c_.Label1->adjustSize();

  c_.CMB_KRPortSelection = Place<QComboBox>(this, "CMB_KRPortSelection", QRect(472, 10, 169, 28));
  c_.CMB_KRPortSelection->setFont(SansSerifFont(16));
  c_.CMB_KRPortSelection->setEditable(true);
  c_.CMB_KRPortSelection->setInsertPolicy(QComboBox::NoInsert);
  c_.CMB_KRPortSelection->setAccessibleName(QStringLiteral("Printer Port Selection"));
  c_.Label1->setBuddy(c_.CMB_KRPortSelection);
  // The boxes follow the text shown: every keystroke, every completion and
  // every pick from the list. Completion keeps the case the user typed.
  c_.CMB_KRPortSelection->completer()->setCaseSensitivity(Qt::CaseSensitive);
  connect(c_.CMB_KRPortSelection, &QComboBox::editTextChanged, this, [this] { CMB_KRPortSelectionChange(); });

  BuildConnectionBoxes();
}

void TForm2::BuildConnectionBoxes() {
  c_.GB_TCPIPSettings = Place<QGroupBox>(this, "GB_TCPIPSettings", QRect(312, 37, 329, 97), "TCP/IP Settings");
  c_.GB_TCPIPSettings->setFont(SansSerifFont(16));
  c_.Label2_IpAddress = PlaceLabel(c_.GB_TCPIPSettings, "Label2", QStringLiteral("&IP Address"), QPoint(24, 29));
  QLabel* portLabel = PlaceLabel(c_.GB_TCPIPSettings, "Label3", QStringLiteral("Por&t"), QPoint(73, 61));
  c_.TXT_IPAddress = Place<QLineEdit>(c_.GB_TCPIPSettings, "TXT_IPAddress", QRect(112, 24, 169, 28));
  c_.TXT_IPAddress->setAccessibleName(QStringLiteral("IP Address"));
  c_.TXT_IPAddress->hide();
  c_.TXT_Port = Place<QLineEdit>(c_.GB_TCPIPSettings, "TXT_Port", QRect(112, 56, 169, 28));
  c_.TXT_Port->setAccessibleName(QStringLiteral("Port"));
  portLabel->setBuddy(c_.TXT_Port);

  c_.GB_COMSettings = Place<QGroupBox>(this, "GB_COMSettings", QRect(312, 37, 473, 97), "COM Settings");
  c_.GB_COMSettings->setFont(SansSerifFont(16));
  auto* baud = Place<QGroupBox>(c_.GB_COMSettings, "GB_BaudRate", QRect(12, 18, 173, 73), "Baud Rate");
  const std::array<QRect, links::kBaudRateChoices.size()> baudPlaces{
      QRect(8, 25, 76, 22), QRect(88, 25, 80, 22), QRect(8, 49, 76, 22), QRect(88, 49, 80, 22)};
  for (std::size_t i = 0; i < baudPlaces.size(); ++i) {
    const QString rate = QString::fromLatin1(links::kBaudRateChoices[i].text);
    QRadioButton* button = Place<QRadioButton>(baud, ("RDB_BaudRate" + rate).toLatin1().constData(), baudPlaces[i], rate);
    c_.baudRateButtons[i] = button;
    button->setAccessibleName(baud->title() + " " + button->text());
    connect(button, &QRadioButton::toggled, this, [this](bool checked) {
      if (checked) RDB_BaudRate9600Click();
    });
  }
  c_.RBG_Handshaking = Place<RadioGroup>(c_.GB_COMSettings, "RBG_Handshaking", QRect(194, 18, 130, 73),
                                         QStringLiteral("Handshaking"), ChoiceTexts(links::kHandshakeChoices), 1);
  connect(c_.RBG_Handshaking, &RadioGroup::Click, this, &TForm2::RBG_HandshakingClick);
  c_.RBG_ParityCheck = Place<RadioGroup>(c_.GB_COMSettings, "RBG_ParityCheck", QRect(332, 18, 130, 73),
                                         QStringLiteral("Parity Check"), ChoiceTexts(links::kParityChoices), 1);
  connect(c_.RBG_ParityCheck, &RadioGroup::Click, this, &TForm2::RBG_ParityCheckClick);

  c_.GB_USBSettings = Place<QGroupBox>(this, "GB_USBSettings", QRect(312, 37, 329, 97), "USB Settings");
  c_.GB_USBSettings->setFont(SansSerifFont(16));
  QLabel* modelLabel =
      PlaceLabel(c_.GB_USBSettings, "Label12", QStringLiteral("Select Printer Model"), QPoint(24, 29));
  c_.CMB_ModelList = Place<QComboBox>(c_.GB_USBSettings, "CMB_ModelList", QRect(24, 56, 289, 28));
  c_.CMB_ModelList->setAccessibleName(modelLabel->text());
  modelLabel->setBuddy(c_.CMB_ModelList);
  connect(c_.CMB_ModelList, &QComboBox::activated, this, [this] { CMB_ModelListChange(); });
}

void TForm2::BuildHiddenSerialLists() {
  struct Hidden {
    QComboBox** list;
    const char* name;
    const char* labelName;
    const char* label;
  };
  const Hidden lists[] = {
      {&c_.CMB_BaudRate, "CMB_BaudRate", "Label_BaudRate", "Baud Rate"},
      {&c_.CMB_Handshaking, "CMB_Handshaking", "Label_Handshaking", "Handshaking"},
      {&c_.CMB_ParityCheck, "CMB_ParityCheck", "Label_ParityCheck", "Parity Check"},
  };
  int top = 0;
  for (const Hidden& hidden : lists) {
    QLabel* label = PlaceLabel(this, hidden.labelName, QString::fromLatin1(hidden.label), QPoint(0, top));
    auto* list = Place<QComboBox>(this, hidden.name, QRect(80, top, 100, 21));
    list->setAccessibleName(label->text());
    label->setBuddy(list);
    label->hide();
    list->hide();
    *hidden.list = list;
    top += 24;
  }
  connect(c_.CMB_Handshaking, &QComboBox::activated, this, &TForm2::CMB_HandshakingChange);
  connect(c_.CMB_ParityCheck, &QComboBox::activated, this, &TForm2::CMB_ParityCheckChange);
}

}  // namespace app
