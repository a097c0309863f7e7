// swutil-cli serve: an exporter Prometheus scrapes, the multi-target way: a
// printer is read for each GET /probe?target=..., and only read.
#include <httplib.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "catalog/terminal_text.h"
#include "cli/commands.h"
#include "cli/inventory.h"
#include "cli/probe_query.h"
#include "cli/settings_file_input.h"
#include "links/tcp_client.h"

namespace cli {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr char kMetricsType[] = "text/plain; version=0.0.4; charset=utf-8";
// Prometheus says how long it waits for a scrape; the answer must be out
// before then, so the read gets a little less (as the blackbox exporter does).
constexpr auto kScrapeTimeoutMargin = 500ms;
constexpr std::size_t kLongestRequestBody = 1024;
// Threads beyond the probes' own, so that /metrics answers while every
// probe waits for a printer.
constexpr int kSpareServerThreads = 4;

std::uint64_t PrinterKey(const Target& target) { return std::uint64_t{target.address} << 16 | target.port; }

// Probes at the same time: at most `limit`, and one at a time per printer,
// which cannot serve two reads at once anyway.
class ProbeGate {
 public:
  explicit ProbeGate(int limit) : limit_(limit) {}

  // Waits until the printer is free and a place is; false when `deadline` came first.
  bool Enter(std::uint64_t printer, std::optional<Clock::time_point> deadline) {
    std::unique_lock lock(mutex_);
    const auto free = [&] { return running_ < limit_ && !busy_.contains(printer); };
    if (deadline) {
      if (!changed_.wait_until(lock, *deadline, free)) return false;
    } else {
      changed_.wait(lock, free);
    }
    busy_.insert(printer);
    ++running_;
    return true;
  }

  void Leave(std::uint64_t printer) {
    {
      std::lock_guard lock(mutex_);
      busy_.erase(printer);
      --running_;
    }
    changed_.notify_all();
  }

 private:
  const int limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::uint64_t> busy_;
  int running_ = 0;
};

// One read, handed from the thread it runs on to the probe waiting for it.
struct PendingRead {
  std::mutex mutex;
  std::condition_variable done;
  std::optional<InventoryRecord> record;
};

// The exporter's own counts, for /metrics.
struct ExporterCounts {
  std::uint64_t probes = 0;
  std::uint64_t failures = 0;   // probes whose printer could not be read in time
  std::uint64_t refused = 0;    // bad queries and targets outside the allowed networks
  double seconds = 0;           // the probes' durations added up
};

class Exporter {
 public:
  explicit Exporter(const ServeOptions& options) : options_(options), gate_(options.probes) {}
  ~Exporter() {
    for (QThread* thread : threads_) {
      thread->wait();
      delete thread;
    }
  }
  Exporter(const Exporter&) = delete;
  Exporter& operator=(const Exporter&) = delete;

  void Probe(const httplib::Request& request, httplib::Response& response) {
    const auto started = Clock::now();
    auto parsed = ParseProbeQuery(request.params);
    if (const auto* why = std::get_if<std::string>(&parsed)) return Refuse(response, 400, *why);
    const ProbeQuery& query = std::get<ProbeQuery>(parsed);
    if (!Allowed(query.target.address)) {
      return Refuse(response, 403, "the target " + links::TcpHostText(query.target.address) +
                                       " is outside the networks this exporter may read (--allow)");
    }
    Goldens goldens;
    if (query.golden) {
      std::string why;
      if (!LoadGolden(*query.golden, goldens, why)) return Refuse(response, 400, why);
    }
    const auto deadline = Deadline(request, started);
    if (!deadline) {
      return Refuse(response, 400, "X-Prometheus-Scrape-Timeout-Seconds is not a number of seconds above 0.5");
    }

    InventoryRecord record = Read(query, goldens, started, *deadline);
    const std::chrono::duration<double> took = Clock::now() - started;
    if (!record.ok && record.error.empty()) record.error = "no answer within the scrape timeout";
    InventoryRun run;
    run.golden = query.golden.has_value();
    run.lastSuccess = Remember(record);
    std::string text = PrinterMetrics({record}, run);
    MetricHeader(text, "swutil_probe_success", "gauge", "Whether the probe read the printer (1) or not (0).");
    text += std::string("swutil_probe_success ") + (record.ok ? "1" : "0") + "\n";
    MetricHeader(text, "swutil_probe_duration_seconds", "gauge", "How long the probe took.");
    text += "swutil_probe_duration_seconds " + MetricNumber(took.count(), 3) + "\n";
    {
      std::lock_guard lock(countsMutex_);
      ++counts_.probes;
      if (!record.ok) ++counts_.failures;
      counts_.seconds += took.count();
    }
    response.set_content(text, kMetricsType);
  }

