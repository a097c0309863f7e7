// swutil-cli serve against simulated printers on loopback addresses: what a
// probe answers, what it refuses, how it keeps to Prometheus's scrape
// timeout and to one read per printer at a time, and Debian's Prometheus
// server scraping it through the usual relabelling.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/cli_process.h"
#include "tests/e2e/loopback_http.h"
#include "tests/e2e/loopback_printers.h"

namespace flowtest {
namespace {

using namespace std::chrono_literals;

// swutil-cli serve on 127.0.0.1 at a port of the system's choice, stopped
// (SIGTERM) at the end.
class Exporter {
 public:
  explicit Exporter(const QStringList& args) {
    process_.start(QStringLiteral(SWUTIL_CLI_PATH),
                   QStringList{"serve", "--listen", "127.0.0.1:0", "--pace-scale", "0.05"} + args);
    EXPECT_TRUE(process_.waitForStarted(10000));
    // "listening on 127.0.0.1:PORT", its first line.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!process_.canReadLine() && process_.state() == QProcess::Running &&
           std::chrono::steady_clock::now() < deadline) {
      process_.waitForReadyRead(1000);
    }
    const std::string line = process_.readLine().trimmed().toStdString();
    const std::string prefix = "listening on 127.0.0.1:";
    EXPECT_TRUE(line.starts_with(prefix)) << line << process_.readAllStandardError().toStdString();
    if (line.starts_with(prefix)) port_ = static_cast<std::uint16_t>(std::stoi(line.substr(prefix.size())));
  }
  ~Exporter() {
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  std::uint16_t port() const { return port_; }
  QProcess& process() { return process_; }

  // The status code and body of GET `path`.
  std::pair<int, std::string> Get(const std::string& path, const std::string& headers = {}) const {
    const std::string reply = HttpGet(port_, path, 60s, headers);
    const auto body = reply.find("\r\n\r\n");
    if (reply.size() < 12 || body == std::string::npos) return {-1, reply};
    return {std::stoi(reply.substr(9, 3)), reply.substr(body + 4)};
  }

 private:
  QProcess process_;
  std::uint16_t port_ = 0;
};

sim::Faults Silent() {
  sim::Faults faults;
  faults.perQuery[sim::IdQuery(protocol::kIdModelName)] = {sim::Misbehaviour::Silent, -1, 0ms};
  return faults;
}

void ExpectOnlyReads(LoopbackPrinters& printers) {
  for (std::size_t i = 0; i < printers.size(); ++i) {
    for (const auto& frame : printers.Core(i).frames()) {
      EXPECT_TRUE(frame.kind == protocol::FrameKind::IdQuery || frame.kind == protocol::FrameKind::InfoQuery)
          << printers.Address(i) << ": " << frame.meaning;
    }
  }
}

TEST(CliServe, AProbeAnswersWithThePrintersMetricsAndNeverWrites) {
  LoopbackPrinters printers({"KR-5400", "KR-4500"});
  QTemporaryDir golden;
  const CliRun backup = RunCli(QStringList{"backup", "TCP/IP", "--host", QString::fromStdString(printers.Address(0)),
                                           "-o", golden.filePath("till.json"), "--quick", "--pace-scale", "0.05"});
  ASSERT_EQ(backup.status, 0) << backup.err;
  Exporter exporter({"--golden-dir", golden.path()});
  ASSERT_NE(exporter.port(), 0);
  const std::string label = "{printer=\"" + printers.Address(0) + "\"}";

  const auto [status, body] = exporter.Get("/probe?target=" + printers.Address(0) + "&golden=till");
  EXPECT_EQ(status, 200) << body;
  for (const std::string& sample :
       {"swutil_printer_up" + label + " 1", "swutil_printer_lines_printed_total" + label + " 1290455",
        "swutil_printer_settings_match" + label + " 1", std::string("swutil_probe_success 1")}) {
    EXPECT_TRUE(HasLine(body, sample)) << sample << "\n" << body;
  }
  EXPECT_NE(body.find("\nswutil_probe_duration_seconds "), std::string::npos) << body;
  EXPECT_NE(body.find("\nswutil_printer_last_success_timestamp_seconds" + label + " "), std::string::npos) << body;

  // The raw port 9100 when the target names none; paced=1 reads at the pace.
  const auto other = exporter.Get("/probe?target=" + LoopbackPrinters::Host(1));
  EXPECT_EQ(other.first, 200);
  EXPECT_NE(other.second.find("swutil_printer_up{printer=\"" + LoopbackPrinters::Host(1) + ":9100\"}"),
            std::string::npos)
      << other.second;
  const auto paced = exporter.Get("/probe?target=" + printers.Address(1) + "&paced=1");
  EXPECT_TRUE(HasLine(paced.second, "swutil_probe_success 1")) << paced.second;

  // The exporter's own metrics count what it did.
  const auto own = exporter.Get("/metrics");
  EXPECT_EQ(own.first, 200);
  EXPECT_TRUE(HasLine(own.second, "swutil_exporter_probes_total 3")) << own.second;
  EXPECT_NE(own.second.find("\nswutil_exporter_probe_failures_total "), std::string::npos) << own.second;
  ExpectOnlyReads(printers);

  QProcess promtool;
  promtool.start("promtool", {"check", "metrics"});
  ASSERT_TRUE(promtool.waitForStarted(10000));
  promtool.write(QByteArray::fromStdString(body + own.second));
  promtool.closeWriteChannel();
  ASSERT_TRUE(promtool.waitForFinished(60000));
  EXPECT_EQ(promtool.exitCode(), 0) << promtool.readAll().toStdString();
}

TEST(CliServe, BadQueriesAndTargetsOutsideTheAllowedNetworksAreRefused) {
  LoopbackPrinters printers({"KR-5400"});
  Exporter exporter({"--allow", "127.0.0.0/30"});  // 127.0.0.2 alone of the printers' addresses
  ASSERT_NE(exporter.port(), 0);
  const struct {
    std::string query;
    int status;
    std::string says;
  } cases[] = {
      {"", 400, "no target"},
      {"?target=", 400, "is not A.B.C.D"},
      {"?target=printer.example", 400, "is not A.B.C.D"},
      {"?target=127.0.0.2:70000", 400, "is not A.B.C.D"},
      {"?target=127.0.0.2&target=127.0.0.3", 400, "more than once"},
      {"?target=127.0.0.2&paced=yes", 400, "paced is 0 or 1"},
      {"?target=127.0.0.2&golden=../../etc/passwd", 400, "golden names a file"},
      {"?target=127.0.0.2&golden=till", 400, "--golden-dir"},
      {"?target=127.0.0.2&module=x", 400, "unknown parameter"},
      {"?target=%zz%00", 400, "is not A.B.C.D"},
      {"?target=127.0.0.5", 403, "outside the networks"},
  };
  for (const auto& c : cases) {
    const auto [status, body] = exporter.Get("/probe" + c.query);
    EXPECT_EQ(status, c.status) << c.query << "\n" << body;
    EXPECT_NE(body.find(c.says), std::string::npos) << c.query << "\n" << body;
  }
  const auto timeout = exporter.Get("/probe?target=" + printers.Address(0), "X-Prometheus-Scrape-Timeout-Seconds: x\r\n");
  EXPECT_EQ(timeout.first, 400) << timeout.second;
  EXPECT_TRUE(HasLine(exporter.Get("/metrics").second, "swutil_exporter_refused_requests_total 12"));
  // Still serving, and the allowed printer is read.
  EXPECT_TRUE(HasLine(exporter.Get("/probe?target=" + printers.Address(0)).second, "swutil_probe_success 1"));
  EXPECT_TRUE(printers.Core(0).frames().size() > 0);

  // Another address than loopback needs the networks it may read.
  const CliRun open = RunCli({"serve", "--listen", "0.0.0.0:0"});
  EXPECT_EQ(open.status, 2) << open.err;
  EXPECT_NE(open.err.find("--allow"), std::string::npos) << open.err;
}

// Prometheus's scrape timeout bounds the probe: a silent printer's probe
// answers in time with success 0, and a second probe of a printer waits for
// the read that is still going on it.
TEST(CliServe, TheScrapeTimeoutBoundsTheProbeAndAPrinterIsReadOnceAtATime) {
  LoopbackPrinters printers({"KR-5400", "KR-5400"});
  printers.Core(0).SetFaults(Silent());
  Exporter exporter({});
  ASSERT_NE(exporter.port(), 0);
  const auto [status, body] =
      exporter.Get("/probe?target=" + printers.Address(0), "X-Prometheus-Scrape-Timeout-Seconds: 1.5\r\n");
  EXPECT_EQ(status, 200);
  EXPECT_TRUE(HasLine(body, "swutil_probe_success 0")) << body;
  EXPECT_TRUE(HasLine(body, "swutil_printer_up{printer=\"" + printers.Address(0) + "\"} 0")) << body;
  const auto at = body.find("\nswutil_probe_duration_seconds ");
  ASSERT_NE(at, std::string::npos) << body;
  EXPECT_LT(std::stod(body.substr(at + 31)), 1.5) << body;

  // One read's frames, then two probes at once: the second read starts once
  // the first has ended, so the printer sees two whole reads one after the
  // other. Paced reads, which wait every pause out, leave the most room for
  // the two to overlap.
  const std::string target = "/probe?paced=1&target=" + printers.Address(1);
  ASSERT_TRUE(HasLine(exporter.Get(target).second, "swutil_probe_success 1"));
  std::vector<protocol::FrameKind> one;
  for (const auto& frame : printers.Core(1).frames()) one.push_back(frame.kind);
  std::string first, second;
  std::thread a([&] { first = exporter.Get(target).second; });
  std::thread b([&] { second = exporter.Get(target).second; });
  a.join();
  b.join();
  EXPECT_TRUE(HasLine(first, "swutil_probe_success 1")) << first;
  EXPECT_TRUE(HasLine(second, "swutil_probe_success 1")) << second;
  std::vector<protocol::FrameKind> all;
  for (const auto& frame : printers.Core(1).frames()) all.push_back(frame.kind);
  std::vector<protocol::FrameKind> expected;
  for (int read = 0; read < 3; ++read) expected.insert(expected.end(), one.begin(), one.end());
  EXPECT_EQ(all, expected) << "the two reads overlapped";
}

// Debian's Prometheus server scrapes the exporter for three printers with
// the usual relabelling, and a PromQL query through its HTTP API returns
// swutil_printer_up for each.
TEST(CliServe, PrometheusScrapesThreePrintersThroughTheExporter) {
  ASSERT_TRUE(QFileInfo("/usr/bin/prometheus").isExecutable()) << "Debian's prometheus is not installed";
  LoopbackPrinters printers({"KR-5400", "KR-4500", "KR-5400"});
  Exporter exporter({});
  ASSERT_NE(exporter.port(), 0);
  QTemporaryDir dir;
  {
    std::ofstream config(dir.filePath("prometheus.yml").toStdString());
    config << "global:\n  scrape_interval: 3s\n  scrape_timeout: 3s\n"
              "scrape_configs:\n  - job_name: receipt-printers\n    metrics_path: /probe\n"
              "    static_configs:\n      - targets: ['"
           << printers.Address(0) << "', '" << printers.Address(1) << "', '" << printers.Address(2)
           << "']\n"
              "    relabel_configs:\n"
              "      - source_labels: [__address__]\n        target_label: __param_target\n"
              "      - source_labels: [__param_target]\n        target_label: instance\n"
              "      - target_label: __address__\n        replacement: 127.0.0.1:"
           << exporter.port() << "\n";
  }
  const std::uint16_t port = FreeLoopbackPort();
  ASSERT_NE(port, 0);
  QProcess prometheus;
  prometheus.setProcessChannelMode(QProcess::MergedChannels);
  prometheus.start("/usr/bin/prometheus",
                   {"--config.file=" + dir.filePath("prometheus.yml"), "--storage.tsdb.path=" + dir.filePath("data"),
                    "--web.listen-address=127.0.0.1:" + QString::number(port)});
  ASSERT_TRUE(prometheus.waitForStarted(10000));

  // Scraped every 3 seconds: wait until every printer has its sample.
  std::set<std::string> up;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (up.size() < 3 && std::chrono::steady_clock::now() < deadline && prometheus.state() == QProcess::Running) {
    const std::string reply = HttpGet(port, "/api/v1/query?query=swutil_printer_up%3D%3D1", 5s);
    const auto body = reply.find("\r\n\r\n");
    if (body != std::string::npos) {
      const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(reply.substr(body + 4))).object();
      up.clear();
      for (const QJsonValue& series : answer["data"]["result"].toArray()) {
        up.insert(series["metric"]["instance"].toString().toStdString());
      }
    }
    if (up.size() < 3) prometheus.waitForFinished(250);  // a bounded wait that also sees it end
  }
  prometheus.terminate();
  if (!prometheus.waitForFinished(10000)) {
    prometheus.kill();
    prometheus.waitForFinished(5000);
  }
  EXPECT_EQ(up, (std::set<std::string>{printers.Address(0), printers.Address(1), printers.Address(2)}))
      << prometheus.readAll().toStdString();
  ExpectOnlyReads(printers);
}

}  // namespace
}  // namespace flowtest
