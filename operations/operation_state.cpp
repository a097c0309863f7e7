#include "operations/operation_state.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace operations {

OperationState::OperationState(OperationSetup setup)
    : TcpSession(setup.pacing),
      DeviceSession(setup.pacing),
      front_(std::move(setup.front)),
      messages_(std::move(setup.messages)),
      trace_(std::move(setup.trace)),
      pacing_(setup.pacing),
      devices_(std::move(setup.devices)),
      quickReplies_(setup.quickReplies),
      slowerRetry_(setup.slowerRetry),
      uiPause_(std::move(setup.uiPause)),
      stopAsked_(std::move(setup.stopAsked)),
      Comm1(*messages_, pacing_, devices_.portMapFolder) {
  TcpClient1.SetErrorHandler([this](int socketError) { TcpClient1Error(socketError); });
  // The line settings the user cannot change.
  Comm1.SetHwHandShaking(links::THwHandShaking::hhNoneRTSON);
  Comm1.SetDataBits(links::TDataBits::DB8);
  Comm1.SetStopBits(links::TStopBits::SB1);
  Comm1.OnReceiveError = [this](std::uint32_t mask) { Comm1ReceiveError(mask); };
  Comm1.OnLineLost = [this](int error) { Comm1LineLost(error); };
}

OperationState::~OperationState() = default;

void OperationState::Pause(std::chrono::milliseconds nominal) const {
  if (uiPause_ && uiPause_(pacing_.Scaled(nominal))) return;
  pacing_.Sleep(nominal);
}

void OperationState::TraceLine(std::string_view text) const {
  if (DebugTrace) trace_->Write(text);
}

void OperationState::TraceAlways(std::string_view text) const { trace_->Write(text); }

namespace {

// Why a socket call failed, for the user: the address and port the window
// named, and what happened to the connection.
std::string TcpFailureReason(const links::TcpClient& tcp, int socketError) {
  const std::string where = tcp.remoteHost() + " port " + tcp.remotePort();
  switch (socketError) {
    case ECONNREFUSED:
      return "The connection to " + where + " was refused.";
    case ETIMEDOUT:
      return "Nothing answered at " + where + " within the time allowed.";
    case ECONNRESET:
    case EPIPE:
      return "The connection to " + where + " was lost in the middle of the exchange.";
    case EADDRNOTAVAIL:
      return where + " is not an address to connect to (the port must be 1 to 65535).";
    default:
      return where + ": " + std::strerror(socketError);
  }
}

}  // namespace

void OperationState::TcpClient1Error(int socketError) {
  char line[48];
  std::snprintf(line, sizeof line, "(TcpClient1)errorcode = %d", socketError);
  TraceLine(line);
  SetFailureReason(TcpFailureReason(TcpClient1, socketError));
  LinkErrorFlag = true;
}

void OperationState::Comm1ReceiveError(std::uint32_t eventMask) {
  char line[48];
  std::snprintf(line, sizeof line, "(Comm1)errorcode = %u", static_cast<unsigned>(eventMask));
  TraceLine(line);
  SetFailureReason("The serial line reported an error (overrun, parity, framing or break): check the baud rate "
                   "and parity.");
  LinkErrorFlag = true;
}

std::string OperationState::FailureReason() const {
  std::lock_guard lock(failureReasonMutex_);
  return failureReason_;
}

void OperationState::SetFailureReason(std::string reason) {
  std::lock_guard lock(failureReasonMutex_);
  if (reason.empty() || failureReason_.empty()) failureReason_ = std::move(reason);
}

void OperationState::Comm1LineLost(int systemError) {
  TraceLine(std::string("(Comm1)line lost: ") + std::strerror(systemError));
  SetFailureReason(std::string("The line was lost in the middle of the exchange: ") + std::strerror(systemError));
  LinkErrorFlag = true;
}

void ApplySerialLine(links::TComm& comm, const SerialLine& line) {
  comm.SetBaudRate(line.baudRate);
  comm.SetParity(line.parity);
  comm.SetSwHandShaking(line.handshake);
}

}  // namespace operations