  void Metrics(const httplib::Request&, httplib::Response& response) {
    ExporterCounts counts;
    {
      std::lock_guard lock(countsMutex_);
      counts = counts_;
    }
    std::string text;
    MetricHeader(text, "swutil_exporter_probes_total", "counter", "Probes answered.");
    text += "swutil_exporter_probes_total " + std::to_string(counts.probes) + "\n";
    MetricHeader(text, "swutil_exporter_probe_failures_total", "counter",
                 "Probes whose printer could not be read in time.");
    text += "swutil_exporter_probe_failures_total " + std::to_string(counts.failures) + "\n";
    MetricHeader(text, "swutil_exporter_refused_requests_total", "counter",
                 "Probes refused: a bad query, or a target outside the allowed networks.");
    text += "swutil_exporter_refused_requests_total " + std::to_string(counts.refused) + "\n";
    MetricHeader(text, "swutil_exporter_probe_duration_seconds_total", "counter", "The probes' durations added up.");
    text += "swutil_exporter_probe_duration_seconds_total " + MetricNumber(counts.seconds, 3) + "\n";
    response.set_content(text, kMetricsType);
  }

 private:
  void Refuse(httplib::Response& response, int status, const std::string& why) {
    {
      std::lock_guard lock(countsMutex_);
      ++counts_.refused;
    }
    response.status = status;
    response.set_content(catalog::TerminalSafe(why) + "\n", "text/plain; charset=utf-8");
  }

  bool Allowed(std::uint32_t address) const {
    if (options_.allowed.empty()) return true;  // listening on loopback: only this host asks
    for (const Ipv4Network& network : options_.allowed) {
      if (network.Contains(address)) return true;
    }
    return false;
  }

  bool LoadGolden(const std::string& name, Goldens& goldens, std::string& why) const {
    if (!options_.goldenFolder) {
      why = "golden= needs a golden folder (serve --golden-dir DIR)";
      return false;
    }
    std::ostringstream out, err;
    Terminal quiet{out, err, false};
    const std::filesystem::path path = *options_.goldenFolder / (name + ".json");
    auto file = LoadSettingsFile(path, quiet);
    if (!file) {
      why = err.str();
      return false;
    }
    goldens.every = Golden{std::move(*file), path};
    return true;
  }

  // The time the answer must be out by: Prometheus's scrape timeout less a
  // margin. Nothing without the header (the read's own bound then holds), or
  // when the header is no usable number.
  static std::optional<std::optional<Clock::time_point>> Deadline(const httplib::Request& request,
                                                                  Clock::time_point started) {
    if (!request.has_header("X-Prometheus-Scrape-Timeout-Seconds")) return std::optional<Clock::time_point>();
    const std::string text = request.get_header_value("X-Prometheus-Scrape-Timeout-Seconds");
    double seconds = 0;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    if (!(in >> seconds) || !in.eof() || !(seconds > 0.5) || seconds > 3600) return std::nullopt;
    const auto bound = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    return std::optional<Clock::time_point>(started + bound - kScrapeTimeoutMargin);
  }

