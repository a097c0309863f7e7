#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <memory>

#include "links/pacing.h"
#include "links/platform_sinks.h"
#include "links/serial_platform.h"
#include "links/tcomm.h"
#include "tests/support/capturing_sinks.h"

namespace serial_test {

inline std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A serial port that records what the component asks of it and answers from
// a script: bytes that arrive, line errors for the next status query, the
// modem lines, and failures on request.
class FakeSerialPlatform : public links::SerialPlatform {
 public:
  // The script.
  bool openSucceeds = true;
  bool buffersSucceed = true;
  std::size_t writeRoom = std::numeric_limits<std::size_t>::max();  // bytes taken before the line stalls
  std::optional<std::uint32_t> modemLines = 0u;                      // nullopt: the poll fails
  std::atomic<int> lostError{0};                                     // the device went away with this error

  void Arrive(std::string_view bytes) {
    std::lock_guard lock(mutex_);
    incoming_.insert(incoming_.end(), bytes.begin(), bytes.end());
  }
  // The next status query reports these errors, as a driver does once.
  void RaiseErrors(std::uint32_t errors) {
    std::lock_guard lock(mutex_);
    pendingErrors_ |= errors;
  }

  // What was asked.
  std::vector<std::string> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  void ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }
  std::vector<links::SerialLineSettings> Applied() const {
    std::lock_guard lock(mutex_);
    return applied_;
  }
  std::string Written() const {
    std::lock_guard lock(mutex_);
    return {written_.begin(), written_.end()};
  }
  std::size_t Waiting() const {
    std::lock_guard lock(mutex_);
    return incoming_.size();
  }
  int StatusQueries() const { return statusQueries_; }

  bool Open(const std::filesystem::path& device) override {
    std::lock_guard lock(mutex_);
    calls_.push_back("open " + device.string());
    open_ = openSucceeds;
    return open_;
  }
  bool IsOpen() const override {
    std::lock_guard lock(mutex_);
    return open_;
  }
  void Close() override {
    std::lock_guard lock(mutex_);
    if (open_) calls_.push_back("close");
    open_ = false;
  }
  bool SetBufferSizes(std::size_t input, std::size_t output) override {
    std::lock_guard lock(mutex_);
    calls_.push_back("buffers " + std::to_string(input) + " " + std::to_string(output));
    return buffersSucceed;
  }
  bool Purge(links::SerialQueues queues) override {
    std::lock_guard lock(mutex_);
    const bool all = queues == links::SerialQueues::InputAndOutput;
    calls_.push_back(all ? "purge all" : "purge input");
    incoming_.clear();
    return true;
  }
  bool Apply(const links::SerialLineSettings& settings) override {
    std::lock_guard lock(mutex_);
    calls_.push_back("apply");
    applied_.push_back(settings);
    return true;
  }
  std::optional<links::SerialLineStatus> LineStatus() override {
    std::lock_guard lock(mutex_);
    ++statusQueries_;
    links::SerialLineStatus status{pendingErrors_, static_cast<int>(incoming_.size())};
    pendingErrors_ = 0;
    return status;
  }
  std::optional<std::uint32_t> ModemLines() override {
    std::lock_guard lock(mutex_);
    return modemLines;
  }
  bool SetControlLine(links::SerialControlLine line, bool on) override {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::string(line == links::SerialControlLine::DTR ? "DTR" : "RTS") + (on ? " on" : " off"));
    return true;
  }
  std::size_t Read(std::span<std::uint8_t> into) override {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (; n < into.size() && !incoming_.empty(); ++n) {
      into[n] = incoming_.front();
      incoming_.pop_front();
    }
    return n;
  }
  int LostError() const override { return lostError; }
  std::size_t Write(std::span<const std::uint8_t> bytes) override {
    std::lock_guard lock(mutex_);
    const std::size_t n = std::min(bytes.size(), writeRoom);
    written_.insert(written_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    writeRoom -= n;
    return n;
  }

 private:
  mutable std::mutex mutex_;
  bool open_ = false;
  std::vector<std::string> calls_;
  std::vector<links::SerialLineSettings> applied_;
  std::deque<std::uint8_t> incoming_;
  std::vector<std::uint8_t> written_;
  std::uint32_t pendingErrors_ = 0;
  std::atomic<int> statusQueries_{0};
};

// A component on a scripted port, polling at a hundredth of the real pace.
class TCommWithFakePort : public ::testing::Test {
 protected:
  TCommWithFakePort() {
    auto fake = std::make_unique<FakeSerialPlatform>();
    port = fake.get();
    comm = std::make_unique<links::TComm>(messages, links::Pacing(0.01), "/nonexistent-port-map", std::move(fake));
    comm->SetHwHandShaking(links::THwHandShaking::hhNoneRTSON);  // as the window creates it
  }
  // Opens the port and forgets the calls the opening made.
  void OpenPort() {
    comm->SetPortOpen(true);
    ASSERT_TRUE(comm->PortOpen());
    port->ClearCalls();
  }

  testsupport::CapturingMessages messages;
  FakeSerialPlatform* port = nullptr;  // owned by comm
  std::unique_ptr<links::TComm> comm;
};

}  // namespace serial_test
