// swutil-cli inventory and check against simulated printers on loopback
// addresses with known information values: what the records, the CSV, the
// JSON Lines and the metrics hold, what a monitoring system takes from them,
// and the statuses check gives over a fleet.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/cli_process.h"
#include "tests/e2e/loopback_http.h"
#include "tests/e2e/loopback_printers.h"

namespace flowtest {
namespace {

using namespace std::chrono_literals;

// A serial number a spreadsheet, a JSON reader and a metrics parser could
// each get wrong: a formula start, quotes, a comma, a line feed, a control byte.
const std::string kAwkwardSerial = "=SUM(1,2) \"x\"\nA\x01Z";

sim::Faults NoModelNameReply() {
  sim::Faults faults;
  faults.perQuery[sim::IdQuery(protocol::kIdModelName)] = {sim::Misbehaviour::Silent, -1, 0ms};
  return faults;
}

void SetValues(sim::PrinterCore& core, const char* hours, const char* lines, const char* cuts, const char* failed) {
  sim::PrinterState state = core.state();
  state.hoursPowered = hours;
  state.linesPrinted = lines;
  state.cutPaperCount = cuts;
  state.failedPaperCut = failed;
  core.SetState(state);
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// RFC 4180: rows of cells, quotes undone.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        rows.back().back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        rows.back().back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().emplace_back();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      rows.emplace_back(1);
    } else {
      rows.back().back() += c;
    }
  }
  if (rows.back() == std::vector<std::string>(1)) rows.pop_back();
  return rows;
}

// Each row as header -> cell.
std::vector<std::map<std::string, std::string>> CsvRecords(const std::string& text) {
  const auto rows = ParseCsv(text);
  std::vector<std::map<std::string, std::string>> records;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    EXPECT_EQ(rows[r].size(), rows[0].size()) << "row " << r;
    std::map<std::string, std::string> record;
    for (std::size_t i = 0; i < rows[0].size() && i < rows[r].size(); ++i) record[rows[0][i]] = rows[r][i];
    records.push_back(record);
  }
  return records;
}

std::vector<QJsonObject> JsonLines(const std::string& text) {
  std::vector<QJsonObject> objects;
  for (const std::string& line : Lines(text)) {
    QJsonParseError error{};
    objects.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line), &error).object());
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
  }
  return objects;
}

// A tool of Debian's monitoring packages, run with a bound.
struct ToolRun {
  int status = -1;
  std::string out;
};
ToolRun RunTool(const QString& program, const QStringList& args, const std::string& input = {}) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, args);
  ToolRun run;
  if (!process.waitForStarted(10000)) return run;
  process.write(QByteArray::fromStdString(input));
  process.closeWriteChannel();
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAll().toStdString();
  return run;
}

QStringList Hosts(const LoopbackPrinters& printers) {
  QStringList args;
  for (std::size_t i = 0; i < printers.size(); ++i) args << "--host" << QString::fromStdString(printers.Address(i));
  return args;
}

const QStringList kQuick{"--quick", "--pace-scale", "0.05"};

