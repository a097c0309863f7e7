#include "cli/fleet.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "catalog/terminal_text.h"
#include "cli/session.h"
#include "cli/stop_signals.h"
#include "links/tcp_client.h"

namespace cli {

namespace {

std::string TargetText(const Target& target) { return links::TcpHostText(target.address) + ":" + std::to_string(target.port); }

std::string LastLine(const std::string& text) {
  const QList<QByteArray> lines = QByteArray::fromStdString(text).trimmed().split('\n');
  return lines.isEmpty() ? std::string() : lines.last().trimmed().toStdString();
}

std::string WithinText(std::chrono::milliseconds bound) { return std::to_string(bound.count() / 1000) + " s"; }

// Whether a command that a stop reached reported it itself (a write: what
// reached the printer), ending with the stop's status.
bool ReportedItsStop(int status, int stopSignal) {
  return stopSignal != 0 && status == StopSignals::ExitStatus(stopSignal);
}

// A run's result from what its command printed; `stopSignal` when a stop
// reached it before it ended.
PrinterResult Collect(const Target& target, const PrinterRun& run, int stopSignal) {
  PrinterResult result{target, run.status, std::nullopt, {}, LastLine(run.err), run.modelName, run.serialNumber};
  if (stopSignal != 0 && !ReportedItsStop(run.status, stopSignal)) {
    result.status = StopSignals::ExitStatus(stopSignal);
    result.error = "stopped";
  }
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(run.out));
  if (document.isObject()) {
    result.document = document.object();
  } else {
    result.output = QByteArray::fromStdString(run.out).trimmed().toStdString();
  }
  if (result.status != 0 && result.error.empty()) result.error = "failed with status " + std::to_string(result.status);
  return result;
}

// Posts work to an object's thread while the object is there; whoever owns
// the object closes the box before it goes. Shared with threads that may
// outlive the object.
class Mailbox {
 public:
  void Open(QObject* context) {
    std::lock_guard lock(mutex_);
    context_ = context;
  }
  void Close() {
    std::lock_guard lock(mutex_);
    context_ = nullptr;
  }
  // False when the box is closed.
  bool Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    if (context_ == nullptr) return false;
    QMetaObject::invokeMethod(context_, std::move(work), Qt::QueuedConnection);
    return true;
  }

 private:
  std::mutex mutex_;
  QObject* context_ = nullptr;
};

// One printer's run, shared by the fleet's thread and the printer's own.
struct Run {
  Target target;
  std::size_t index = 0;
  Mailbox printerThread;  // open while the command runs
  // A stop asked before the printer's thread could take it.
  std::atomic<int> stopAsked{0};
  // The printer's thread only, while the command runs.
  Terminal* terminal = nullptr;
  const std::ostringstream* out = nullptr;
  std::string outAtStop;  // what the command had printed when the stop reached it

  // The printer's thread: the stop reaches the command as a stop signal
  // reaches a command on one printer; what it prints from then on is not
  // its result.
  void Stop(int signal) {
    if (terminal == nullptr || terminal->stopped != 0) return;
    terminal->stopped = signal;
    outAtStop = out->str();
    if (terminal->active) terminal->active->Stop();
  }
};

// A printer's run needs little stack (its buffers are small, its replies
// bounded); a small one lets a thousand threads start, end and be made again
// from the C library's cache of stacks without going back to the kernel.
constexpr uint kPrinterStackSize = 512 * 1024;

// The thread of a run that was given up on still runs; it is kept, and the
// process ends without waiting for it.
void KeepUntilTheEnd(QThread* thread) {
  static auto* const kept = new std::vector<QThread*>;
  kept->push_back(thread);
}

// Runs the printers' commands and hands results on in order.
class Fleet {
 public:
  Fleet(const std::vector<Target>& targets, const FleetSetup& setup,
        const std::function<InTurn(PrinterResult)>& arrived,
        const std::function<void(std::size_t, std::size_t)>& progress)
      : targets_(targets), setup_(setup), arrived_(arrived), progress_(progress) {}

  ~Fleet() { fleetThread_->Close(); }

