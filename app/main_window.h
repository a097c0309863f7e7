#pragma once

#include <QMainWindow>
#include <QSize>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QScrollArea;

namespace app {

class TForm2;
class SessionLogDialog;
class FindPrintersDialog;

// The frame around the main window: a menu bar above it, a status bar below
// it, and the window itself inside a scroll area, so that it can be reached
// whole on a screen it does not fit. Its title, and its name for screen
// readers, follow the window's title.
//
// Every way of closing the frame (title bar, File > Quit, Ctrl+Q, Exit)
// closes the window first; when the window refuses, the frame stays.
//
// The frame does not own the window: it gives it back when it goes.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(TForm2& form);
  ~MainWindow() override;

  TForm2& Form() const { return form_; }
  QScrollArea* ClientArea() const { return clientArea_; }
  // The size that shows the whole window without scrolling.
  QSize NaturalSize() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  struct Item {
    QAction* action;
    QString tip;            // what it does
    QString disabledReason; // why it is disabled while no operation runs
  };

  void BuildMenus();
  QAction* ButtonAction(QMenu* menu, QPushButton* button, const char* name, const QString& text);
  void AddItem(QMenu* menu, QAction* action, const QString& tip, const QString& disabledReason);
  void UpdateStatusTips();
  void ShowSessionLog();
  void ShowFindPrinters();
  void BuildRecentPrinterBar();
  void FillRecentPrinters();
  void ShowShortcuts();
  void ShowAbout();
  // Opens inside the available screen: the natural size when it fits, else
  // as much as fits, centred.
  void FitToScreen();

  TForm2& form_;
  QScrollArea* clientArea_ = nullptr;
  std::vector<Item> items_;
  bool fitted_ = false;
  SessionLogDialog* sessionLogDialog_ = nullptr;  // made when first asked for
  QMenu* recentMenu_ = nullptr;
  FindPrintersDialog* findPrinters_ = nullptr;  // made when first asked for
  QComboBox* recentList_ = nullptr;
  QSize fittedDecoration_;  // the window manager's frame at the last fit
};

// Where the frame goes on a screen whose free area is `available`: the
// client `natural` size or as much as fits with `decoration` (the title bar
// and borders) round it, never below `smallest`, centred, and never above or
// left of the screen.
QRect FittedFrame(const QRect& available, const QSize& natural, const QSize& decoration, const QSize& smallest);

}  // namespace app