TEST(CliInventory, RecordsHoldExactlyWhatEachPrinterTold) {
  // Known values; a silent printer; letters where digits belong; another
  // kind; a serial number with everything awkward in it.
  LoopbackPrinters printers({"KR-5400", "KR-5400", "KR-5400", "KR-4500", "KR-5400"});
  SetValues(printers.Core(0), "1234", "5678901", "4321", "7");
  printers.Core(1).SetFaults(NoModelNameReply());
  SetValues(printers.Core(2), "12a4", "1O0", "-5", "3.0");
  SetValues(printers.Core(3), "0", "1", "2", "18446744073709551616");
  sim::PrinterState awkward = printers.Core(4).state();
  awkward.serialNumber = kAwkwardSerial;
  printers.Core(4).SetState(awkward);

  QTemporaryDir dir;
  const std::string csvFile = dir.filePath("fleet.csv").toStdString();
  const std::string metricsFile = dir.filePath("swutil.prom").toStdString();
  const CliRun run = RunCli(QStringList{"inventory", "TCP/IP", "--json", "--csv", QString::fromStdString(csvFile),
                                        "--prometheus", QString::fromStdString(metricsFile)} +
                            kQuick + Hosts(printers));
  EXPECT_EQ(run.status, 6) << run.err;  // one printer could not be read, every file written

  const auto json = JsonLines(run.out);
  ASSERT_EQ(json.size(), printers.size()) << run.out;
  const auto csv = CsvRecords(Read(csvFile));
  ASSERT_EQ(csv.size(), printers.size()) << Read(csvFile);
  const std::string metrics = Read(metricsFile);

  // Per printer: the counters as JSON gives them (null for none), then ok.
  const struct {
    std::vector<const char*> counters;  // hours, lines, cuts, failed cuts; nullptr for none
    bool ok;
  } expected[] = {
      {{"1234", "5678901", "4321", "7"}, true},
      {{nullptr, nullptr, nullptr, nullptr}, false},
      {{nullptr, nullptr, nullptr, nullptr}, true},
      {{"0", "1", "2", nullptr}, true},
      {{"1532", "1290455", "48210", "3"}, true},  // the simulator's defaults
  };
  const char* jsonKeys[] = {"hoursPowered", "linesPrinted", "cutPaperCount", "failedPaperCuts"};
  const char* metricNames[] = {"swutil_printer_powered_seconds_total", "swutil_printer_lines_printed_total",
                               "swutil_printer_cuts_total", "swutil_printer_failed_cuts_total"};
  for (std::size_t i = 0; i < printers.size(); ++i) {
    SCOPED_TRACE(printers.Address(i));
    const std::string label = "{printer=\"" + printers.Address(i) + "\"}";
    EXPECT_EQ(json[i]["host"].toString().toStdString(), LoopbackPrinters::Host(i));
    EXPECT_EQ(json[i]["port"].toInt(), printers.port());
    EXPECT_EQ(json[i]["ok"].toBool(), expected[i].ok);
    EXPECT_EQ(csv[i].at("host"), LoopbackPrinters::Host(i));
    EXPECT_EQ(csv[i].at("ok"), expected[i].ok ? "true" : "false");
    EXPECT_TRUE(HasLine(metrics, "swutil_printer_up" + label + (expected[i].ok ? " 1" : " 0"))) << metrics;
    for (std::size_t k = 0; k < 4; ++k) {
      const char* value = expected[i].counters[k];
      if (value) {
        EXPECT_EQ(json[i][jsonKeys[k]].toVariant().toULongLong(), std::stoull(value)) << jsonKeys[k];
        EXPECT_TRUE(json[i][jsonKeys[k]].isDouble()) << jsonKeys[k];
        // The metrics give the hours powered in seconds.
        const std::string metric = k == 0 ? std::to_string(std::stoull(value) * 3600) : value;
        EXPECT_TRUE(HasLine(metrics, metricNames[k] + label + " " + metric)) << metricNames[k] << "\n" << metrics;
      } else {
        EXPECT_TRUE(json[i][jsonKeys[k]].isNull()) << jsonKeys[k];
        EXPECT_EQ(metrics.find(metricNames[k] + label), std::string::npos) << metricNames[k];
      }
      EXPECT_EQ(csv[i].at(jsonKeys[k]), value ? value : "") << jsonKeys[k];
    }
    const std::string serial = expected[i].ok ? printers.Core(i).state().serialNumber : "";
    EXPECT_EQ(json[i]["serialNumber"].toString().toStdString(), serial);
    EXPECT_EQ(csv[i].at("serialNumber"), (serial.starts_with("=") ? "'" : "") + serial);
  }
  EXPECT_EQ(json[0]["model"].toString(), "KR-5400");
  EXPECT_EQ(json[0]["firmwareRevision"].toString(), "KR5400 V2.11");
  EXPECT_EQ(json[0]["installationDate"].toString(), "2021/03/15");
  EXPECT_EQ(json[0]["banks"].toArray(), (QJsonArray{8, 2, 240, 16, 0, QJsonValue()}));
  EXPECT_EQ(json[1]["error"].toString(), "Nothing answered within the time allowed.");
  EXPECT_EQ(csv[1].at("error"), "Nothing answered within the time allowed.");
  EXPECT_TRUE(json[1]["model"].isNull());
  EXPECT_EQ(metrics.find("swutil_printer_info{printer=\"" + printers.Address(1)), std::string::npos);
  EXPECT_TRUE(HasLine(metrics, "swutil_printer_info{printer=\"" + printers.Address(4) +
                               "\",model=\"KR-5400\",serial_number=\"=SUM(1,2) \\\"x\\\"\\nA\x01Z\","
                               "firmware=\"KR5400 V2.11\"} 1"))
      << metrics;
  // The JSON line keeps the control byte escaped, so that the line stays one.
  EXPECT_NE(run.out.find("\"=SUM(1,2) \\\"x\\\"\\u000aA\\u0001Z\""), std::string::npos) << run.out;

  const ToolRun promtool = RunTool("promtool", {"check", "metrics"}, metrics);
  EXPECT_EQ(promtool.status, 0) << "promtool (Debian's prometheus package): " << promtool.out;
  EXPECT_EQ(promtool.out, "");
}

