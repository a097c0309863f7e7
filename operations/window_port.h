#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "links/platform_sinks.h"
#include "operations/bank_codec.h"

namespace operations {

// The read-only boxes the flows fill, named after their window controls. The
// order is the order in which a read empties them.
enum class Field {
  KRInfoModelName,
  KRInfoFrwv,
  KRInfoHoursPowered,
  KRInfoCutPaperCount,
  KRInfoSerialNumber,
  KRInfoLinePrinted,
  KRInfoInstallationDate,
  KRInfoFailedPaperCut,
  LanInfoLanModel,
  LanInfoFontRom,
  LanInfoCodePage,
  LanInfoInternationalCharSet,
  LanInfoPrintDensity,
  LanInfoNew8x16Font,
  LanInfoThai1n3Pass,
  AdLanModel,
  AdFontRom,
  AdCodePage,
  AdInternationalCharSet,
  AdPrintDensity,
  AdNew8x16Font,
  AdThai1n3Pass,
};
inline constexpr int kFieldCount = 22;

// The operation buttons whose state the flows change.
enum class Button { ReadSW, WriteSW, SelfTest, FontTest };

// What a front end is told has ended.
enum class Operation { Read, Write, SelfTest, FontTest };

// The one way the flows talk to the window. The window implements it; a
// terminal front end or a test implements it too, and runs the same flows.
//
// Threads: the flows call it from the UI thread (click handlers, watchdog tick)
// and from the operation worker. An implementation carries every call made on
// the worker over to the UI thread and returns once it is done there, so the
// window sees the changes in the worker's order. After the window has closed,
// every call does nothing. What the user chose reaches the flows with the
// click: the connection, and for a write the values to write.
class WindowPort {
 public:
  virtual ~WindowPort() = default;

  // --- Log and progress
  virtual void ClearLog() = 0;
  // One whole line, already formatted, "\r\n" included.
  virtual void AddLogLine(const std::string& line) = 0;
  virtual void SetProgressStep(int step) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void StepProgress() = 0;

  // --- Fields and switches
  virtual void SetFieldText(Field field, const std::string& text) = 0;
  // Selects the eight radio groups of bank 1..6; each selection runs the switch
  // panel's click handler, so the labels follow.
  virtual void SetSwitchStates(int bank, const BankSwitches& states) = 0;
  // Resets and loads the switch captions of `kind`, refreshes the 48 labels and
  // the print density and Thai pass boxes.
  virtual void LoadSwitchCaptions(std::uint8_t kind) = 0;
  // Whether the user may change the switches of bank 1..6: after a read, only
  // those of a bank the printer answered. Front ends that show no switches
  // ignore it.
  virtual void SetBankEditable(int /*bank*/, bool /*editable*/) {}

  // --- Language values read from the printer, each with its box updates:
  // ShowCodePage + the code page list's change handler + the code page boxes.
  virtual void ShowCodePage(long number) = 0;
  // ShowInternationalCharSet + the character set boxes.
  virtual void ShowInternationalCharSet(long number) = 0;
  // ShowNew8x16Font with the bytes after the reply's '_' (NULs included; a
  // missing byte counts as NUL) + the font boxes.
  virtual void ShowNew8x16Font(const std::string& reply) = 0;

  // --- Enables
  virtual void SetButtonEnabled(Button button, bool enabled) = 0;
  virtual void SetPortListEnabled(bool enabled) = 0;
  virtual void SetIpControlEnabled(bool enabled) = 0;

  // --- Watchdog timer (interval: the pacing's 500 ms). Ticks call
  // OperationController::Timer1Timer on the UI thread while armed.
  virtual void ArmWatchdog() = 0;
  virtual void DisarmWatchdog() = 0;

  // --- Modal box; returns when the user has closed it.
  virtual void ShowMessage(const links::MessageBox& box) = 0;
  // The failure box of a read, write or test print, with why it failed in
  // one line (empty when not known). A front end that tells the reason its
  // own way shows the box alone.
  virtual void ShowFailure(const links::MessageBox& box, const std::string& /*reason*/) { ShowMessage(box); }
  // The warning before a write; false when the user chose not to write, and
  // then nothing is sent. A front end may list there what will be written.
  virtual bool ConfirmWrite(const links::MessageBox& box) {
    ShowMessage(box);
    return true;
  }
  // A write has ended: `written` when every frame went out. Called before its
  // outcome box.
  virtual void WriteFinished(bool /*written*/) {}

  // --- An operation has ended, after its box if it has one: a read once it
  // succeeded or failed, a write or test print once its outcome is known.
  // For front ends that confirm what was done; the others ignore it.
  virtual void OperationEnded(Operation /*operation*/, bool /*succeeded*/) {}

  // --- Runs `work` on the UI thread and returns when it is done (for link
  // objects whose timers belong to the UI thread). Dropped after close.
  virtual void RunOnUiThread(const std::function<void()>& work) = 0;
};

}  // namespace operations
