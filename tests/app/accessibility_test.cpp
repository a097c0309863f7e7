// The window as assistive technology sees it: its accessibility tree and the
// order in which the keyboard focus moves.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QKeySequence>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>

#include "app/ip_address_control.h"
#include "app/main_window.h"
#include "app/radio_group.h"
#include "catalog/model_catalog.h"
#include "form_fixture.h"

namespace {

using AccessibilityTest = FormTest;

// Every interface below `node`, depth first.
void Collect(QAccessibleInterface* node, std::vector<QAccessibleInterface*>& all) {
  for (int i = 0; i < node->childCount(); ++i) {
    if (QAccessibleInterface* child = node->child(i)) {
      all.push_back(child);
      Collect(child, all);
    }
  }
}

// The names of the static texts under the node called `name`.
QStringList TextsUnder(QAccessibleInterface* root, const QString& name) {
  std::vector<QAccessibleInterface*> all;
  Collect(root, all);
  QStringList texts;
  for (QAccessibleInterface* node : all) {
    if (node->text(QAccessible::Name) != name) continue;
    std::vector<QAccessibleInterface*> below;
    Collect(node, below);
    for (QAccessibleInterface* inner : below) {
      if (inner->role() == QAccessible::StaticText) texts << inner->text(QAccessible::Name);
    }
  }
  return texts;
}

TEST_F(AccessibilityTest, EverySwitchDefinitionIsReadOutUnderItsName) {
  app::TForm2& form = Start();
  // A model whose switches mean different things, with some switches chosen.
  form.State().ModelKind = catalog::MODEL_KR3100;
  form.LoadSwitchCaptions();
  for (int bank = 1; bank <= 6; ++bank) {
    for (int sw = 1; sw <= 8; sw += 2) form.Components().RBG_SW[bank - 1][sw - 1]->SetItemIndex((bank + sw) % 2);
  }

  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
  ASSERT_NE(window, nullptr);
  for (int bank = 1; bank <= 6; ++bank) {
    for (int sw = 1; sw <= 8; ++sw) {
      const QString name = QStringLiteral("SW%1-%2 Definition").arg(bank).arg(sw);
      const QString shown = form.Components().TXT_SWinfo[bank - 1][sw - 1]->text();
      EXPECT_EQ(TextsUnder(window, name), QStringList{shown}) << name.toStdString();
    }
  }
  // A label that changes is read out as it now is.
  form.Components().RBG_SW[4][3]->SetItemIndex(catalog::kStateOn);
  EXPECT_EQ(TextsUnder(window, "SW5-4 Definition"),
            QStringList{QString::fromUtf8("The Beep Sound For \u201CPaper Out\u201D - Disable")});
}

TEST_F(AccessibilityTest, FocusMovesThroughTheWindowAsItIsDrawn) {
  app::TForm2& form = Start();
  const app::FormComponents& c = form.Components();
  std::vector<QWidget*> chain;
  QWidget* widget = c.CMB_KRPortSelection;
  do {
    if (widget->focusPolicy() & Qt::TabFocus) chain.push_back(widget);
    widget = widget->nextInFocusChain();
  } while (widget != c.CMB_KRPortSelection);

  struct Stop {
    const char* name;
    QWidget* widget;
  };
  const Stop drawn[] = {
      {"port list", c.CMB_KRPortSelection},
      {"address field 1", c.IpAddress->Field(0)},
      {"address field 2", c.IpAddress->Field(1)},
      {"address field 3", c.IpAddress->Field(2)},
      {"address field 4", c.IpAddress->Field(3)},
      {"port box", c.TXT_Port},
      {"tabs", c.PAGE_Main->findChild<QTabBar*>()},
      {"SW1-1", c.RBG_SW[0][0]->Button(0)},
      {"SW6-8", c.RBG_SW[5][7]->Button(1)},
      {"Read Settings", c.BTN_ReadSW},
      {"Write Settings", c.BTN_WriteSW},
      {"Self Test", c.BTN_SelfTest},
      {"Fonts Test", c.BTN_FontTest},
      {"Exit", c.BTN_Exit},
  };
  std::ptrdiff_t previous = -1;
  for (const auto& [name, expected] : drawn) {
    const auto place = std::find(chain.begin(), chain.end(), expected) - chain.begin();
    ASSERT_LT(place, static_cast<std::ptrdiff_t>(chain.size())) << name << " is not in the focus chain";
    EXPECT_GT(place, previous) << name << " comes too early";
    previous = place;
  }
  // Nothing the user can reach comes after Exit.
  for (auto it = chain.begin() + previous + 1; it != chain.end(); ++it) {
    EXPECT_FALSE((*it)->isVisibleTo(&form)) << (*it)->objectName().toStdString() << " comes after Exit";
  }
}

TEST_F(AccessibilityTest, TabPagesAndTheAddressControlAreNamedPanels) {
  app::TForm2& form = Start();
  const app::FormComponents& c = form.Components();
  for (int tab = 0; tab < c.PAGE_Main->count(); ++tab) {
    EXPECT_EQ(c.PAGE_Main->widget(tab)->accessibleName(), c.PAGE_Main->tabText(tab));
  }
  QAccessibleInterface* address = QAccessible::queryAccessibleInterface(c.IpAddress.data());
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->role(), QAccessible::Pane);
  EXPECT_EQ(address->text(QAccessible::Name), "IP Address");
  // Its four fields and nothing else: the dots are not read out.
  ASSERT_EQ(address->childCount(), 4);
  for (int field = 0; field < 4; ++field) {
    EXPECT_EQ(address->child(field)->role(), QAccessible::EditableText);
    EXPECT_EQ(address->child(field)->text(QAccessible::Name), QStringLiteral("IP Address field %1").arg(field + 1));
  }
}