// The table, and --csv - on standard output; nothing but the read goes to a printer.
TEST(CliInventory, TheTableAndCsvOnStandardOutput) {
  LoopbackPrinters printers({"KR-5400"});
  const QString host = QString::fromStdString(printers.Address(0));
  const CliRun table = RunCli(QStringList{"inventory", "TCP/IP", "--host", host} + kQuick);
  EXPECT_EQ(table.status, 0) << table.err;
  const auto lines = Lines(table.out);
  ASSERT_EQ(lines.size(), 2u) << table.out;
  // Columns apart by two blanks or more.
  const auto cells = [](const std::string& line) {
    std::vector<std::string> cells(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line.compare(i, 2, "  ") == 0) {
        i = line.find_first_not_of(' ', i) - 1;
        cells.emplace_back();
      } else {
        cells.back() += line[i];
      }
    }
    return cells;
  };
  EXPECT_EQ(cells(lines[0]), (std::vector<std::string>{"PRINTER", "STATUS", "MODEL", "SERIAL NUMBER", "FIRMWARE",
                                                       "HOURS", "LINES", "CUTS", "FAILED CUTS"}));
  EXPECT_EQ(cells(lines[1]), (std::vector<std::string>{printers.Address(0), "OK", "KR-5400", "KR5400A0012345",
                                                       "KR5400 V2.11", "1532", "1290455", "48210", "3"}));

  const CliRun csv = RunCli(QStringList{"inventory", "TCP/IP", "--csv", "-", "--host", host} + kQuick);
  EXPECT_EQ(csv.status, 0) << csv.err;
  const auto records = CsvRecords(csv.out);
  ASSERT_EQ(records.size(), 1u) << csv.out;
  EXPECT_EQ(records[0].at("linesPrinted"), "1290455");
  for (const auto& frame : printers.Core(0).frames()) {
    EXPECT_TRUE(frame.kind == protocol::FrameKind::IdQuery || frame.kind == protocol::FrameKind::InfoQuery)
        << frame.meaning;
  }
}

