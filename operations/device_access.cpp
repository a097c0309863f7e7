#include "operations/device_access.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <span>

#include "links/com_port_names.h"
#include "links/serial_termios.h"
#include "operations/device_printer_link.h"

namespace operations {

namespace {

using namespace std::chrono_literals;

// Longer than any single operation on the device takes (a read of a slow
// model over USB is under a minute).
constexpr auto kDeviceWaitBound = 120s;
constexpr std::size_t kSerialQueueSize = 4096;

// "COM3: /dev/ttyUSB0: Device or resource busy": the port, the device the
// user linked it to (or its built-in one), and the system's reason, so the
// user knows whether to close another program or plug the adapter in.
void TellOpenFailure(OperationState& state, long portNumber, const std::filesystem::path& device, int error,
                     bool log = true) {
  std::error_code ec;
  const auto target = std::filesystem::read_symlink(device, ec);
  std::string reason = "COM" + std::to_string(portNumber) + ": " + (ec ? device : target).string() + ": " +
                       std::strerror(error);
  if (log) state.Front().Tell(event::LogLine{reason + "\r\n"});
  state.SetFailureReason(std::move(reason));
}

}  // namespace

std::unique_lock<std::recursive_timed_mutex> AcquireDevice(DeviceSession& device, const links::Pacing& pacing) {
  std::unique_lock lock(device.DeviceBusy, std::defer_lock);
  (void)lock.try_lock_for(pacing.Scaled(kDeviceWaitBound));
  return lock;
}

std::unique_lock<std::recursive_timed_mutex> TryAcquireDevice(DeviceSession& device) {
  return std::unique_lock(device.DeviceBusy, std::try_to_lock);
}

bool WriteFrame(OperationState& state, const protocol::Frame& frame) {
  DevicePrinterLink link(state.DeviceHandle);
  return SendFrame(state, link, frame);
}

int OpenComDevice(OperationState& state, long portNumber, OpenFailure report) {
  const auto result = links::OpenComDevice(state.DeviceHandle, portNumber, state.DeviceSeams());
  if (report != OpenFailure::Silent && result.code == links::kComPortOpenFailed) {
    TellOpenFailure(state, portNumber, result.device, result.error, report == OpenFailure::ReasonAndLog);
  }
  return result.code;
}

int OpenUsbDevice(OperationState& state, std::uint8_t model) {
  const auto result = links::OpenUsbDevice(state.DeviceHandle, model, state.DeviceSeams());
  if (result.modelKind) state.ModelKind = *result.modelKind;
  return result.code;
}

int ProbeSerialPort(OperationState& state, long portNumber) {
  const auto device = links::ComDevicePath(portNumber, state.DeviceSeams().portMapFolder);
  if (device.empty()) return -1;
  links::TermiosSerialPlatform probe(state.Pacing().Scaled(links::kSerialIoBound));
  if (!probe.Open(device)) {
    TellOpenFailure(state, portNumber, device, errno);
    return -1;
  }
  const int result = probe.SetBufferSizes(kSerialQueueSize, kSerialQueueSize) ? 0 : -1;
  probe.Purge(links::SerialQueues::InputAndOutput);
  probe.Close();
  return result;
}

}  // namespace operations