// Tab from Exit, the last control drawn, goes round to the port list, the
// first, and Shift+Tab back; `window` is the top-level window it is shown in.
void ExpectTabFromExitGoesRoundToThePortListAndBack(const app::FormComponents& c, QWidget& window) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const auto focused = [&] {
    QWidget* widget = QApplication::focusWidget();
    // The editable port list takes the focus in its text field.
    return widget != nullptr && widget->parentWidget() == c.CMB_KRPortSelection ? c.CMB_KRPortSelection : widget;
  };
  c.BTN_Exit->setFocus(Qt::TabFocusReason);
  QTest::keyClick(c.BTN_Exit, Qt::Key_Tab);
  EXPECT_EQ(focused(), c.CMB_KRPortSelection) << QApplication::focusWidget()->objectName().toStdString();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(focused(), c.BTN_Exit) << QApplication::focusWidget()->objectName().toStdString();
}

TEST_F(AccessibilityTest, TabFromExitGoesRoundToThePortListAndBack) {
  app::TForm2& form = Start();
  ExpectTabFromExitGoesRoundToThePortListAndBack(form.Components(), form);
}

// The same inside the frame the program shows it in: the menu bar and the
// scroll area around the window take no place in the chain.
TEST_F(AccessibilityTest, InItsFrameTabFromExitGoesRoundToThePortListAndBack) {
  app::TForm2& form = Start();
  app::MainWindow frame(form);
  ExpectTabFromExitGoesRoundToThePortListAndBack(form.Components(), frame);
}

TEST_F(AccessibilityTest, EachButtonHasItsOwnMnemonicApartFromTheMenus) {
  app::TForm2& form = Start();
  const app::FormComponents& c = form.Components();
  QStringList keys{"Alt+F", "Alt+P", "Alt+H"};  // File, Printer, Help
  const std::pair<QPushButton*, const char*> buttons[] = {{c.BTN_ReadSW, "Alt+R"},
                                                         {c.BTN_WriteSW, "Alt+W"},
                                                         {c.BTN_SelfTest, "Alt+S"},
                                                         {c.BTN_FontTest, "Alt+O"},
                                                         {c.BTN_Exit, "Alt+X"}};
  for (const auto& [button, key] : buttons) {
    EXPECT_EQ(QKeySequence::mnemonic(button->text()).toString(), key) << button->text().toStdString();
    EXPECT_FALSE(keys.contains(key)) << key;
    keys << key;
    EXPECT_FALSE(button->accessibleName().contains('&'));
  }
}

TEST_F(AccessibilityTest, ThePortBoxTakesOnlyPortNumbers) {
  app::TForm2& form = Start();
  QLineEdit* port = form.Components().TXT_Port;
  struct Case {
    const char* typed;
    const char* kept;
  } cases[] = {{"9100", "9100"}, {"65535", "65535"}, {"65536", "6553"}, {"70000", "7000"}, {"91a00", "9100"},
               {"-1", "1"}, {"123456", "12345"}};
  for (const Case& c : cases) {
    port->clear();
    QTest::keyClicks(port, QString::fromLatin1(c.typed));
    EXPECT_EQ(port->text(), c.kept) << c.typed;
  }
  port->clear();
  QTest::keyClicks(port, QStringLiteral("0"));
  EXPECT_FALSE(port->hasAcceptableInput());  // 0 is no port
}

}  // namespace
