#pragma once

#include <array>
#include <chrono>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "links/com_port_names.h"
#include "links/pacing.h"
#include "links/platform_sinks.h"
#include "links/serial_platform.h"
#include "links/serial_settings.h"

// The poll timer stays out of this header: every flow includes it, and Qt's
// object headers would make each of them several times slower to compile.
class QTimer;

namespace links {

// The port TComm opens: pnCOM1 is COM1, and so on.
enum class TComPortNumber : std::uint8_t {
  pnCOM1, pnCOM2, pnCOM3, pnCOM4, pnCOM5, pnCOM6, pnCOM7, pnCOM8, pnCOM9, pnCOM10,
  pnCOM11, pnCOM12, pnCOM13, pnCOM14, pnCOM15, pnCOM16, pnCOM17, pnCOM18, pnCOM19, pnCOM20,
};

inline constexpr char kMsgPortAlreadyOpen[] = "COM Port has been opened!";
inline constexpr char kMsgPortNotOpen[] = "COM Port is not opened yet!";
inline constexpr char kMsgOpenFailed[] = "Error opening serial port";
inline constexpr char kMsgBufferSetupFailed[] = "Cannot setup comm buffer";

// One serial port: opens it, applies the line settings, writes bytes, reads
// what has arrived, and every 10 ms (scaled by the pacing) polls it for line
// errors and modem-line changes, raising the On* events.
//
// Threads: create it, and run its events, on the UI thread. OutputByte,
// OutputString, ReadInputByte, Input and SetPortOpen may be called from a
// worker thread while the UI thread polls; opening or closing from a worker
// starts or stops the poll on the UI thread without waiting for it.
class TComm {
 public:
  // Size of the receive buffer and the most bytes one read takes.
  static constexpr int kReceiveBufferSize = 4096;

  // `platform` defaults to the termios port. Messages go to `messages`.
  TComm(MessageSink& messages, const Pacing& pacing, std::filesystem::path portMapFolder = DefaultPortMapFolder(),
        std::unique_ptr<SerialPlatform> platform = nullptr);
  // Closes the port if the owner left it open.
  ~TComm();
  TComm(const TComm&) = delete;
  TComm& operator=(const TComm&) = delete;

  // Stops the poll; false closes the port; true opens a closed port, and on an
  // open one shows "COM Port has been opened!" (the poll stays stopped).
  void SetPortOpen(bool open);
  bool PortOpen() const { return portOpen_; }
  void OpenComm();
  void CloseComm();

  // Settings: a value equal to the current one does nothing. All but the port
  // number take effect at once on an open port; the port number at the next open.
  TComPortNumber CommPort() const { return commPort_; }
  void SetCommPort(TComPortNumber port);
  int BaudRate() const;
  void SetBaudRate(int rate);
  THwHandShaking HwHandShaking() const;
  void SetHwHandShaking(THwHandShaking value);
  TSwHandShaking SwHandShaking() const;
  void SetSwHandShaking(TSwHandShaking value);
  TDataBits DataBits() const;
  void SetDataBits(TDataBits value);
  TParity Parity() const;
  void SetParity(TParity value);
  TStopBits StopBits() const;
  void SetStopBits(TStopBits value);
  // Bytes per read; 0 (or less) reads all that are waiting. At most 4096.
  int InputLen() const { return inputLen_; }
  void SetInputLen(int length) { inputLen_ = length; }
  // OnReceiveData is raised once this many bytes wait; 0 switches it off.
  int RThreshold() const { return rThreshold_; }
  void SetRThreshold(int threshold) { rThreshold_ = threshold; }

  // DTR is raised when the port opens; RTS follows the stored status unless
  // the driver owns it (hhRTSCTS).
  bool GetDTRStatus() const { return dtrStatus_; }
  void SetDTRStatus(bool on);
  bool GetRTSStatus() const { return rtsStatus_; }
  void SetRTSStatus(bool on);

