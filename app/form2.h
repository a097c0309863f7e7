#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/form_components.h"
#include "app/window_state.h"
#include "catalog/switch_ids.h"
#include "catalog/switch_panel.h"
#include "links/pacing.h"
#include "links/platform_sinks.h"
#include "links/tcomm.h"
#include "links/tcp_client.h"
#include "links/usb_sysfs.h"
#include "operations/connection.h"
#include "operations/operation_controller.h"
#include "operations/write_values.h"
#include "settings/settings_file.h"

class QAction;


namespace app {

class WindowFrontEnd;
class SettingsFileChooser;
class SentFrames;
class SessionLog;
class RecentPrinters;
struct ServiceReport;
struct RecentPrinter;

inline constexpr char kWindowCaption[] = "Norvane Software Switch Utility v2.0.9";
inline constexpr char kApplicationTitle[] = "Norvane Software Switch Utility";

// The main window: every control, the state the operations share, the
// operation log, the connection settings panel, start-up and shut-down.
// The flows reach it only through its front end, on the UI thread; the
// link error events and the traces are the operation state's.
class TForm2 : public QWidget {
  Q_OBJECT

 public:
  // currentDirectory: where debugmode.dat and modelno.dat lie.
  // portMapFolder: where COMn may be mapped to a device (see links::ComDevicePath).
  // usbPaths: where USB printers are looked for (tests give a made-up tree).
  TForm2(std::filesystem::path currentDirectory, links::MessageSink& messages, links::TraceSink& trace,
         links::Pacing pacing, std::filesystem::path portMapFolder, QWidget* parent = nullptr,
         links::UsbPaths usbPaths = {});
  ~TForm2() override;

  WindowState& State() { return *state_; }
  // The operation buttons and the watchdog's tick (Read, Write, tests).
  operations::OperationController& Operations() { return *controller_; }
  const FormComponents& Components() const { return c_; }
  links::MessageSink& Messages() { return messages_; }
  links::TraceSink& Trace() { return trace_; }
  const links::Pacing& Pacing() const { return pacing_; }
  const std::filesystem::path& PortMapFolder() const { return portMapFolder_; }
  const links::UsbPaths& UsbSearchPaths() const { return usbPaths_; }
  links::TComm& Comm1() { return state_->Comm1; }
  links::TcpClient& TcpClient1() { return state_->TcpClient1; }

  // Operation log.
  void AddLogLine(std::string_view line);   // the whole line, with its "\r\n"
  void ClearLog();
  // Every log line and confirmation since the window opened, with its time.
  SessionLog& Session() const { return *sessionLog_; }
  SettingsFileChooser& FileChooser() const { return *settingsFileChooser_; }
  void CopyLogSelection();
  std::vector<std::string> LogLines() const;
  void SetProgressStep(int step);
  void SetProgressPosition(int position);
  void StepProgress();
  int ProgressPosition() const;

  // Connection settings panel.
  std::string PortText() const;
  // What the connection controls name now, for the operation being clicked.
  operations::Connection ChosenConnection() const;
  void CMB_KRPortSelectionChange();
  void RDB_BaudRate9600Click();  // shared by the four baud-rate buttons
  void RBG_HandshakingClick();
  void RBG_ParityCheckClick();
  void CMB_HandshakingChange();
  void CMB_ParityCheckChange();

  // Start-up and shut-down.
  void FormShow();
  void FormClose();
  void BTN_ExitClick();
  void CMB_ModelListChange();

  // Switch panel. One handler serves the 48 radio groups.
  void RBG_SWClick(int bank, int sw);
  catalog::SwitchStates SwitchStates() const;
  void ApplyPanelUpdate(const catalog::PanelUpdate& update);
  // Loads the captions of ModelKind and refreshes every label from the
  // current switch states, as the end of a read does.
  void LoadSwitchCaptions();
  // Every switch unselected and every language list empty, as at start-up.
  void ClearShownSettings();
  void DescribeBothPositions(const catalog::PanelUpdate& update);

  // Language settings.
  void CMB_SelectCodePageChange();
  void ShowCodePage(long number);
  void ShowInternationalCharSet(long number);
  void ShowNew8x16Font(std::string_view reply);  // the bytes after the reply marker

  // Settings files: Save Settings... (Ctrl+S) after a successful read, Load
  // Settings... (Ctrl+O) while Write Settings is enabled; both in the
  // window's context menu. The chooser is where the file dialogs are.
  void SetSettingsFileChooser(std::unique_ptr<SettingsFileChooser> chooser);
  settings::PrinterSettings ShownSettings() const;
  void SaveSettingsFile();
  void LoadSettingsFile();
  // File > Compare with Settings File...: the differences from the window to
  // a file in a box, as `swutil-cli diff` lists them; the window stays as it is.
  void CompareWithSettingsFile();
  std::vector<std::string> DifferencesFrom(const settings::PrinterSettings& file) const;
  // File > Export Service Report...: a PDF of what the window shows and what
  // this session changed.
  void ExportServiceReport();
  ServiceReport MakeServiceReport() const;

