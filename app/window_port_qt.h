#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "links/platform_sinks.h"
#include "operations/operation_state.h"
#include "operations/window_port.h"

namespace app {

class TForm2;

// The operations' view of the main window. A call made on the UI thread is
// carried out at once; a call made on a worker is carried over to the UI
// thread, and the worker waits until it is done, so the window sees the
// worker's changes in its order. After Close() (the window is closing) every
// call does nothing; the port never
// touches the window again, so a worker that outlives it is harmless.
//
// It is also the operations' message and trace sink: boxes go to the
// window's sink on the UI thread, traces to the window's trace sink, both
// only while the window is open.
class QtWindowPort : public operations::WindowPort,
                     public links::MessageSink,
                     public links::TraceSink,
                     public std::enable_shared_from_this<QtWindowPort> {
 public:
  explicit QtWindowPort(TForm2& form);

  // What the window's operation state is made from.
  operations::OperationSetup Setup();
  // UI thread, as the window closes.
  void Close();

  void ClearLog() override;
  void AddLogLine(const std::string& line) override;
  void SetProgressStep(int step) override;
  void SetProgressPosition(int position) override;
  void StepProgress() override;
  void SetFieldText(operations::Field field, const std::string& text) override;
  void SetSwitchStates(int bank, const operations::BankSwitches& states) override;
  void LoadSwitchCaptions(std::uint8_t kind) override;
  void SetBankEditable(int bank, bool editable) override;
  void ShowCodePage(long number) override;
  void ShowInternationalCharSet(long number) override;
  void ShowNew8x16Font(const std::string& reply) override;
  void SetButtonEnabled(operations::Button button, bool enabled) override;
  void SetPortListEnabled(bool enabled) override;
  void SetIpControlEnabled(bool enabled) override;
  void ArmWatchdog() override;
  void DisarmWatchdog() override;
  void ShowMessage(const links::MessageBox& box) override;
  void OperationEnded(operations::Operation operation, bool succeeded) override;
  void ShowFailure(const links::MessageBox& box, const std::string& reason) override;
  bool ConfirmWrite(const links::MessageBox& box) override;
  void WriteFinished(bool written) override;
  void RunOnUiThread(const std::function<void()>& work) override;

  // links::MessageSink, for the serial component's own boxes.
  void Show(const links::MessageBox& box) override { ShowMessage(box); }
  // links::TraceSink, from any thread.
  void Write(std::string_view line) override;

 private:
  // Runs `work` with the window on the UI thread unless the window has closed.
  void OnUi(const std::function<void(TForm2&)>& work);

  TForm2* form_;                 // used on the UI thread only, and only while open
  links::TraceSink& trace_;      // the window's; outlives it
  std::atomic<bool> closed_{false};
  std::mutex traceMutex_;        // a trace is never written across the close
};

}  // namespace app
