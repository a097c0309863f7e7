#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "links/device_handle.h"
#include "links/device_handle_open.h"
#include "links/pacing.h"
#include "links/platform_sinks.h"
#include "links/tcomm.h"
#include "links/tcp_client.h"
#include "protocol/bank_codec.h"
#include "protocol/command_codec.h"
#include "operations/connection.h"
#include "operations/front_end.h"

namespace operations {

// What the operations need from the outside world, fixed when the state is made.
struct OperationSetup {
  std::shared_ptr<FrontEnd> front;
  std::shared_ptr<links::MessageSink> messages;  // the serial component's own boxes
  std::shared_ptr<links::TraceSink> trace;
  links::Pacing pacing;
  links::DeviceSeams devices;  // USB sysfs, vendor id, COM port map folder
  // Reads stop waiting once a reply has ended instead of sleeping the whole
  // pause (the pause still bounds the wait). Writes keep their pauses. The
  // window always paces.
  bool quickReplies = false;
  // A read whose answers cannot be matched to their requests reads once
  // more with every pause doubled before it fails (the command line; the
  // window fails at once).
  bool slowerRetry = false;
  // Waits out a pause of the given real length on the calling thread when
  // that is the front end's UI thread (keeping the window drawn) and says so;
  // false on any other thread, which then sleeps. Empty: every pause sleeps.
  std::function<bool(std::chrono::milliseconds)> uiPause;
  // True once a stop was asked of the front end; called from any thread, it
  // reads what a signal handler or another thread set. A write then sends
  // only the lock it owes and begins nothing new. Empty: no stop reaches the
  // flows this way.
  std::function<bool()> stopAsked;
};

// What the last read found out about the printer, kept for the write after
// it. The model values are atomics: the worker writes them while the window
// may look. The reply buffer and bank records are written by a read and read
// by the write that only a finished read enables.
struct ReadResults {
  std::atomic<std::uint8_t> ModelKind{0};
  std::atomic<bool> HasBank6{false};

  protocol::SwitchReplyBuffer SwitchReplyBuffer{};
  // Per bank, after the last read: whether the printer gave a usable value,
  // and the value the read left the switches showing (none when it left them
  // as they were). A write compares against the shown value and never sends a
  // bank the read did not get.
  std::array<bool, protocol::kBankCount> BankGot{};
  std::array<std::optional<int>, protocol::kBankCount> BankShownValue{};
};

// The TCP link of a session: the client, kept connected between operations,
// and the address the last Read or Write click named.
struct TcpSession {
  explicit TcpSession(links::Pacing pacing) : TcpClient1(pacing) {}

  links::TcpClient TcpClient1;
  // Set when Read Settings or Write Settings is clicked.
  std::string TcpHostText;
};

// The device handle of a session (USB, COM5 and up, the COM test prints).
struct DeviceSession {
  explicit DeviceSession(links::Pacing pacing) : DeviceHandle(pacing) {}

  links::DeviceHandle DeviceHandle;
  // Held by whoever uses DeviceHandle for a whole operation: a worker from
  // open to close, a USB test print on the UI thread for its frames. Recursive
  // so that the failure routine, run by the worker that holds it, may close
  // the handle too.
  std::recursive_timed_mutex DeviceBusy;
};

// The session of one printer: what the window, its click handlers, the
// watchdog and the operation worker share. It owns the pieces above (a flow
// that needs only one of them is given that one) and the serial component.
// The window owns it and every worker holds it by shared ownership, so a
// worker still running when the window closes never touches freed memory.
//
// Create it on the UI thread (the serial component's poll timer lives there).
// The values both threads touch are atomics written at defined points.
class OperationState : public ReadResults,
                       public TcpSession,
                       public DeviceSession,
                       public std::enable_shared_from_this<OperationState> {
  // Declared first: the serial component below is built from them.
  std::shared_ptr<FrontEnd> front_;
  std::shared_ptr<links::MessageSink> messages_;
  std::shared_ptr<links::TraceSink> trace_;
  links::Pacing pacing_;
  links::DeviceSeams devices_;
  bool quickReplies_;
  bool slowerRetry_;
  std::function<bool(std::chrono::milliseconds)> uiPause_;
  std::function<bool()> stopAsked_;

 public:
  explicit OperationState(OperationSetup setup);
  ~OperationState();
  OperationState(const OperationState&) = delete;
  OperationState& operator=(const OperationState&) = delete;

  FrontEnd& Front() const { return *front_; }
  const links::Pacing& Pacing() const { return pacing_; }
  const links::DeviceSeams& DeviceSeams() const { return devices_; }
  bool QuickReplies() const { return quickReplies_; }
  bool SlowerRetry() const { return slowerRetry_; }
  // Whether a stop was asked (OperationSetup::stopAsked).
  bool StopAsked() const { return stopAsked_ && stopAsked_(); }
  // The pause after a frame of a write or test print: as long as the
  // pacing's, waited out on the UI thread without freezing the window.
  void Pause(std::chrono::milliseconds nominal) const;

  // Sends `text` to the trace only when DebugTrace is on.
  void TraceLine(std::string_view text) const;
  // Sends `text` to the trace whatever DebugTrace says.
  void TraceAlways(std::string_view text) const;

  // The link error events: trace the code, mark the running read as failed.
  void TcpClient1Error(int socketError);
  void Comm1ReceiveError(std::uint32_t eventMask);
  // The serial component's device went away: as a TCP hang-up, it fails the
  // running read.
  void Comm1LineLost(int systemError);

  std::atomic<bool> LinkErrorFlag{false};
  std::atomic<bool> DebugTrace{false};

  // Watchdog: ticks counted, and whether Timer1 is armed. The armed flag is
  // what the failure routine and the flows claim, so that of two failure
  // paths of one read only the first acts.
  std::atomic<int> WaitCounter{0};
  std::atomic<bool> Timer1Armed{false};

  // Told of every frame a flow hands to a link, and whether all of it went
  // out, on the thread that sends it: for a front end that reports what a
  // write sent. Set and cleared only while no operation runs.
  std::function<void(const protocol::Frame& frame, bool sent)> FrameSent;

  // The model name the read before a write got. When set, the write asks the
  // printer for its model name once more right before its unlock and sends
  // nothing when the answer differs (SameModelBeforeWrite). Set and cleared
  // only while no operation runs; the window leaves it empty.
  std::optional<std::string> ModelBeforeWrite;

  // Why the last operation failed, in one line for the user, as its log line
  // gives it ("COM3: /dev/ttyUSB0: Device or resource busy"); empty when no
  // reason is known. The first reason of an operation is kept: what fails
  // after it is its consequence. Cleared when an operation starts (an empty
  // reason clears), set by the worker, read once it has ended.
  std::string FailureReason() const;
  void SetFailureReason(std::string reason);

  links::TComm Comm1;

 private:
  mutable std::mutex failureReasonMutex_;
  std::string failureReason_;
};

// Sets the serial component's line to what the user chose; a setting equal
// to the current one changes nothing, and an open port takes the others at
// once.
void ApplySerialLine(links::TComm& comm, const SerialLine& line);

}  // namespace operations
