#include "app/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <algorithm>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTimer>

#include "app/enabled_watcher.h"
#include "app/form2.h"
#include "app/find_printers_dialog.h"
#include "app/recent_printers.h"
#include "app/session_log_dialog.h"

namespace app {

namespace {

// How long a confirmation stays in the status bar.
constexpr int kStatusShownMs = 30000;
// Below this the menus and a useful part of the window no longer fit.
constexpr QSize kSmallestSize(320, 200);

const char kReadFirst[] = "Read a printer first";
const char kWaitForOperation[] = "Wait until the running operation has ended";

constexpr char kShortcuts[] =
    "Alt+R  Read Settings\n"
    "Alt+W  Write Settings\n"
    "Alt+S  Self Test\n"
    "Alt+O  Fonts Test\n"
    "Alt+X  Exit\n"
    "Ctrl+D  Disconnect\n"
    "Ctrl+S  Save Settings...\n"
    "Ctrl+O  Load Settings...\n"
    "Ctrl+Q  Quit\n"
    "Alt+F, Alt+P, Alt+H  the File, Printer and Help menus\n"
    "Tab, Shift+Tab  the next or previous control";

constexpr char kAbout[] =
    "Reads and writes the software switches and language settings of receipt printers over TCP/IP, a "
    "serial port or USB, and makes them print their self-test and font-test pages.";

// A scroll area whose preferred size is its whole window (a plain one caps
// it at a few lines of text), so that the frame's layout knows its natural
// size.
class ClientScrollArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override {
    const int frame = 2 * frameWidth();
    return widget() != nullptr ? widget()->size() + QSize(frame, frame) : QScrollArea::sizeHint();
  }
};

// Qt shows the status tip of an enabled menu item only; a disabled one's says
// why it is off, so the frame shows that one itself.
class DisabledItemTips : public QObject {
 public:
  DisabledItemTips(QMenu* menu, QStatusBar* bar) : QObject(menu), bar_(bar) { menu->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseMove) {
      const QAction* action =
          static_cast<QMenu*>(watched)->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
      if (action != nullptr && !action->isEnabled()) bar_->showMessage(action->statusTip());
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QStatusBar* bar_;
};

}  // namespace

MainWindow::MainWindow(TForm2& form)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowCloseButtonHint),
      form_(form) {
  setObjectName(QStringLiteral("MainWindow"));
  clientArea_ = new ClientScrollArea(this);
  clientArea_->setObjectName(QStringLiteral("ClientArea"));
  clientArea_->setFrameShape(QFrame::NoFrame);
  // Not a stop of its own in the focus chain, which goes round the window's
  // controls; it still scrolls the control that takes the focus into view.
  clientArea_->setFocusPolicy(Qt::NoFocus);
  clientArea_->setWidget(&form_);
  setCentralWidget(clientArea_);

  BuildMenus();
  BuildRecentPrinterBar();
  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  connect(&form_, &TForm2::StatusMessage, this, [this](const QString& text) {
    if (text.isEmpty()) {
      statusBar()->clearMessage();
    } else {
      statusBar()->showMessage(text, kStatusShownMs);
    }
  });

  const auto followTitle = [this](const QString& title) {
    setWindowTitle(title);
    setAccessibleName(title);
  };
  followTitle(form_.windowTitle());
  connect(&form_, &QWidget::windowTitleChanged, this, followTitle);
  setWindowIcon(form_.windowIcon());

  setMinimumSize(kSmallestSize);
  FitToScreen();
}

// The window goes back to whoever made it; the scroll area would delete it.
MainWindow::~MainWindow() { clientArea_->takeWidget(); }

QSize MainWindow::NaturalSize() const { return sizeHint(); }

