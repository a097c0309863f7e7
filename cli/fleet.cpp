#include "cli/fleet.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <memory>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "catalog/terminal_text.h"
#include "cli/stop_signals.h"
#include "links/tcp_client.h"

namespace cli {

namespace {

// Each child holds a few descriptors in this process (its pipes); many jobs
// need more than the usual soft limit allows.
void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

std::string TargetText(const Target& target) { return links::TcpHostText(target.address) + ":" + std::to_string(target.port); }

std::string LastLine(const QByteArray& text) {
  const QList<QByteArray> lines = text.trimmed().split('\n');
  return lines.isEmpty() ? std::string() : lines.last().trimmed().toStdString();
}

std::string WithinText(std::chrono::milliseconds bound) { return std::to_string(bound.count() / 1000) + " s"; }

// Why a child's result is not its own: this run killed it.
struct Killed {
  std::string why;
};

// `stopSignal`: the stop signal passed to the child, 0 when none was.
PrinterResult Collect(QProcess& child, const Target& target, const std::optional<Killed>& killed, int stopSignal) {
  PrinterResult result{target, 1, std::nullopt, {}, {}};
  const QByteArray out = child.readAllStandardOutput();
  const QByteArray err = child.readAllStandardError();
  if (killed) {
    result.error = killed->why;
    return result;
  }
  const bool ownEnd = child.exitStatus() == QProcess::NormalExit &&
                      (stopSignal == 0 || child.exitCode() != StopSignals::ExitStatus(stopSignal));
  if (!ownEnd && stopSignal != 0) {
    // Ended by the stop, by its own handler or before it had one.
    result.status = StopSignals::ExitStatus(stopSignal);
    result.error = "stopped";
  } else if (!ownEnd) {
    result.error = "the exchange with this printer ended abnormally";
    return result;
  } else {
    result.status = child.exitCode();
    result.error = LastLine(err);
  }
  const QJsonDocument document = QJsonDocument::fromJson(out);
  if (document.isObject()) {
    result.document = document.object();
  } else {
    result.output = out.trimmed().toStdString();
  }
  if (result.status != 0 && result.error.empty()) result.error = "failed with status " + std::to_string(result.status);
  return result;
}

// In the child, between fork and exec: the kernel sends it SIGTERM when the
// thread that started it (this program's only UI thread, which lives as long
// as the process) ends, however it ends; a parent that was gone before that
// was set shows in the parent id. A child whose output has no reader any
// more must not die of SIGPIPE in the middle of a write, before its lock.
// Only async-signal-safe calls here.
std::function<void()> EndWithParent() {
  return [parent = ::getpid()] {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(StopSignals::ExitStatus(SIGTERM));
    ::signal(SIGPIPE, SIG_IGN);
  };
}

// Runs the children and hands results on in order.
class Fleet {
 public:
  Fleet(const std::vector<Target>& targets, const FleetSetup& setup,
        const std::function<void(const PrinterResult&)>& done,
        const std::function<void(std::size_t, std::size_t)>& progress)
      : targets_(targets), setup_(setup), done_(done), progress_(progress), results_(targets.size()) {}

  void Run() {
    if (targets_.empty()) return;
    if (setup_.stop) setup_.stop->SetHandler([this](int signal) { Stop(signal); });
    stopBound_.setSingleShot(true);
    QObject::connect(&stopBound_, &QTimer::timeout, [this] { KillStopping(); });
    if (setup_.stop && setup_.stop->signal() != 0) {
      Stop(setup_.stop->signal());
    } else {
      const std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(std::max(1, setup_.jobs)), targets_.size());
      for (std::size_t i = 0; i < first; ++i) StartNext();
    }
    // Finished already when nothing could start.
    if (finished_ < targets_.size()) loop_.exec();
    if (setup_.stop) setup_.stop->SetHandler(nullptr);
  }

 private:
  // One running child and its bound; kept until the run ends.
  struct Child {
    QProcess process;
    QTimer bound;
    std::optional<Killed> killed;
  };

  void StartNext() {
    if (next_ >= targets_.size()) return;
    const std::size_t index = next_++;
    Child& child = *children_.emplace_back(std::make_unique<Child>());
    QStringList args;
    for (const std::string& arg : setup_.args) args << QString::fromStdString(arg);
    if (setup_.perTarget) {
      for (const std::string& arg : setup_.perTarget(targets_[index])) args << QString::fromStdString(arg);
    }
    args << "--host" << QString::fromStdString(TargetText(targets_[index]));
    child.process.setStandardInputFile(QProcess::nullDevice());
    child.process.setChildProcessModifier(EndWithParent());
    child.bound.setSingleShot(true);
    QObject::connect(&child.bound, &QTimer::timeout, [this, &child] {
      child.killed = Killed{"no result within " + WithinText(setup_.bound)};
      child.process.kill();
    });
    QObject::connect(&child.process, &QProcess::finished, [this, index, &child] {
      child.bound.stop();
      Finish(index, Collect(child.process, targets_[index], child.killed, stopSignal_));
    });
    QObject::connect(&child.process, &QProcess::errorOccurred, [this, index, &child](QProcess::ProcessError error) {
      if (error != QProcess::FailedToStart) return;
      child.bound.stop();
      Finish(index, PrinterResult{targets_[index], 1, std::nullopt, {}, "cannot start " + setup_.program});
    });
    child.process.start(QString::fromStdString(setup_.program), args);
    child.bound.start(setup_.bound);
  }

