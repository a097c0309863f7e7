#pragma once

#include <QWidget>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/form_components.h"
#include "app/window_state.h"
#include "links/pacing.h"
#include "links/platform_sinks.h"

namespace app {

inline constexpr char kWindowCaption[] = "Norvane Software Switch Utility v2.0.9";
inline constexpr char kApplicationTitle[] = "Norvane Software Switch Utility";

// The main window: every control, the state the operations share, the
// operation log, the connection settings panel, start-up and shut-down.
// The flows reach it only through the UI thread (RunOnUiThread).
class TForm2 : public QWidget {
  Q_OBJECT

 public:
  // currentDirectory: where debugmode.dat and modelno.dat lie.
  // portMapFolder: where COMn may be mapped to a device (see links::ComDevicePath).
  TForm2(std::filesystem::path currentDirectory, links::MessageSink& messages, links::TraceSink& trace,
         links::Pacing pacing, std::filesystem::path portMapFolder, QWidget* parent = nullptr);
  ~TForm2() override;

  WindowState& State() { return state_; }
  const FormComponents& Components() const { return c_; }
  links::MessageSink& Messages() { return messages_; }
  links::TraceSink& Trace() { return trace_; }
  const links::Pacing& Pacing() const { return pacing_; }
  const std::filesystem::path& PortMapFolder() const { return portMapFolder_; }

  // Runs `change` on the UI thread and returns when it is done: directly when
  // called there, otherwise queued and waited for. Once the window has closed
  // nothing is run and the result is false.
  bool RunOnUiThread(const std::function<void()>& change);

  // Operation log and trace output.
  void TraceLine(std::string_view text, bool enabled);
  void TraceAlways(std::string_view text);  // the lines sent whatever DebugTrace says
  void AddLogLine(std::string_view line);   // the whole line, with its "\r\n"
  void ClearLog();
  std::vector<std::string> LogLines() const;
  void SetProgressStep(int step);
  void SetProgressPosition(int position);
  void StepProgress();
  int ProgressPosition() const;

  // Connection settings panel.
  std::string PortText() const;
  void CMB_KRPortSelectionChange();
  void TcpClient1Error(int socketError);     // any thread
  void Comm1ReceiveError(unsigned eventMask);
  // Reads the IP address control into TcpHostText ("a.b.c.d"); returns it.
  // Without the control the text is left as it was.
  const std::string& BuildTcpHostText();

  // Start-up and shut-down.
  void FormShow();
  void FormClose();
  void BTN_ExitClick();

  // Language settings.
  void CMB_SelectCodePageChange();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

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

  std::filesystem::path currentDirectory_;
  links::MessageSink& messages_;
  links::TraceSink& trace_;
  links::Pacing pacing_;
  std::filesystem::path portMapFolder_;

  FormComponents c_;
  WindowState state_;
  int progressStep_ = 10;
  bool shown_ = false;
  std::atomic<bool> closed_{false};
};

}  // namespace app