void MainWindow::BuildMenus() {
  const FormComponents& c = form_.Components();

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("MENU_File"));
  AddItem(file, form_.SaveSettingsAction(), QStringLiteral("Save what the window shows to a settings file"),
          kReadFirst);
  AddItem(file, form_.LoadSettingsAction(), QStringLiteral("Put a settings file's values into the window"),
          kReadFirst);
  // Both need shown values, as saving does.
  const auto withValues = [this](const char* name, const char* text, void (TForm2::*handler)()) {
    auto* action = new QAction(QString::fromLatin1(text), this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, &form_, handler);
    action->setEnabled(form_.SaveSettingsAction()->isEnabled());
    connect(form_.SaveSettingsAction(), &QAction::enabledChanged, action, &QAction::setEnabled);
    return action;
  };
  AddItem(file, withValues("ACT_CompareWithFile", "&Compare with Settings File...", &TForm2::CompareWithSettingsFile),
          QStringLiteral("List what differs between the window and a settings file"), kReadFirst);
  AddItem(file, withValues("ACT_ExportServiceReport", "&Export Service Report...", &TForm2::ExportServiceReport),
          QStringLiteral("Write a PDF of the printer's values and this session's changes"), kReadFirst);
  file->addSeparator();
  auto* sessionLog = new QAction(QStringLiteral("Session Lo&g..."), this);
  sessionLog->setObjectName(QStringLiteral("ACT_SessionLog"));
  connect(sessionLog, &QAction::triggered, this, &MainWindow::ShowSessionLog);
  AddItem(file, sessionLog, QStringLiteral("Every log line and confirmation since the window opened, to copy or save"),
          {});
  file->addSeparator();
  auto* quit = new QAction(QStringLiteral("&Quit"), this);
  quit->setObjectName(QStringLiteral("ACT_Quit"));
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  quit->setMenuRole(QAction::QuitRole);
  connect(quit, &QAction::triggered, this, &QWidget::close);
  addAction(quit);
  AddItem(file, quit, QStringLiteral("Close the window"), {});

  QMenu* printer = menuBar()->addMenu(QStringLiteral("&Printer"));
  printer->setObjectName(QStringLiteral("MENU_Printer"));
  AddItem(printer, ButtonAction(printer, c.BTN_ReadSW, "ACT_ReadSettings", QStringLiteral("&Read Settings")),
          QStringLiteral("Read the printer named in the connection settings"), kWaitForOperation);
  AddItem(printer, ButtonAction(printer, c.BTN_WriteSW, "ACT_WriteSettings", QStringLiteral("&Write Settings")),
          QStringLiteral("Write the changed switches and the language settings to the printer"), kReadFirst);
  AddItem(printer, form_.DisconnectAction(),
          QStringLiteral("Close the link; the connection settings can then name another printer"),
          QStringLiteral("No printer is connected"));
  AddItem(printer, form_.ReadBackAction(),
          QStringLiteral("Read the printer again and compare what it holds with what was written"),
          QStringLiteral("Write Settings first"));
  AddItem(printer, form_.ReadBackAfterWriteAction(),
          QStringLiteral("After every successful write, read the printer back and compare"), {});
  auto* find = new QAction(QStringLiteral("&Find Printers on the Network..."), this);
  find->setObjectName(QStringLiteral("ACT_FindPrinters"));
  connect(find, &QAction::triggered, this, &MainWindow::ShowFindPrinters);
  AddItem(printer, find, QStringLiteral("Ask every address of a range for its model name"), {});
  recentMenu_ = printer->addMenu(QStringLiteral("Re&cent Printers"));
  recentMenu_->setObjectName(QStringLiteral("MENU_RecentPrinters"));
  recentMenu_->menuAction()->setObjectName(QStringLiteral("ACT_RecentPrinters"));
  connect(recentMenu_, &QMenu::aboutToShow, this, &MainWindow::FillRecentPrinters);
  printer->addSeparator();
  AddItem(printer, ButtonAction(printer, c.BTN_SelfTest, "ACT_SelfTest", QStringLiteral("&Self Test")),
          QStringLiteral("Make the printer print its self-test page"), kReadFirst);
  AddItem(printer, ButtonAction(printer, c.BTN_FontTest, "ACT_FontTest", QStringLiteral("F&onts Test")),
          QStringLiteral("Make the printer print its font-test page"), kReadFirst);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("MENU_Help"));
  auto* shortcuts = new QAction(QStringLiteral("&Keyboard shortcuts"), this);
  shortcuts->setObjectName(QStringLiteral("ACT_KeyboardShortcuts"));
  connect(shortcuts, &QAction::triggered, this, &MainWindow::ShowShortcuts);
  AddItem(help, shortcuts, QStringLiteral("List the keys that work in this window"), {});
  auto* about = new QAction(QStringLiteral("&About"), this);
  about->setObjectName(QStringLiteral("ACT_About"));
  about->setMenuRole(QAction::AboutRole);
  connect(about, &QAction::triggered, this, &MainWindow::ShowAbout);
  AddItem(help, about, QStringLiteral("What this program is"), {});

  for (QMenu* menu : {file, printer, help}) {
    menu->setToolTipsVisible(true);
    // An operation may have ended since the buttons last changed.
    connect(menu, &QMenu::aboutToShow, this, &MainWindow::UpdateStatusTips);
    new DisabledItemTips(menu, statusBar());
  }
  UpdateStatusTips();
}