TEST(CliInventory, ANodeExporterServesThePrintersMetrics) {
  const QString exporter = "/usr/bin/prometheus-node-exporter";
  ASSERT_TRUE(QFileInfo(exporter).isExecutable()) << "Debian's prometheus-node-exporter is not installed";
  LoopbackPrinters printers({"KR-5400", "KR-4500"});
  sim::PrinterState awkward = printers.Core(0).state();
  awkward.serialNumber = kAwkwardSerial;
  printers.Core(0).SetState(awkward);
  SetValues(printers.Core(1), "77", "88", "99", "11");
  QTemporaryDir dir;
  const std::uint16_t port = FreeLoopbackPort();
  ASSERT_NE(port, 0);
  QProcess node;
  node.setProcessChannelMode(QProcess::MergedChannels);
  node.start(exporter, {"--web.listen-address=127.0.0.1:" + QString::number(port), "--collector.disable-defaults",
                        "--collector.textfile", "--collector.textfile.directory=" + dir.path()});
  ASSERT_TRUE(node.waitForStarted(10000));

  // Two runs of the tool on one host, each with its own file in the folder:
  // the exporter serves both, their run metrics told apart by a label.
  const CliRun run = RunCli(QStringList{"inventory", "TCP/IP", "--prometheus", dir.filePath("swutil.prom")} + kQuick +
                            Hosts(printers));
  EXPECT_EQ(run.status, 0) << run.err;
  const CliRun other = RunCli(QStringList{"inventory", "TCP/IP", "--prometheus", dir.filePath("swutil-shop.prom"),
                                          "--host", "127.0.0.1:1"} +
                              kQuick);
  EXPECT_EQ(other.status, 6) << other.err;

  // The exporter reads the folder on every scrape: once it answers, it serves the file.
  std::string served;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (served.find("swutil_printer_up") == std::string::npos && std::chrono::steady_clock::now() < deadline &&
         node.state() == QProcess::Running) {
    served = HttpGet(port, "/metrics", 5s);
    if (served.empty()) node.waitForFinished(100);  // not listening yet: a bounded wait that also sees it end
  }
  node.terminate();
  if (!node.waitForFinished(10000)) {
    node.kill();
    node.waitForFinished(5000);
  }
  ASSERT_NE(served.find("swutil_printer_up"), std::string::npos)
      << "served:\n" << served << "\nexporter:\n" << node.readAll().toStdString();
  for (const std::string& sample :
       {"swutil_printer_up{printer=\"" + printers.Address(0) + "\"} 1",
        "swutil_printer_powered_seconds_total{printer=\"" + printers.Address(1) + "\"} 277200",  // 77 hours
        "swutil_printer_lines_printed_total{printer=\"" + printers.Address(1) + "\"} 88",
        "swutil_printer_cuts_total{printer=\"" + printers.Address(1) + "\"} 99",
        "swutil_printer_failed_cuts_total{printer=\"" + printers.Address(1) + "\"} 11",
        std::string("swutil_printer_up{printer=\"127.0.0.1:1\"} 0"),
        std::string("node_textfile_scrape_error 0")}) {
    EXPECT_TRUE(HasLine(served, sample)) << sample << "\n" << served;
  }
  for (const char* run : {"swutil", "swutil-shop"}) {
    EXPECT_NE(served.find(std::string("swutil_inventory_last_run_timestamp_seconds{inventory=\"") + run + "\"}"),
              std::string::npos)
        << run << "\n" << served;
  }
  // The exporter parsed the awkward label value back to what the printer sent.
  EXPECT_NE(served.find("serial_number=\"=SUM(1,2) \\\"x\\\"\\nA\x01Z\""), std::string::npos) << served;
}

// A fleet compared with a settings file: one printer that matches, one whose
// settings drifted, one that cannot be read and one of another model.
class CliCheck : public ::testing::Test {
 protected:
  CliCheck() : printers_({"KR-5400", "KR-5400", "KR-5400", "KR-4500"}) {
    sim::PrinterState drifted = printers_.Core(1).state();
    drifted.banks[2] ^= 0x01;  // SW3-1, ON in the file, OFF on the printer (a set bit is OFF)
    printers_.Core(1).SetState(drifted);
    printers_.Core(2).SetFaults(NoModelNameReply());
    const CliRun backup = RunCli(QStringList{"backup", "TCP/IP", "--host", Address(0), "-o", golden_} + kQuick);
    EXPECT_EQ(backup.status, 0) << backup.err;
  }
  QString Address(std::size_t i) const { return QString::fromStdString(printers_.Address(i)); }

  LoopbackPrinters printers_;
  QTemporaryDir dir_;
  const QString golden_ = dir_.filePath("golden.json");
};

TEST_F(CliCheck, EachPrintersStatusAndTheHighestForTheFleet) {
  std::ofstream(dir_.filePath("broken.json").toStdString()) << "{";
  const struct {
    const char* what;
    QStringList args;
    int status;
  } cases[] = {
      {"matching", {"--host", Address(0)}, 0},
      {"drifted", {"--host", Address(1)}, 5},
      {"unreadable", {"--host", Address(2)}, 1},
      {"other model", {"--host", Address(3)}, 4},
      {"matching and unreadable", {"--host", Address(0), "--host", Address(2)}, 1},
      {"matching and other model", {"--host", Address(3), "--host", Address(0)}, 4},
      {"the whole fleet", {"--host", Address(0), "--host", Address(1), "--host", Address(2), "--host", Address(3)}, 5},
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli(QStringList{"check", "TCP/IP", golden_} + c.args + kQuick);
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out << run.err;
  }
  const CliRun broken = RunCli(QStringList{"check", "TCP/IP", dir_.filePath("broken.json"), "--host", Address(0)} + kQuick);
  EXPECT_EQ(broken.status, 2) << broken.err;

  const CliRun drifted = RunCli(QStringList{"check", "TCP/IP", golden_, "--host", Address(1)} + kQuick);
  EXPECT_TRUE(drifted.out.starts_with("SW3-1  OFF -> ON")) << drifted.out;
  EXPECT_NE(drifted.err.find("differs from " + golden_.toStdString() + " in 1 value"), std::string::npos) << drifted.err;
  for (std::size_t i = 0; i < printers_.size(); ++i) {
    for (const auto& frame : printers_.Core(i).frames()) {
      EXPECT_TRUE(frame.kind == protocol::FrameKind::IdQuery || frame.kind == protocol::FrameKind::InfoQuery)
          << printers_.Address(i) << ": " << frame.meaning;
    }
  }
}

