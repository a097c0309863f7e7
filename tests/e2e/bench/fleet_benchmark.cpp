// fleet-benchmark: swutil-cli as a whole process, at real pace, against
// simulated printers on loopback addresses: one printer paced and quick, 40
// printers at --jobs 1 and 16, paced and quick, and a slow model over a
// device handle (a pseudo-terminal as COM5) paced and quick.
//
// Usage: fleet-benchmark [path of swutil-cli]. The 40 paced reads one at a
// time take about three minutes.
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sim/printer_core.h"
#include "sim/printer_state.h"
#include "sim/pty_transport.h"
#include "tests/e2e/loopback_printers.h"

namespace {

using Seconds = std::chrono::duration<double>;

constexpr int kFleetSize = 40;
constexpr int kQuickRepeats = 5;

QString cliPath;

// Runs swutil-cli once; the time from start to exit, or a negative one when
// it failed or printed fewer than `okLines` result lines.
double Timed(const QStringList& args, int okLines = 0) {
  QProcess process;
  const auto start = std::chrono::steady_clock::now();
  process.start(cliPath, args);
  const bool ended = process.waitForFinished(10 * 60 * 1000);
  const double took = Seconds(std::chrono::steady_clock::now() - start).count();
  const std::string out = process.readAllStandardOutput().toStdString();
  int oks = 0;
  for (std::size_t at = out.find("\tOK\t"); at != std::string::npos; at = out.find("\tOK\t", at + 1)) ++oks;
  if (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || oks < okLines) {
    std::fprintf(stderr, "swutil-cli %s failed: %s\n", args.join(' ').toStdString().c_str(),
                 process.readAllStandardError().toStdString().c_str());
    return -1.0;
  }
  return took;
}

// The middle of several runs: a quick read is short enough for noise to show.
double Median(const QStringList& args) {
  std::vector<double> runs;
  for (int i = 0; i < kQuickRepeats; ++i) runs.push_back(Timed(args));
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

void Row(const char* what, double seconds, double reference, const char* against) {
  std::printf("%-44s %8.3f s   %6.2f x %s\n", what, seconds, seconds / reference, against);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  cliPath = argc > 1 ? QString(argv[1]) : QStringLiteral(SWUTIL_CLI_PATH);

  flowtest::LoopbackPrinters printers(std::vector<std::string>(kFleetSize, "KR-5400"));
  QTemporaryDir dir;
  const QString hostsFile = dir.filePath("hosts");
  {
    std::ofstream hosts(hostsFile.toStdString());
    for (int i = 0; i < kFleetSize; ++i) hosts << printers.Address(i) << '\n';
  }
  const QStringList one{"read", "TCP/IP", "--host", QString::fromStdString(printers.Address(0)), "--json"};
  const QStringList fleet{"read", "TCP/IP", "--hosts-file", hostsFile};

  std::printf("swutil-cli: %s\n\n", cliPath.toStdString().c_str());
  const double paced = Timed(one);
  const double quick = Median(QStringList(one) << "--quick");
  std::printf("one printer over TCP/IP (whole process)\n");
  Row("paced read", paced, paced, "paced");
  Row("quick read (median of 5)", quick, paced, "paced");
  std::printf("%-44s %8.1f\n\n", "paced / quick", paced / quick);

  std::printf("%d printers over TCP/IP (whole process)\n", kFleetSize);
  const double quick16 = Timed(QStringList(fleet) << "--quick" << "--jobs" << "16", kFleetSize);
  const double quick1 = Timed(QStringList(fleet) << "--quick" << "--jobs" << "1", kFleetSize);
  const double paced16 = Timed(QStringList(fleet) << "--jobs" << "16", kFleetSize);
  std::fflush(stdout);
  const double paced1 = Timed(QStringList(fleet) << "--jobs" << "1", kFleetSize);
  Row("quick, --jobs 16", quick16, quick, "one quick read");
  Row("quick, --jobs 1", quick1, quick, "one quick read");
  Row("paced, --jobs 16", paced16, paced, "one paced read");
  Row("paced, --jobs 1", paced1, paced, "one paced read");
  std::printf("%-44s %8.2f x one paced read\n\n", "quick, --jobs 16", quick16 / paced);

  // A device handle: COM5 reached through the port map folder.
  std::printf("one printer over a device handle (COM5, a pseudo-terminal)\n");
  const QString portMap = dir.filePath("ports");
  std::filesystem::create_directories(portMap.toStdString());
  const QStringList com5{"read", "COM5", "--port-map-folder", portMap, "--json"};
  double normalQuick = 0;
  for (const char* model : {"KR-5400", "KR-4200"}) {
    sim::PrinterCore core(sim::DefaultPrinterState(model));
    sim::PtyTransport line(core);
    const auto link = std::filesystem::path(portMap.toStdString()) / "COM5";
    std::filesystem::remove(link);
    std::filesystem::create_symlink(line.slavePath(), link);
    const double devicePaced = Timed(com5);
    const double deviceQuick = Median(QStringList(com5) << "--quick");
    if (normalQuick == 0) normalQuick = deviceQuick;
    Row((std::string(model) + " paced").c_str(), devicePaced, devicePaced, "paced");
    Row((std::string(model) + " quick (median of 5)").c_str(), deviceQuick, normalQuick, "KR-5400 quick");
  }
  return 0;
}