  // The printer read on a thread of its own, waited for until `deadline`:
  // a read still going then ends on its own and frees its printer.
  InventoryRecord Read(const ProbeQuery& query, const Goldens& goldens, Clock::time_point started,
                       std::optional<Clock::time_point> deadline) {
    InventoryRecord missed = EmptyRecord("TCP/IP", query.target);
    const std::uint64_t printer = PrinterKey(query.target);
    if (!gate_.Enter(printer, deadline)) {
      missed.error = "the printer was still being read for another probe";
      missed.took = Clock::now() - started;
      return missed;
    }
    ReadOptions options;
    options.port = "TCP/IP";
    options.host = query.target.address;
    options.tcpPort = query.target.port;
    options.targets = {query.target};
    options.quick = !query.paced;
    options.paceScale = options_.paceScale;
    auto pending = std::make_shared<PendingRead>();
    QThread* thread = QThread::create([this, pending, options, goldens, printer] {
      std::ostringstream out, err;
      Terminal terminal{out, err, false};
      terminal.operationsInline = true;  // this thread has nothing else to do
      InventoryRecord record = TakeInventoryRecord(options, goldens, terminal);
      {
        std::lock_guard lock(pending->mutex);
        pending->record = std::move(record);
      }
      pending->done.notify_all();
      gate_.Leave(printer);
    });
    Keep(thread);
    std::unique_lock lock(pending->mutex);
    const auto ended = [&] { return pending->record.has_value(); };
    if (deadline ? pending->done.wait_until(lock, *deadline, ended) : (pending->done.wait(lock, ended), true)) {
      return *pending->record;
    }
    missed.took = Clock::now() - started;
    return missed;
  }

  // Read threads are deleted once they have ended, at the next probe.
  void Keep(QThread* thread) {
    std::lock_guard lock(threadsMutex_);
    for (auto it = threads_.begin(); it != threads_.end();) {
      if ((*it)->isFinished()) {
        (*it)->wait();
        delete *it;
        it = threads_.erase(it);
      } else {
        ++it;
      }
    }
    threads_.push_back(thread);
    thread->start();
  }

  // The time of the printer's last successful read, as the metrics write
  // it, by its label value: this probe's, or one this exporter made before.
  std::map<std::string, std::string> Remember(const InventoryRecord& record) {
    const std::string printer = MetricLabelValue(InventoryPrinterName(record));
    std::lock_guard lock(lastSuccessMutex_);
    if (record.ok) {
      const double at = std::chrono::duration<double>(record.readTime.time_since_epoch()).count();
      lastSuccess_[printer] = MetricNumber(at, 3);
    }
    const auto found = lastSuccess_.find(printer);
    if (found == lastSuccess_.end()) return {};
    return {*found};
  }

  const ServeOptions options_;
  ProbeGate gate_;
  std::mutex countsMutex_;
  ExporterCounts counts_;
  std::mutex threadsMutex_;
  std::vector<QThread*> threads_;
  std::mutex lastSuccessMutex_;
  std::map<std::string, std::string> lastSuccess_;
};

}  // namespace

int RunServe(const Command& command, Terminal& terminal) {
  const ServeOptions& options = command.serve;
  auto exporter = std::make_shared<Exporter>(options);
  auto server = std::make_shared<httplib::Server>();
  const int threads = options.probes + kSpareServerThreads;
  server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  server->set_payload_max_length(kLongestRequestBody);
  server->set_read_timeout(10s);
  server->set_write_timeout(10s);
  server->Get("/probe", [exporter](const httplib::Request& request, httplib::Response& response) {
    exporter->Probe(request, response);
  });
  server->Get("/metrics", [exporter](const httplib::Request& request, httplib::Response& response) {
    exporter->Metrics(request, response);
  });
  server->Get("/", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("swutil-cli serve: GET /probe?target=A.B.C.D[:PORT] reads a printer; /metrics\n",
                         "text/plain; charset=utf-8");
  });

  const std::string host = links::TcpHostText(options.address);
  int port = options.port;
  if (port == 0) {
    port = server->bind_to_any_port(host);
  } else if (!server->bind_to_port(host, port)) {
    port = -1;
  }
  if (port <= 0) {
    Complain(terminal, "cannot listen on " + host + ":" + std::to_string(options.port) + ": " +
                           std::strerror(errno));
    return kStatusFailed;
  }
  // The address first, on its own line: a test or a script that asked for
  // port 0 learns the port from it.
  terminal.out << "listening on " << host << ":" << port << std::endl;
  // The server on a thread of its own; this thread's event loop takes the
  // stop signals, which end the process.
  std::thread serving([server] {
    server->listen_after_bind();
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
  });
  const int status = QCoreApplication::exec();
  server->stop();
  serving.join();
  Complain(terminal, "the server stopped");
  return status == 0 ? kStatusOk : kStatusFailed;
}

}  // namespace cli