TEST_F(CliCheck, TheJsonDocumentOfEachPrinter) {
  const CliRun one = RunCli(QStringList{"check", "TCP/IP", golden_, "--json", "--host", Address(1)} + kQuick);
  EXPECT_EQ(one.status, 5);
  const QJsonObject document = QJsonDocument::fromJson(QByteArray::fromStdString(one.out)).object();
  EXPECT_EQ(document.keys().size(), 11);
  EXPECT_EQ(document["command"].toString(), "check");
  EXPECT_FALSE(document["ok"].toBool());
  EXPECT_EQ(document["status"].toInt(), 5);
  EXPECT_EQ(document["message"].toString().toStdString(),
            "swutil-cli: the printer differs from " + golden_.toStdString() + " in 1 value");
  EXPECT_EQ(document["model"].toString(), "KR-5400");
  EXPECT_EQ(document["serialNumber"].toString(), "KR5400A0012345");
  EXPECT_EQ(document["differences"].toArray().size(), 1);
  EXPECT_EQ(document["differences"][0]["switch"].toString(), "SW3-1");
  for (const char* key : {"written", "notWritten", "verify"}) EXPECT_TRUE(document[key].isNull()) << key;
  // Keys in their order.
  EXPECT_LT(one.out.find("\"command\""), one.out.find("\"ok\""));
  EXPECT_LT(one.out.find("\"serialNumber\""), one.out.find("\"differences\""));

  const CliRun fleet = RunCli(QStringList{"check", "TCP/IP", golden_, "--json", "--host", Address(0), "--host",
                                          Address(2), "--host", Address(3)} +
                              kQuick);
  EXPECT_EQ(fleet.status, 4);
  const auto lines = JsonLines(fleet.out);
  ASSERT_EQ(lines.size(), 3u) << fleet.out;
  EXPECT_EQ(lines[0]["result"]["status"].toInt(), 0);
  EXPECT_EQ(lines[0]["result"]["differences"].toArray().size(), 0);
  EXPECT_TRUE(lines[0]["result"]["message"].isNull());
  EXPECT_EQ(lines[1]["result"]["status"].toInt(), 1);
  EXPECT_TRUE(lines[1]["result"]["model"].isNull());
  EXPECT_TRUE(lines[1]["result"]["differences"].isNull());
  EXPECT_EQ(lines[1]["result"]["message"].toString(), "Nothing answered within the time allowed.");
  EXPECT_EQ(lines[2]["result"]["status"].toInt(), 4);
  EXPECT_EQ(lines[2]["result"]["model"].toString(), "KR-4500");
  EXPECT_TRUE(lines[2]["result"]["differences"].isNull());
}