  void Finish(std::size_t index, PrinterResult result) {
    ++finished_;
    if (result.status != 0) ++failed_;
    results_[index] = std::move(result);
    if (progress_) progress_(finished_, failed_);
    while (printed_ < results_.size() && results_[printed_]) done_(*results_[printed_++]);
    if (finished_ == targets_.size()) {
      stopBound_.stop();
      loop_.quit();
    } else if (stopSignal_ == 0) {
      StartNext();
    }
  }

  // The stop goes to every running child; the printers not yet begun get
  // their line at once.
  void Stop(int signal) {
    if (stopSignal_ != 0) return;
    stopSignal_ = signal;
    for (const auto& child : children_) {
      const qint64 pid = child->process.processId();
      if (child->process.state() != QProcess::NotRunning && pid > 0) ::kill(static_cast<pid_t>(pid), signal);
    }
    stopBound_.start(setup_.stopBound);
    while (next_ < targets_.size()) {
      const std::size_t index = next_++;
      Finish(index, PrinterResult{targets_[index], StopSignals::ExitStatus(signal), std::nullopt, {},
                                  "stopped before it started"});
    }
  }

  void KillStopping() {
    for (const auto& child : children_) {
      if (child->process.state() == QProcess::NotRunning) continue;
      child->killed = Killed{"did not stop within " + WithinText(setup_.stopBound)};
      child->process.kill();
    }
  }

  const std::vector<Target>& targets_;
  const FleetSetup& setup_;
  const std::function<void(const PrinterResult&)>& done_;
  const std::function<void(std::size_t, std::size_t)>& progress_;
  std::vector<std::optional<PrinterResult>> results_;
  std::size_t next_ = 0;
  std::size_t finished_ = 0;
  std::size_t failed_ = 0;
  std::size_t printed_ = 0;
  int stopSignal_ = 0;
  QTimer stopBound_;
  std::vector<std::unique_ptr<Child>> children_;
  QEventLoop loop_;
};

// A value of the printer's information in the command's document: a read's
// by its key, a settings file's by its label.
std::string Information(const PrinterResult& result, const char* key, const char* label) {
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

void RunFleet(const std::vector<Target>& targets, const FleetSetup& setup,
              const std::function<void(const PrinterResult&)>& done,
              const std::function<void(std::size_t, std::size_t)>& progress) {
  RaiseDescriptorLimit();
  Fleet(targets, setup, done, progress).Run();
}

void PrintPrinterLine(std::ostream& out, const PrinterResult& result, bool json) {
  if (json) {
    QJsonObject line{{"host", QString::fromStdString(links::TcpHostText(result.target.address))},
                     {"port", result.target.port},
                     {"ok", result.status == 0}};
    if (result.document) line["result"] = *result.document;
    if (!result.output.empty()) line["output"] = QString::fromStdString(result.output);
    if (result.status != 0) line["error"] = QString::fromStdString(result.error);
    out << QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString() << '\n';
  } else {
    out << TargetText(result.target) << '\t' << (result.status == 0 ? "OK" : "FAILED") << '\t'
        << catalog::TerminalSafe(Information(result, "modelName", "Model Name")) << '\t' << catalog::TerminalSafe(Information(result, "serialNumber", "Serial Number"));
    const std::string said = Joined(result.output);
    if (result.status != 0 || !said.empty()) out << '\t' << catalog::TerminalSafe(result.status != 0 ? result.error : said);
    out << '\n';
  }
  out.flush();
}

int FleetStatus(const std::vector<PrinterResult>& results) {
  int status = 0;
  for (const PrinterResult& result : results) status = std::max(status, result.status);
  return status;
}

int RunFleetCommand(const std::vector<Target>& targets, const FleetSetup& setup, bool json, std::ostream& out,
                    std::ostream& err, bool errIsTerminal) {
  std::vector<PrinterResult> results;
  const std::function<void(const PrinterResult&)> done = [&](const PrinterResult& result) {
    results.push_back(result);
    PrintPrinterLine(out, result, json);
  };
  const std::function<void(std::size_t, std::size_t)> progress = [&](std::size_t finished, std::size_t failed) {
    if (!errIsTerminal) return;
    err << '\r' << finished << '/' << targets.size() << " done, " << failed << " failed\x1b[K";
    if (finished == targets.size()) err << '\n';
    err.flush();
  };
  RunFleet(targets, setup, done, progress);
  if (setup.stop && setup.stop->signal() != 0) return StopSignals::ExitStatus(setup.stop->signal());
  return FleetStatus(results);
}

}  // namespace cli
