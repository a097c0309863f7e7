// The tab control and its nine pages, in order, the first one active.
#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>

#include "app/fonts.h"
#include "app/form2.h"
#include "app/form_builders.h"

namespace app {

namespace {

// Narrower padding beside the tab captions keeps all nine tabs in view
// without scroll arrows.
class TightTabStyle : public QProxyStyle {
 public:
  TightTabStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_TabBarTabHSpace) return 6;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

}  // namespace

void TForm2::BuildTabs() {
  c_.PAGE_Main = Place<QTabWidget>(this, "PAGE_Main", QRect(5, 135, 781, 410));
  // The pages' controls take the tab control's face, as in the designer.
  c_.PAGE_Main->setFont(CalibriFont(16));
  auto* tightTabs = new TightTabStyle;
  tightTabs->setParent(c_.PAGE_Main);
  c_.PAGE_Main->findChild<QTabBar*>()->setStyle(tightTabs);

  auto addPage = [this](const char* name, const char* caption) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    c_.PAGE_Main->addTab(page, QString::fromLatin1(caption));
    return page;
  };
  BuildInformationTab(addPage("TAB_PrinterInformation", "Printer Information"));
  const char* const switchPages[6] = {"TAB_SoftwareSwitch1", "TAB_SoftwareSwitch2", "TAB_SoftwareSwitch3",
                                      "TAB_SoftwareSwitch4", "Tab_SoftwareSwitch5", "TAB_SoftwareSwitch6"};
  for (int bank = 1; bank <= 6; ++bank) {
    const QByteArray caption = "Switch " + QByteArray::number(bank);
    BuildSwitchTab(addPage(switchPages[bank - 1], caption.constData()), bank);
  }
  BuildAdditionalTab(addPage("TAB_AdditionalSoftwareSwitch1", "Additional Software Switch"));
  BuildLogTab(addPage("TAB_LogHistory", "Log History"));
  c_.PAGE_Main->setCurrentIndex(0);
}

}  // namespace app