TEST_F(CliCheck, InventoryWithTheGoldenFileSaysTheSame) {
  const std::string metricsFile = dir_.filePath("swutil.prom").toStdString();
  const CliRun run = RunCli(QStringList{"inventory", "TCP/IP", "--golden", golden_, "--json", "--prometheus",
                                        QString::fromStdString(metricsFile), "--host", Address(0), "--host",
                                        Address(1), "--host", Address(2), "--host", Address(3)} +
                            kQuick);
  EXPECT_EQ(run.status, 6) << run.err;
  const auto json = JsonLines(run.out);
  ASSERT_EQ(json.size(), 4u) << run.out;
  EXPECT_EQ(json[0]["settings"].toString(), "matches");
  EXPECT_EQ(json[0]["differences"].toArray().size(), 0);
  EXPECT_EQ(json[1]["settings"].toString(), "differs");
  EXPECT_EQ(json[1]["differences"][0]["switch"].toString(), "SW3-1");
  EXPECT_EQ(json[1]["differences"][0]["before"].toString(), "OFF");  // the printer
  EXPECT_EQ(json[1]["differences"][0]["after"].toString(), "ON");    // the file
  EXPECT_TRUE(json[2]["settings"].isNull());
  EXPECT_EQ(json[3]["settings"].toString(), "other model");
  EXPECT_TRUE(json[3]["differences"].isNull());

  const std::string metrics = Read(metricsFile);
  const auto label = [&](std::size_t i) { return "{printer=\"" + printers_.Address(i) + "\"}"; };
  for (const std::string& sample :
       {"swutil_printer_settings_match" + label(0) + " 1", "swutil_printer_settings_differences" + label(0) + " 0",
        "swutil_printer_settings_match" + label(1) + " 0", "swutil_printer_settings_differences" + label(1) + " 1",
        "swutil_printer_settings_match" + label(3) + " 0", "swutil_printer_settings_other_model" + label(3) + " 1"}) {
    EXPECT_TRUE(HasLine(metrics, sample)) << sample << "\n" << metrics;
  }
  EXPECT_EQ(metrics.find("swutil_printer_settings_match" + label(2)), std::string::npos);
  EXPECT_EQ(metrics.find("swutil_printer_settings_differences" + label(3)), std::string::npos);
  const ToolRun promtool = RunTool("promtool", {"check", "metrics"}, metrics);
  EXPECT_EQ(promtool.status, 0) << promtool.out;
}

// A mixed fleet against a folder of one file per model: each printer is
// compared with its own model's file, and a model without one gets no
// comparison, so no drift is reported for it.
TEST_F(CliCheck, AGoldenFolderComparesEachPrinterWithItsModelsFile) {
  QTemporaryDir folder;
  ASSERT_TRUE(QFile::copy(golden_, folder.filePath("KR-5400.json")));
  const std::string metricsFile = folder.filePath("swutil.prom").toStdString();
  const CliRun run = RunCli(QStringList{"inventory", "TCP/IP", "--golden", folder.path(), "--json", "--prometheus",
                                        QString::fromStdString(metricsFile), "--host", Address(0), "--host",
                                        Address(1), "--host", Address(3)} +
                            kQuick);
  EXPECT_EQ(run.status, 0) << run.err;
  const auto json = JsonLines(run.out);
  ASSERT_EQ(json.size(), 3u) << run.out;
  EXPECT_EQ(json[0]["settings"].toString(), "matches");
  EXPECT_EQ(json[1]["settings"].toString(), "differs");
  EXPECT_TRUE(json[2]["settings"].isNull()) << "KR-4500 has no file";
  const std::string metrics = Read(metricsFile);
  const auto label = [&](std::size_t i) { return "{printer=\"" + printers_.Address(i) + "\"}"; };
  EXPECT_TRUE(HasLine(metrics, "swutil_printer_settings_match" + label(0) + " 1")) << metrics;
  EXPECT_TRUE(HasLine(metrics, "swutil_printer_settings_match" + label(1) + " 0")) << metrics;
  for (const char* family : {"swutil_printer_settings_match", "swutil_printer_settings_other_model",
                             "swutil_printer_settings_differences"}) {
    EXPECT_EQ(metrics.find(family + label(3)), std::string::npos) << family << "\n" << metrics;
  }
  // A file in the folder that is no settings file is refused, as a single one is.
  std::ofstream(folder.filePath("KR-4500.json").toStdString()) << "{";
  const CliRun refused = RunCli(QStringList{"inventory", "TCP/IP", "--golden", folder.path(), "--host", Address(0)} +
                                kQuick);
  EXPECT_EQ(refused.status, 2) << refused.err;
}