  // The printer the shown values came from, for the frame around the window.
  // Disconnect (Ctrl+D, also in the context menu): closes the link and
  // unlocks the connection controls; the values stay shown, but Write
  // Settings, the test prints and Load Settings wait for the next read.
  // Refused with a status message while an operation runs. Enabled while
  // the connection controls are locked (a read runs or has succeeded).
  void Disconnect();
  QAction* DisconnectAction() const { return disconnectAction_; }
  QAction* SaveSettingsAction() const { return saveSettingsAction_; }
  QAction* LoadSettingsAction() const { return loadSettingsAction_; }
  // An operation has ended (the front end tells it): the title names the
  // printer after a successful read, and the status bar confirms.
  void OperationEnded(operations::Operation operation, bool succeeded);
  // The last printers read, newest first; kept in the user's configuration
  // folder (beside the port map folder).
  const RecentPrinters& Recent() const { return *recent_; }
  // Puts a recent printer into the connection controls; refused with a
  // status message while they are locked to the printer read.
  bool UseRecentPrinter(const RecentPrinter& printer);
  // TCP/IP, `address` and `port` in the connection controls, as a printer
  // found on the network; refused in the same way.
  bool UseTcpAddress(std::uint32_t address, const QString& port);
  // Printer > Read Back and Compare, enabled after a write, and the option to
  // do it after every write.
  QAction* ReadBackAction() const { return readBackAction_; }
  QAction* ReadBackAfterWriteAction() const { return verifyAfterWriteAction_; }
  void ReadBackAndCompare();
  // The file name Save Settings offers: model, serial number and date.
  std::string SuggestedSettingsFileName() const;

  // Unwritten changes: a switch or language value that differs from what the
  // printer held at the last read or write. Their groups and tabs are marked.
  bool HasUnwrittenChanges() const;
  bool SwitchMarkedChanged(int bank, int sw) const;
  // The end of a successful read: its values are the printer's, and the
  // keyboard goes to the first switch of the shown tab.
  void ReadApplied();
  // `control` is about to be disabled: when it holds the keyboard, the tab
  // bar takes it, never the next control in the chain (Exit).
  void MoveFocusOffControl(QWidget* control);
  // The operations' failure box, with its reason as a second line and in the log.
  void ShowFailure(const links::MessageBox& box, const std::string& reason);
  static std::string ReasonForBox(const std::string& reason);
  // The warning before a write, with what it will write, OK and Cancel.
  bool ConfirmWrite(const links::MessageBox& box);
  // A successful write makes what it wrote the printer's values.
  void WriteFinished(bool written);
  // A stop signal closes the window without the discard question (nobody may
  // be there to answer it). A write or test print running on the UI thread
  // ends first, its lock included, and the window closes after it. True when
  // the window closed at once.
  bool CloseForSignal();
  // "Discard the changes not written to the printer?" when there are any;
  // true when there are none or the user lets them go. Cancel is the default.
  bool ChangesMayBeDropped();

 signals:
  // A short confirmation for a status bar ("Self test sent").
  void StatusMessage(const QString& text);
  void RecentPrintersChanged();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildTopPanel();
  void BuildConnectionBoxes();
  void BuildHiddenSerialLists();
  void BuildInformationTab(QWidget* page);
  void BuildSwitchTab(QWidget* page, int bank);
  void BuildAdditionalTab(QWidget* page);
  void BuildLogTab(QWidget* page);
  void BuildButtons();
  void BuildTabs();
  void CreateIpAddressControl();
  void RestoreModelChoice();
  // Changes the chosen serial line and applies it to Comm1 at once.
  void ChangeSerialLine(const std::function<void(operations::SerialLine&)>& change);
  void ConnectOperations();
  void FinishDeviceOperation();
  void BuildSettingsFileActions();
  // Why the window cannot take the file; empty when it can.
  // The file's settings; a box says why when it cannot be read, after `refusal`.
  std::optional<settings::PrinterSettings> ReadSettingsFile(const std::filesystem::path& path,
                                                            const std::string& refusal);
  std::string SettingsLoadFault(const settings::PrinterSettings& file) const;
  void ApplyLoadedSettings(const settings::PrinterSettings& file);
  void BuildPrinterSession();
  void UpdateSessionActions();
  // "KR-5400 on 127.0.0.1:9100, serial number 123": the printer just read.
  QString ReadPrinterText() const;
  // The title names `printer`, or no printer when it is empty.
  void NameReadPrinter(const QString& printer);
  // Read Settings was clicked: asks before unwritten changes go, then reads.
  void ReadClicked();
  void BuildReadBack();
  // A write succeeded: what the window shows is what the printer should hold.
  void RememberWritten();
  // Once the write's click has ended: the read-back the option asks for.
  void StartPendingReadBack();
  // A read-back has ended: the comparison in a box.
  void ReadBackEnded(bool succeeded);
  // After a successful read: the printer goes first in the recent printers.
  void RememberReadPrinter();
  // The connection controls to `printer`, unless they are locked; the
  // status bar names what was `chosen`.
  bool FillConnection(const RecentPrinter& printer, const QString& chosen);
  // Whether closing may cut off a running read: asked when one runs.
  bool OperationMayBeLeft();