  bool Run() {
    if (targets_.empty()) return true;
    fleetThread_->Open(&context_);
    if (setup_.stop) setup_.stop->SetHandler([this](int signal) { Stop(signal); });
    stopBound_.setSingleShot(true);
    QObject::connect(&stopBound_, &QTimer::timeout, [this] { GiveUpStopping(); });
    if (setup_.stop && setup_.stop->signal() != 0) {
      Stop(setup_.stop->signal());
    } else {
      const std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(std::max(1, setup_.jobs)), targets_.size());
      for (std::size_t i = 0; i < first; ++i) StartNext();
    }
    // Finished already when nothing could start.
    if (finished_ < targets_.size()) loop_.exec();
    if (setup_.stop) setup_.stop->SetHandler(nullptr);
    return !abandoned_;
  }

 private:
  // A run as the fleet's thread holds it.
  struct Running {
    std::shared_ptr<struct Run> run;
    QThread* thread = nullptr;
    std::unique_ptr<QTimer> bound;
  };

  void StartNext() {
    if (next_ >= targets_.size()) return;
    const std::size_t index = next_++;
    auto run = std::make_shared<struct Run>();
    run->target = targets_[index];
    run->index = index;
    Running& running = running_[index];
    running.run = run;
    running.bound = std::make_unique<QTimer>();
    running.bound->setSingleShot(true);
    QObject::connect(running.bound.get(), &QTimer::timeout, [this, index] {
      GiveUp(index, "no result within " + WithinText(setup_.bound));
    });
    running.thread = QThread::create([run, command = setup_.run, processStop = setup_.processStop,
                                      fleet = fleetThread_, this] {
      PrinterRun ran;
      std::ostringstream out, err;
      Terminal terminal{out, err, false};
      terminal.operationsInline = true;  // this thread has nothing else to do
      terminal.stopAsked = {processStop, &run->stopAsked};
      run->terminal = &terminal;
      run->out = &out;
      {
        QObject context;  // the stop's way into this thread's event loop
        run->printerThread.Open(&context);
        if (const int signal = run->stopAsked.load()) run->Stop(signal);
        try {
          ran.status = command(run->target, terminal);
        } catch (const std::exception&) {
          ran.status = -1;
        }
        run->printerThread.Close();
      }
      run->terminal = nullptr;
      const int stopped = terminal.stopped;
      ran.out = stopped != 0 && !ReportedItsStop(ran.status, stopped) ? run->outAtStop : out.str();
      ran.err = err.str();
      ran.modelName = terminal.modelName;
      ran.serialNumber = terminal.serialNumber;
      const bool workerLeft = terminal.workerStillRunning;
      fleet->Post([this, index = run->index, ran = std::move(ran), stopped, workerLeft] {
        Ended(index, ran, stopped, workerLeft);
      });
    });
    running.bound->start(setup_.bound);
    running.thread->setStackSize(kPrinterStackSize);
    running.thread->start();
  }

  // The fleet's thread: a run's command returned.
  void Ended(std::size_t index, const PrinterRun& ran, int stopped, bool workerLeft) {
    const auto found = running_.find(index);
    if (found == running_.end()) return;  // given up on already
    const Target target = found->second.run->target;
    if (found->second.thread->wait(QDeadlineTimer(setup_.threadEndBound))) {
      delete found->second.thread;
    } else {
      KeepUntilTheEnd(found->second.thread);
      abandoned_ = true;
    }
    running_.erase(found);
    // A worker the command left behind holds on to its own state; the
    // process ends without waiting for it.
    if (workerLeft) abandoned_ = true;
    Finish(index, ran.status < 0 ? PrinterResult{target, 1, std::nullopt, {},
                                                  "the exchange with this printer ended abnormally"}
                                 : Collect(target, ran, stopped));
  }

  // A run that does not end in time is left to end on its own; its result
  // is dropped when it comes.
  void GiveUp(std::size_t index, const std::string& why) {
    const auto found = running_.find(index);
    if (found == running_.end()) return;
    const Target target = found->second.run->target;
    KeepUntilTheEnd(found->second.thread);
    running_.erase(found);
    abandoned_ = true;
    Finish(index, PrinterResult{target, 1, std::nullopt, {}, why});
  }

  void Finish(std::size_t index, PrinterResult result) {
    ++finished_;
    if (result.status != 0) ++failed_;
    waiting_.emplace(index, arrived_(std::move(result)));
    if (progress_) progress_(finished_, failed_);
    for (auto first = waiting_.begin(); first != waiting_.end() && first->first == nextTurn_; first = waiting_.erase(first)) {
      first->second();
      ++nextTurn_;
    }
    if (finished_ == targets_.size()) {
      stopBound_.stop();
      loop_.quit();
    } else if (stopSignal_ == 0) {
      StartNext();
    }
  }

  // The stop goes to every running printer, on its own thread; the printers
  // not yet begun get their line at once.
  void Stop(int signal) {
    if (stopSignal_ != 0) return;
    stopSignal_ = signal;
    for (const auto& entry : running_) {
      entry.second.run->stopAsked = signal;
      entry.second.run->printerThread.Post([run = entry.second.run, signal] { run->Stop(signal); });
    }
    stopBound_.start(setup_.stopBound);
    while (next_ < targets_.size()) {
      const std::size_t index = next_++;
      Finish(index, PrinterResult{targets_[index], StopSignals::ExitStatus(signal), std::nullopt, {},
                                  "stopped before it started"});
    }
  }

  void GiveUpStopping() {
    std::vector<std::size_t> left;
    for (const auto& entry : running_) left.push_back(entry.first);
    for (std::size_t index : left) GiveUp(index, "did not stop within " + WithinText(setup_.stopBound));
  }

  const std::vector<Target>& targets_;
  const FleetSetup& setup_;
  const std::function<InTurn(PrinterResult)>& arrived_;
  const std::function<void(std::size_t, std::size_t)>& progress_;
  std::map<std::size_t, InTurn> waiting_;  // finished, its turn not yet come
  std::map<std::size_t, Running> running_;
  std::size_t next_ = 0;
  std::size_t finished_ = 0;
  std::size_t failed_ = 0;
  std::size_t nextTurn_ = 0;  // the target whose turn comes next
  int stopSignal_ = 0;
  bool abandoned_ = false;
  QTimer stopBound_;
  QObject context_;
  std::shared_ptr<Mailbox> fleetThread_ = std::make_shared<Mailbox>();
  QEventLoop loop_;
};