  // Writes the bytes one at a time. True when all went out (also for none);
  // it stops at the first byte the line does not take, so the printer never
  // gets a frame with a byte missing from its middle. Closed: shows "COM Port
  // is not opened yet!" and returns false; a lost line: false.
  bool OutputByte(std::span<const std::uint8_t> bytes);
  // Writes the text in one write; true when all of it went out.
  bool OutputString(std::string_view text);
  // Reads what has arrived and returns it; when nothing new came, or the read
  // failed, the bytes of the previous read again. Closed: shows "COM Port is
  // not opened yet!" and returns the previous bytes.
  std::vector<std::uint8_t> ReadInputByte();
  // Like ReadInputByte, as text.
  std::string Input();
  // Bytes waiting in the driver; 0 when closed or unknown.
  int ReadInDataCount();
  // Blocks until bytes may have arrived, at most `limit` (real time); may
  // return early. Any thread.
  void AwaitInput(std::chrono::milliseconds limit) { platform_->AwaitInput(limit); }
  // 0 discards the waiting input; other values do nothing.
  void SetInDataCount(int count);

  // The modem lines that are on (kModem* bits), and the line errors (kLineError*)
  // of the last status query.
  std::uint32_t CommEvent() const { return commEvent_; }
  std::uint32_t CommError() const { return commError_; }
  bool CDHolding() const { return (commEvent_ & kModemCarrierDetect) != 0; }
  bool DSRHolding() const { return (commEvent_ & kModemDsr) != 0; }
  bool RIHolding() const { return (commEvent_ & kModemRing) != 0; }
  bool CTSHolding() const { return (commEvent_ & kModemCts) != 0; }

  // One poll: line status, OnReceiveData, modem lines, OnModemStateChange
  // (every poll while any line is on), OnReceiveError (each error once). A
  // poll that starts while another is still running (a handler that runs an
  // event loop) is skipped. UI thread only.
  void ProcTimer();
  // Whether the poll timer runs. UI thread only.
  bool Polling() const;

  // Whether a call found the device gone since the port was opened.
  bool LineLost() const { return platform_->LostError() != 0; }

  // Events, raised on the UI thread; an empty one is skipped. Set them before
  // opening the port.
  std::function<void()> OnReceiveData;
  std::function<void(std::uint32_t errorMask)> OnReceiveError;
  std::function<void(std::uint32_t eventMask)> OnModemStateChange;
  // The device went away (an adapter unplugged: the system error), raised
  // once per opening on the thread whose call found it, which may be a
  // worker's. Reads then bring nothing and writes send nothing.
  std::function<void(int systemError)> OnLineLost;

 private:
  void ShowMessage(const char* text);
  // Starts or stops the poll timer on its own thread to match pollWanted_.
  void SyncPolling();
  void ApplyPolling();
  template <typename T>
  T Setting(T SerialLineSettings::*field) const;
  template <typename T>
  void ChangeSetting(T SerialLineSettings::*field, T value);
  void DriveRts();
  void ReadProcess();
  // Closed: the message. Then ReadProcess.
  void ReadWithNotice();
  // Raises OnLineLost the first time the platform reports the line gone.
  void NoticeLostLine();

  MessageSink& messages_;
  const std::filesystem::path portMapFolder_;
  const std::unique_ptr<SerialPlatform> platform_;
  const std::unique_ptr<QTimer> pollTimer_;
  std::atomic<bool> pollWanted_{false};
  bool inTick_ = false;

  // Serialises opening and closing.
  std::mutex lifecycleMutex_;
  std::atomic<TComPortNumber> commPort_{TComPortNumber::pnCOM1};
  std::atomic<bool> portOpen_{false};

  // Guards the settings and their application to the port.
  mutable std::mutex settingsMutex_;
  SerialLineSettings settings_;

  std::atomic<int> inputLen_{0};
  std::atomic<int> rThreshold_{0};
  std::atomic<bool> dtrStatus_{false};
  std::atomic<bool> rtsStatus_{false};
  std::atomic<std::uint32_t> commEvent_{0};
  std::atomic<std::uint32_t> commError_{0};
  std::atomic<bool> lostReported_{false};

  // The bytes of the last read, kept until a read brings new ones.
  std::mutex inputMutex_;
  std::array<std::uint8_t, kReceiveBufferSize> receiveBuffer_{};
  std::vector<std::uint8_t> input_;
};

}  // namespace links