// A menu item that clicks a button, enabled exactly when the button is.
QAction* MainWindow::ButtonAction(QMenu* menu, QPushButton* button, const char* name, const QString& text) {
  auto* action = new QAction(text, menu);
  action->setObjectName(QString::fromLatin1(name));
  action->setEnabled(button->isEnabled());
  connect(action, &QAction::triggered, button, &QPushButton::click);
  new EnabledWatcher(action, {button}, [action, button] { action->setEnabled(button->isEnabled()); });
  return action;
}

void MainWindow::AddItem(QMenu* menu, QAction* action, const QString& tip, const QString& disabledReason) {
  menu->addAction(action);
  items_.push_back({action, tip, disabledReason});
  connect(action, &QAction::enabledChanged, this, &MainWindow::UpdateStatusTips);
}

// A disabled item says why; whether an operation runs changes with the
// buttons, so every item is brought up to date together.
void MainWindow::UpdateStatusTips() {
  const bool running = form_.Operations().OperationRunning();
  for (const Item& item : items_) {
    const QString tip = item.action->isEnabled() ? item.tip
                        : running               ? QString::fromLatin1(kWaitForOperation)
                                                : item.disabledReason;
    item.action->setStatusTip(tip);
    item.action->setToolTip(tip);
  }
}

// The recent printers as menu items and in the drop-down above the window.
void MainWindow::FillRecentPrinters() {
  recentMenu_->clear();
  const std::vector<RecentPrinter>& printers = form_.Recent().List();
  for (const RecentPrinter& printer : printers) {
    QAction* item = recentMenu_->addAction(printer.Title());
    connect(item, &QAction::triggered, this, [this, printer] { form_.UseRecentPrinter(printer); });
  }
  if (printers.empty()) recentMenu_->addAction(QStringLiteral("No printer read yet"))->setEnabled(false);

  const QSignalBlocker quiet(recentList_);
  recentList_->clear();
  recentList_->addItem(printers.empty() ? QStringLiteral("No printer read yet") : QStringLiteral("Choose a printer..."));
  for (const RecentPrinter& printer : printers) recentList_->addItem(printer.Title());
  recentList_->setCurrentIndex(0);
}