// A value of the printer's information: what the command's read got, else
// in the command's document a read's by its key, a settings file's by its label.
std::string Information(const PrinterResult& result, const std::string& read, const char* key, const char* label) {
  if (!read.empty()) return read;
  if (!result.document) return {};
  const QJsonObject information = (*result.document)["information"].toObject();
  return (information.contains(key) ? information[key] : information[label]).toString().toStdString();
}

std::string Joined(const std::string& text) {
  std::string joined;
  for (const QByteArray& line : QByteArray::fromStdString(text).split('\n')) {
    if (line.trimmed().isEmpty()) continue;
    if (!joined.empty()) joined += "; ";
    joined += line.trimmed().toStdString();
  }
  return joined;
}

}  // namespace

void FleetStop::Stop(int signal) {
  if (signal_ != 0) return;
  signal_ = signal;
  if (handler_) handler_(signal);
}

bool RunFleet(const std::vector<Target>& targets, const FleetSetup& setup,
              const std::function<InTurn(PrinterResult)>& arrived,
              const std::function<void(std::size_t, std::size_t)>& progress) {
  // Printer threads that end their reads together would each spread what
  // they hold for a moment over an allocator arena of their own, up to eight
  // a core, which the process then keeps: one a core is plenty for them.
  ::mallopt(M_ARENA_MAX, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  return Fleet(targets, setup, arrived, progress).Run();
}

std::string PrinterLine(const PrinterResult& result, bool json) {
  if (json) {
    QJsonObject line{{"host", QString::fromStdString(links::TcpHostText(result.target.address))},
                     {"port", result.target.port},
                     {"ok", result.status == 0}};
    if (result.document) line["result"] = *result.document;
    if (!result.output.empty()) line["output"] = QString::fromStdString(result.output);
    if (result.status != 0) line["error"] = QString::fromStdString(result.error);
    return QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString() + '\n';
  }
  std::ostringstream out;
  out << TargetText(result.target) << '\t' << (result.status == 0 ? "OK" : "FAILED") << '\t'
      << catalog::TerminalSafe(Information(result, result.modelName, "modelName", "Model Name")) << '\t'
      << catalog::TerminalSafe(Information(result, result.serialNumber, "serialNumber", "Serial Number"));
  const std::string said = Joined(result.output);
  if (result.status != 0 || !said.empty()) out << '\t' << catalog::TerminalSafe(result.status != 0 ? result.error : said);
  out << '\n';
  return out.str();
}

int RunFleetCommand(const std::vector<Target>& targets, const FleetSetup& setup, bool json, Terminal& terminal) {
  int status = 0;
  // A result waiting for an earlier printer's keeps only its line.
  const std::function<InTurn(PrinterResult)> arrived = [&](const PrinterResult& result) -> InTurn {
    return [&, code = result.status, line = PrinterLine(result, json)] {
      status = std::max(status, code);
      terminal.out << line;
      terminal.out.flush();
    };
  };
  const std::function<void(std::size_t, std::size_t)> progress = [&](std::size_t finished, std::size_t failed) {
    if (!terminal.errIsTerminal) return;
    terminal.err << '\r' << finished << '/' << targets.size() << " done, " << failed << " failed\x1b[K";
    if (finished == targets.size()) terminal.err << '\n';
    terminal.err.flush();
  };
  if (!RunFleet(targets, setup, arrived, progress)) terminal.workerStillRunning = true;
  if (setup.stop && setup.stop->signal() != 0) return StopSignals::ExitStatus(setup.stop->signal());
  return status;
}

}  // namespace cli
