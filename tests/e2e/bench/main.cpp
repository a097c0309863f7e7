// Runs one full Read Settings over TCP/IP against the simulated printer at
// real pace and prints how long it took beside the floor its fixed pauses
// add up to (21 requests, each followed by 200 ms).
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "links/pacing.h"
#include "links/platform_sinks.h"
#include "operations/connection.h"
#include "operations/operation_controller.h"
#include "operations/front_end.h"
#include "sim/printer_core.h"
#include "sim/printer_state.h"
#include "sim/tcp_transport.h"

namespace {

using namespace std::chrono_literals;

// A window without a screen: keeps the log and the boxes. Calls come from
// the worker and are made on the spot.
class HeadlessPort : public operations::FrontEnd, public links::MessageSink, public links::TraceSink {
 public:
  std::vector<std::string> log;
  std::vector<std::string> boxes;

  // Log events change the log under the lock. An outcome becomes a box only when OutcomeBox gives
  // one for its kind, and every other event falls to the generic lambda and is ignored.
  void Tell(const operations::Event& event) override {
    namespace e = operations::event;
    std::visit(operations::Overloaded{
                   [&](const e::LogCleared&) { Locked([&] { log.clear(); }); },
                   [&](const e::LogLine& x) { Locked([&] { log.push_back(x.line); }); },
                   [&](const e::OutcomeShown& x) {
                     // Show takes the lock itself, so this call stays outside Locked: the mutex is
                     // not recursive, and locking it twice on one thread is undefined.
                     if (const auto box = operations::OutcomeBox(x.outcome.kind)) Show(*box);
                   },
                   [](const auto&) {},
               },
               event);
  }
  void RunOnUiThread(const std::function<void()>& work) override { work(); }

  void Show(const links::MessageBox& box) override { Locked([&] { boxes.push_back(box.text); }); }
  void Write(std::string_view) override {}

 private:
  template <class F>
  void Locked(F&& f) {
    std::lock_guard lock(mutex_);
    f();
  }
  // Guards log and boxes while workers run; main reads both without it, only after WaitForWorkers
  // has succeeded.
  std::mutex mutex_;
};

}  // namespace

int main() {
  sim::PrinterCore printer(sim::DefaultPrinterState("KR-5400"));
  sim::TcpTransport transport(printer);
  auto port = std::make_shared<HeadlessPort>();

  operations::OperationSetup setup;
  setup.front = port;
  // Shares ownership with port but points at its MessageSink base, so one object serves as front
  // end, message sink and trace sink and lives until the last of these pointers goes.
  setup.messages = std::shared_ptr<links::MessageSink>(port, static_cast<links::MessageSink*>(port.get()));
  setup.trace = std::shared_ptr<links::TraceSink>(port, static_cast<links::TraceSink*>(port.get()));
  setup.pacing = links::Pacing(1.0);
  auto state = std::make_shared<operations::OperationState>(std::move(setup));
  operations::OperationController controller(state);

  const auto start = std::chrono::steady_clock::now();
  controller.Read(operations::TcpConnection{"127.0.0.1", std::to_string(transport.port())});
  // The clock stops only after this wait, so the time covers the workers' whole run and not just
  // the call to Read.
  if (!controller.WaitForWorkers(60s)) {
    std::fprintf(stderr, "the read did not end within 60 s\n");
    return 1;
  }
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);

  // A read that broke off early would give a misleadingly short time, so a time is printed only
  // when no box was shown and the log holds exactly 19 lines.
  if (!port->boxes.empty() || port->log.size() != 19) {
    std::fprintf(stderr, "the read failed: %zu log lines, %zu boxes\n", port->log.size(), port->boxes.size());
    return 1;
  }
  constexpr long kRequests = 21;
  constexpr long kPauseMs = 200;
  // 21 x 200 gives 4200 ms; a read of 4410 ms would print a ratio of 1.050.
  const long floorMs = kRequests * kPauseMs;
  std::printf("full TCP read: %lld ms; floor of its pauses: %ld ms (%ld x %ld ms); ratio %.3f\n",
              static_cast<long long>(took.count()), floorMs, kRequests, kPauseMs,
              static_cast<double>(took.count()) / static_cast<double>(floorMs));
  return 0;
}