void MainWindow::BuildRecentPrinterBar() {
  QToolBar* bar = addToolBar(QStringLiteral("Recent printers"));
  bar->setObjectName(QStringLiteral("BAR_RecentPrinters"));
  bar->setMovable(false);
  bar->setFloatable(false);
  auto* label = new QLabel(QStringLiteral("Rece&nt printer: "), bar);
  recentList_ = new QComboBox(bar);
  recentList_->setObjectName(QStringLiteral("CMB_RecentPrinters"));
  recentList_->setAccessibleName(QStringLiteral("Recent printer"));
  recentList_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  recentList_->setMinimumContentsLength(40);
  // Reached by its letter (Alt+N) or the mouse: Tab goes round the window.
  recentList_->setFocusPolicy(Qt::ClickFocus);
  label->setBuddy(recentList_);
  bar->addWidget(label);
  bar->addWidget(recentList_);
  connect(recentList_, &QComboBox::activated, this, [this](int index) {
    const std::vector<RecentPrinter>& printers = form_.Recent().List();
    if (index >= 1 && index <= static_cast<int>(printers.size())) form_.UseRecentPrinter(printers[index - 1]);
    recentList_->setCurrentIndex(0);
  });
  connect(&form_, &TForm2::RecentPrintersChanged, this, &MainWindow::FillRecentPrinters);
  FillRecentPrinters();
}

void MainWindow::ShowFindPrinters() {
  if (findPrinters_ == nullptr) {
    findPrinters_ = new FindPrintersDialog(form_.Pacing(), this);
    connect(findPrinters_, &FindPrintersDialog::AddressChosen, this, [this](std::uint32_t address, const QString& port) {
      form_.UseTcpAddress(address, port);
    });
  }
  findPrinters_->show();
  findPrinters_->raise();
  findPrinters_->activateWindow();
}

void MainWindow::ShowSessionLog() {
  if (sessionLogDialog_ == nullptr) {
    sessionLogDialog_ = new SessionLogDialog(form_.Session(), form_.FileChooser(), this);
    connect(sessionLogDialog_, &SessionLogDialog::StatusMessage, this,
            [this](const QString& text) { statusBar()->showMessage(text, kStatusShownMs); });
  }
  sessionLogDialog_->show();
  sessionLogDialog_->raise();
  sessionLogDialog_->activateWindow();
}

void MainWindow::ShowShortcuts() {
  form_.Messages().Show({kShortcuts, "Keyboard shortcuts", links::MessageBox::Icon::Information});
}

void MainWindow::ShowAbout() {
  form_.Messages().Show({std::string(kWindowCaption) + "\n\n" + kAbout, "About", links::MessageBox::Icon::Information});
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The window decides (a running write ends first; unwritten changes may
  // be kept); closed already, it agrees.
  if (!form_.close()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (fitted_) return;
  fitted_ = true;
  // The window manager's frame is known once the window is shown.
  QTimer::singleShot(0, this, &MainWindow::FitToScreen);
}

void MainWindow::FitToScreen() {
  const QScreen* screen = this->screen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  // Never larger than the whole window: at full size it looks as it always did.
  setMaximumSize(NaturalSize());
  // The window manager may put its frame round the window only after this
  // fit: then the move that follows fits again (moveEvent).
  fittedDecoration_ = frameGeometry().size() - geometry().size();
  const QSize decoration = fittedDecoration_;
  const QRect placed = FittedFrame(available, NaturalSize(), decoration, minimumSize());
  resize(placed.size() - decoration);
  move(placed.topLeft());
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // The window manager's frame came after the last fit: fit again with it.
  if (fitted_ && frameGeometry().size() - geometry().size() != fittedDecoration_) FitToScreen();
}

QRect FittedFrame(const QRect& available, const QSize& natural, const QSize& decoration, const QSize& smallest) {
  const QSize size = natural.boundedTo(available.size() - decoration).expandedTo(smallest);
  QRect placed(QPoint(), size + decoration);
  placed.moveCenter(available.center());
  // Never above or left of the screen: the title bar stays reachable.
  placed.moveTo(std::max(placed.left(), available.left()), std::max(placed.top(), available.top()));
  return placed;
}

}  // namespace app
