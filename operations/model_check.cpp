// The model name asked once more right before a write's unlock, over the
// link the write is about to use: between the read and the write another
// printer may have taken the address or the line.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "operations/reply_timing.h"
#include "operations/tcp_link.h"
#include "operations/write_flows.h"

namespace operations {

namespace {

using namespace std::chrono_literals;

using Reply = std::array<std::uint8_t, 256>;

// The device-handle read shows the name with a blank after it.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

void AskOverTcp(OperationState& state, const protocol::Frame& frame, Reply& reply) {
  links::TcpClient& tcp = state.TcpClient1;
  for (int read = 0; read < kTakeReadsMax && tcp.ReplyWaiting(0ms); ++read) {
    if (tcp.Receive(reply.data(), kTcpReceiveMax) <= 0) break;
  }
  reply.fill(0);
  tcp.Send(frame.data(), frame.size());
  state.Pacing().Sleep(kReplyTimeout);
  if (tcp.ReplyWaiting(kTcpReadinessLimit)) tcp.Receive(reply.data(), kTcpReceiveMax);
}

void AskOverSerial(OperationState& state, const protocol::Frame& frame, Reply& reply) {
  links::TComm& comm = state.Comm1;
  comm.SetInDataCount(0);
  comm.OutputByte(frame);
  state.Pacing().Sleep(kSerialReplyPause);
  if (comm.ReadInDataCount() <= 0) return;
  const std::vector<std::uint8_t> bytes = comm.ReadInputByte();
  std::copy_n(bytes.begin(), std::min(bytes.size(), reply.size() - 1), reply.begin());
}

void AskOverDevice(OperationState& state, const protocol::Frame& frame, Reply& reply) {
  links::DeviceHandle& device = state.DeviceHandle;
  device.Purge();
  device.Write(std::as_bytes(std::span(frame)));
  for (int read = 0; read < kDeviceReadsPerRequest && reply[0] != protocol::kReplyHeader; ++read) {
    state.Pacing().Sleep(kDeviceReadPause);
    if (device.Read(std::as_writable_bytes(std::span(reply).first(links::DeviceHandle::kReadLimit))) < 0) return;
  }
}

}  // namespace

bool SameModelBeforeWrite(OperationState& state, protocol::LinkKind link) {
  if (!state.ModelBeforeWrite) return true;
  const protocol::Frame query = protocol::MakeIdQuery(protocol::kIdModelName, link);
  Reply reply{};
  switch (link) {
    case protocol::LinkKind::Tcp:
      AskOverTcp(state, query, reply);
      break;
    case protocol::LinkKind::Serial:
      AskOverSerial(state, query, reply);
      break;
    case protocol::LinkKind::DeviceHandle:
      AskOverDevice(state, query, reply);
      break;
  }
  const std::string expected(WithoutTrailingBlanks(*state.ModelBeforeWrite));
  const std::string reported = reply[0] == protocol::kReplyHeader ? protocol::ReplyText(reply) : std::string();
  if (reply[0] == protocol::kReplyHeader && WithoutTrailingBlanks(reported) == expected) return true;
  state.SetFailureReason(reply[0] == protocol::kReplyHeader
                             ? "the printer now reports the model name \"" + reported + "\", not \"" + expected +
                                   "\" as it did when read; nothing was written"
                             : "the printer did not tell its model name again before the write (it was \"" +
                                   expected + "\" when read); nothing was written");
  return false;
}

}  // namespace operations