  // What a write sends, as the window shows it.
  struct WritableValues {
    catalog::SwitchStates switches{};
    int codePage = -1;
    int charSet = -1;
    QString charSetText;
    int font = -1;
    QString fontText;
    bool operator==(const WritableValues&) const = default;
  };
  WritableValues CurrentValues() const;
  // The language values as the write list shows them.
  struct LanguageTexts {
    std::string codePage;
    std::string charSet;
    std::string font;
  };
  LanguageTexts LanguageTextsOf(const WritableValues& values) const;
  // What a write sends, from the lists and switches as they are now.
  operations::WriteValues ValuesToWrite() const;
  void UpdateChangeMarks();
  void FocusFirstSwitch();
  std::vector<std::string> WriteSummary() const;
  int WriteFrameCount() const;
  void ShowWrittenLanguage(const WritableValues& written);
  void SetUpKeyboard();
  // Tab on Exit goes to the port list, Shift+Tab there back to Exit; true
  // when `event` was such a key.
  bool FocusRoundTheWindow(QObject* watched, QEvent* event);
  void ReadOnEnter();
  // Runs an operation's click on the UI thread with the busy cursor, taking
  // no input for the window until it returns, or until the worker it started
  // (a write or test print over a device handle) has ended.
  void RunBusy(const std::function<void()>& click);
  void EndBusy();

  std::filesystem::path currentDirectory_;
  links::MessageSink& messages_;
  links::TraceSink& trace_;
  links::Pacing pacing_;
  std::filesystem::path portMapFolder_;
  links::UsbPaths usbPaths_;
  // The operations reach the window through the port; the state (with the
  // links) is shared with every worker, which may outlive the window.
  std::shared_ptr<WindowFrontEnd> port_;
  std::shared_ptr<WindowState> state_;
  std::unique_ptr<operations::OperationController> controller_;

  FormComponents c_;
  operations::SerialLine serialLine_;  // the COM settings box
  std::uint8_t chosenModelKind_ = 0;   // the USB settings box
  std::unique_ptr<SettingsFileChooser> settingsFileChooser_;
  QAction* saveSettingsAction_ = nullptr;
  QAction* loadSettingsAction_ = nullptr;
  int progressStep_ = 10;
  SessionLog* sessionLog_ = nullptr;
  std::unique_ptr<RecentPrinters> recent_;
  QAction* readBackAction_ = nullptr;
  QAction* verifyAfterWriteAction_ = nullptr;
  std::optional<settings::PrinterSettings> written_;  // what the last write left the printer with
  QString writtenPrinter_;                            // ... on this printer
  bool readBackPending_ = false;                      // after the write's click
  bool verifying_ = false;                            // the running read is a read-back
  bool shown_ = false;
  bool closing_ = false;  // waiting for a device operation before closing
  bool closed_ = false;
  QAction* disconnectAction_ = nullptr;
  QElapsedTimer readClock_;     // since Read Settings was clicked
  bool keptAfterDisconnect_ = false;  // values of a read still shown after Disconnect
  QString readPrinter_;               // what the title names; empty when none
  std::optional<WritableValues> printerValues_;  // after the last read or write
  std::optional<WritableValues> writing_;        // what the running write sends
  std::shared_ptr<SentFrames> writeFrames_;      // ... and which of its frames went out
  std::string failedWriteReport_;                // for the box of a write that failed
  bool writeAgain_ = false;                      // a failed write may be tried again
  bool busy_ = false;                            // an operation runs on the UI thread
  bool workerBusy_ = false;                      // ... or, started from it, in its worker
  bool closeUnasked_ = false;                    // a stop signal closes: no question
  bool closeWhenIdle_ = false;                   // ... once the running operation ends
};

}  // namespace app
