/*
 * Drives one serial port through a SerialPlatform: opening, line settings, control lines, blocking
 * reads and writes, and a timer-driven poll that raises events. Opening must succeed before the
 * poll runs; pollWanted_ carries that decision from whichever thread opens or closes to the
 * timer's own thread. Reads and polls both start from a line status query and store its errors in
 * commError_. Calls that find the device gone meet in NoticeLostLine, which reports it once per
 * opening. Lifecycle, settings and received bytes each have their own mutex, and opening takes the
 * settings mutex inside the lifecycle one.
 */
#include "links/tcomm.h"

#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include "links/serial_termios.h"

namespace links {

namespace {

constexpr std::chrono::milliseconds kPollInterval{10};

}  // namespace

// A null platform gets the termios one. Both the I/O bound and the poll interval are scaled once,
// here, since the pacing isn't kept.
TComm::TComm(MessageSink& messages, const Pacing& pacing, std::filesystem::path portMapFolder,
             std::unique_ptr<SerialPlatform> platform)
    : messages_(messages),
      portMapFolder_(std::move(portMapFolder)),
      platform_(platform ? std::move(platform)
                         : std::make_unique<TermiosSerialPlatform>(pacing.Scaled(kSerialIoBound))),
      pollTimer_(std::make_unique<QTimer>()) {
  pollTimer_->setInterval(pacing.Scaled(kPollInterval));
  // The timer doubles as the context object, so the handler runs on the timer's thread and is
  // disconnected when the timer is destroyed.
  QObject::connect(pollTimer_.get(), &QTimer::timeout, pollTimer_.get(), [this] { ProcTimer(); });
}

TComm::~TComm() {
  // Qt timers may only be stopped from their own thread, so destruction belongs there too.
  pollTimer_->stop();
  platform_->Close();
}

void TComm::ShowMessage(const char* text) { messages_.Show(MessageBox{text, {}, MessageBox::Icon::None}); }

void TComm::SetPortOpen(bool open) {
  // Cleared before anything else, so ticks stop while the port changes state; a successful
  // OpenComm sets it again.
  pollWanted_ = false;
  SyncPolling();
  if (!open) {
    CloseComm();
  } else if (!portOpen_) {
    OpenComm();
  } else {
    ShowMessage(kMsgPortAlreadyOpen);
  }
}

void TComm::OpenComm() {
  const char* failure = nullptr;
  {
    std::lock_guard lock(lifecycleMutex_);
    if (platform_->IsOpen()) return;
    // The enum counts from zero and device numbers from one: pnCOM3 is stored as 2 and opens port
    // 3.
    const auto device = ComDevicePath(static_cast<long>(commPort_.load()) + 1, portMapFolder_);
    if (!platform_->Open(device)) {
      failure = kMsgOpenFailed;
    } else if (!platform_->SetBufferSizes(kReceiveBufferSize, kReceiveBufferSize)) {
      platform_->Close();
      failure = kMsgBufferSetupFailed;
    } else {
      platform_->Purge(SerialQueues::InputAndOutput);
      {
        // Held while applying, so a setting changed on another thread is either already in
        // settings_ here or is applied after this one.
        std::lock_guard settingsLock(settingsMutex_);
        platform_->Apply(settings_);
      }
      // Must come after the settings lock is released: DriveRts reads the handshaking mode through
      // Setting, which takes the same non-recursive mutex.
      SetDTRStatus(true);
      DriveRts();
      // Re-arms the loss report, so each opening can raise OnLineLost once.
      lostReported_ = false;
      portOpen_ = true;
      pollWanted_ = true;
    }
  }
  // Shown outside the lock: the box may wait for the UI thread, which may be
  // waiting to open or close.
  if (failure != nullptr) {
    ShowMessage(failure);
    return;
  }
  SyncPolling();
}

void TComm::CloseComm() {
  {
    std::lock_guard lock(lifecycleMutex_);
    platform_->Close();
    portOpen_ = false;
    pollWanted_ = false;
  }
  SyncPolling();
}

void TComm::SyncPolling() {
  if (QThread::currentThread() == pollTimer_->thread()) {
    ApplyPolling();
  } else {
    // The timer belongs to the UI thread; queued calls keep their order.
    QMetaObject::invokeMethod(pollTimer_.get(), [this] { ApplyPolling(); }, Qt::QueuedConnection);
  }
}

void TComm::ApplyPolling() {
  // Read when the call runs, not when it was queued, so an outdated queued call still settles on
  // the latest wish.
  if (pollWanted_ && platform_->IsOpen()) {
    // Starting an active timer would restart its interval and delay the next tick.
    if (!pollTimer_->isActive()) pollTimer_->start();
  } else {
    pollTimer_->stop();
  }
}

bool TComm::Polling() const { return pollTimer_->isActive(); }

void TComm::SetCommPort(TComPortNumber port) { commPort_ = port; }

template <typename T>
T TComm::Setting(T SerialLineSettings::*field) const {
  std::lock_guard lock(settingsMutex_);
  return settings_.*field;
}

template <typename T>
void TComm::ChangeSetting(T SerialLineSettings::*field, T value) {
  // Held through Apply, so two threads changing settings can't leave the port with the older set.
  std::lock_guard lock(settingsMutex_);
  if (settings_.*field == value) return;
  settings_.*field = value;
  if (platform_->IsOpen()) platform_->Apply(settings_);
}

int TComm::BaudRate() const { return Setting(&SerialLineSettings::baudRate); }
void TComm::SetBaudRate(int rate) { ChangeSetting(&SerialLineSettings::baudRate, rate); }

THwHandShaking TComm::HwHandShaking() const { return Setting(&SerialLineSettings::hwHandShaking); }
void TComm::SetHwHandShaking(THwHandShaking value) { ChangeSetting(&SerialLineSettings::hwHandShaking, value); }

TSwHandShaking TComm::SwHandShaking() const { return Setting(&SerialLineSettings::swHandShaking); }
void TComm::SetSwHandShaking(TSwHandShaking value) { ChangeSetting(&SerialLineSettings::swHandShaking, value); }

TDataBits TComm::DataBits() const { return Setting(&SerialLineSettings::dataBits); }
void TComm::SetDataBits(TDataBits value) { ChangeSetting(&SerialLineSettings::dataBits, value); }

TParity TComm::Parity() const { return Setting(&SerialLineSettings::parity); }
void TComm::SetParity(TParity value) { ChangeSetting(&SerialLineSettings::parity, value); }

TStopBits TComm::StopBits() const { return Setting(&SerialLineSettings::stopBits); }
void TComm::SetStopBits(TStopBits value) { ChangeSetting(&SerialLineSettings::stopBits, value); }

void TComm::SetDTRStatus(bool on) {
  dtrStatus_ = on;
  if (platform_->IsOpen()) platform_->SetControlLine(SerialControlLine::DTR, on);
}

void TComm::SetRTSStatus(bool on) {
  // Stored even when the port is closed or the driver owns RTS; the next opening uses it.
  rtsStatus_ = on;
  DriveRts();
}

void TComm::DriveRts() {
  // Under RTS/CTS handshake the driver owns RTS; dropping it by hand would
  // stop the printer from sending for good.
  if (platform_->IsOpen() && HwHandShaking() != THwHandShaking::hhRTSCTS) {
    platform_->SetControlLine(SerialControlLine::RTS, rtsStatus_);
  }
}

bool TComm::OutputByte(std::span<const std::uint8_t> bytes) {
  if (!portOpen_) {
    ShowMessage(kMsgPortNotOpen);
    return false;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Of three bytes with the second refused, the first has gone out, the third is never tried and
    // the result is false. A refusal without a lost device raises no event.
    if (LineLost() || platform_->Write(bytes.subspan(i, 1)) != 1) {
      NoticeLostLine();
      return false;
    }
  }
  return true;
}

bool TComm::OutputString(std::string_view text) {
  if (!portOpen_) {
    ShowMessage(kMsgPortNotOpen);
    return false;
  }
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  const bool sent = !LineLost() && platform_->Write({data, text.size()}) == text.size();
  NoticeLostLine();
  return sent;
}

void TComm::NoticeLostLine() {
  const int error = platform_->LostError();
  // The exchange lets just one of several threads finding the loss at once raise the event. The
  // error is tested first, so a healthy call doesn't use up the report.
  if (error == 0 || lostReported_.exchange(true)) return;
  if (OnLineLost) OnLineLost(error);
}

// Each early return leaves input_ untouched, which is why callers then get the previous bytes
// again.
void TComm::ReadProcess() {
  if (!platform_->IsOpen()) return;
  const auto status = platform_->LineStatus();
  if (!status) {
    NoticeLostLine();
    return;
  }
  commError_ = status->errors;
  if (status->waiting <= 0) return;
  if (status->waiting > kReceiveBufferSize) {
    // More than one read can hold: drop it all rather than hand back a part.
    platform_->Purge(SerialQueues::Input);
    return;
  }
  const int length = inputLen_;
  // A set length wins over what is waiting: with 8 set and 3 waiting, 8 are requested. With 0 set
  // and 20 waiting, 20 are; a length of 5000 is cut to 4096.
  const int count = std::min(length > 0 ? length : status->waiting, kReceiveBufferSize);
  std::lock_guard lock(inputMutex_);
  const std::size_t got = platform_->Read(std::span(receiveBuffer_).first(static_cast<std::size_t>(count)));
  NoticeLostLine();
  // Only what really arrived: a short read never pads the reply with old bytes.
  if (got > 0) input_.assign(receiveBuffer_.begin(), receiveBuffer_.begin() + static_cast<std::ptrdiff_t>(got));
}

void TComm::ReadWithNotice() {
  // Carries on after the message; ReadProcess does nothing on a closed platform.
  if (!portOpen_) ShowMessage(kMsgPortNotOpen);
  ReadProcess();
}

std::vector<std::uint8_t> TComm::ReadInputByte() {
  ReadWithNotice();
  std::lock_guard lock(inputMutex_);
  return input_;
}

std::string TComm::Input() {
  ReadWithNotice();
  std::lock_guard lock(inputMutex_);
  return std::string(input_.begin(), input_.end());
}

int TComm::ReadInDataCount() {
  if (!platform_->IsOpen()) return 0;
  const auto status = platform_->LineStatus();
  if (!status) {
    NoticeLostLine();
    return 0;
  }
  commError_ = status->errors;
  return status->waiting;
}

void TComm::SetInDataCount(int count) {
  if (count == 0 && platform_->IsOpen()) platform_->Purge(SerialQueues::Input);
}

void TComm::ProcTimer() {
  if (inTick_) return;
  inTick_ = true;
  // Clears the flag on every way out, including the early returns and a throwing handler.
  struct TickEnd {
    bool& flag;
    ~TickEnd() { flag = false; }
  } tickEnd{inTick_};

  if (!platform_->IsOpen()) return;
  const auto status = platform_->LineStatus();
  if (!status) {
    NoticeLostLine();
    return;
  }
  commError_ = status->errors;
  const int threshold = rThreshold_;
  // Judged by the count taken at the start of this poll: with a threshold of 10, 9 bytes stay
  // silent and 12 raise it, again on each poll until they are read.
  if (threshold > 0 && status->waiting >= threshold && OnReceiveData) OnReceiveData();
  // A failed query keeps the previous lines, so the event below may repeat them.
  if (const auto lines = platform_->ModemLines()) commEvent_ = *lines & kModemLineMask;
  if (const std::uint32_t lines = commEvent_; lines != 0 && OnModemStateChange) OnModemStateChange(lines);
  // This poll's own errors, not CommError, which a worker's read may have
  // overwritten since.
  if (status->errors != 0 && OnReceiveError) OnReceiveError(status->errors);
}

}  // namespace links