// The time of a printer's last successful read outlives the runs it is down
// in, and each read's duration is given, also for one that failed.
TEST(CliInventory, APrinterDownKeepsTheTimeOfItsLastSuccessfulRead) {
  LoopbackPrinters printers({"KR-5400"});
  QTemporaryDir dir;
  const QString metricsFile = dir.filePath("swutil.prom");
  const QStringList args = QStringList{"inventory", "TCP/IP", "--prometheus", metricsFile} + kQuick + Hosts(printers);
  const CliRun up = RunCli(args);
  EXPECT_EQ(up.status, 0) << up.err;
  const std::string label = "{printer=\"" + printers.Address(0) + "\"}";
  const std::string family = "swutil_printer_last_success_timestamp_seconds" + label + " ";
  const auto sample = [&](const std::string& metrics) {
    const auto at = metrics.find("\n" + family);
    return at == std::string::npos ? std::string() : metrics.substr(at + 1, metrics.find('\n', at + 1) - at - 1);
  };
  const std::string first = sample(Read(metricsFile.toStdString()));
  ASSERT_FALSE(first.empty()) << Read(metricsFile.toStdString());

  printers.Core(0).SetFaults(NoModelNameReply());
  const CliRun down = RunCli(args);
  EXPECT_EQ(down.status, 6) << down.err;
  const std::string metrics = Read(metricsFile.toStdString());
  EXPECT_TRUE(HasLine(metrics, "swutil_printer_up" + label + " 0")) << metrics;
  EXPECT_EQ(sample(metrics), first);
  EXPECT_NE(metrics.find("\nswutil_printer_read_duration_seconds" + label + " "), std::string::npos) << metrics;
}

TEST(CliInventory, AFileThatCannotBeWrittenIsStatusOneAndTheOldOneStays) {
  LoopbackPrinters printers({"KR-5400"});
  QTemporaryDir dir;
  const std::string kept = dir.filePath("swutil.prom").toStdString();
  std::ofstream(kept) << "# old\n";
  const struct {
    const char* what;
    QStringList args;
    int status;
  } cases[] = {
      {"a CSV file in a missing folder", {"--csv", dir.filePath("none/x.csv")}, 1},
      {"a metrics file in a missing folder", {"--prometheus", dir.filePath("none/x.prom")}, 1},
      {"a golden file that is missing", {"--golden", dir.filePath("none.json"), "--prometheus", QString::fromStdString(kept)}, 2},
      {"--csv - with --json", {"--csv", "-", "--json"}, 2},
      {"--prometheus -", {"--prometheus", "-"}, 2},
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli(QStringList{"inventory", "TCP/IP", "--host", QString::fromStdString(printers.Address(0))} +
                              c.args + kQuick);
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.err;
    EXPECT_EQ(Read(kept), "# old\n") << c.what;
  }
}

// A stop: every printer gets its line, one printer as several, but the files
// keep the last whole run.
TEST(CliInventory, AStoppedRunPrintsItsRecordsAndWritesNoFile) {
  for (const std::size_t count : {2u, 1u}) {
    SCOPED_TRACE(count);
    LoopbackPrinters printers(std::vector<std::string>(count, "KR-5400"));
    const std::size_t silent = count - 1;
    printers.Core(silent).SetFaults(NoModelNameReply());
    QTemporaryDir dir;
    const std::string metricsFile = dir.filePath("swutil.prom").toStdString();
    const std::string csvFile = dir.filePath("fleet.csv").toStdString();
    std::ofstream(metricsFile) << "# the last whole run\n";
    const CliRun run = RunCli(
        QStringList{"inventory", "TCP/IP", "--json", "--prometheus", QString::fromStdString(metricsFile), "--csv",
                    QString::fromStdString(csvFile)} +
            Hosts(printers),
        60s, {}, [&](QProcess& process) {
          // The silent printer was asked: the tool is running and takes its signals.
          const bool asked = printers.Core(silent).WaitForFrames([](const auto& frames) { return !frames.empty(); }, 30s);
          EXPECT_TRUE(asked);
          process.terminate();
        });
    EXPECT_EQ(run.status, 143) << run.err;
    const auto json = JsonLines(run.out);
    ASSERT_EQ(json.size(), count) << run.out;
    EXPECT_FALSE(json[silent]["ok"].toBool());
    EXPECT_EQ(json[silent]["error"].toString(), "stopped");
    EXPECT_EQ(Read(metricsFile), "# the last whole run\n");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(csvFile)));
  }
}

}  // namespace
}  // namespace flowtest
