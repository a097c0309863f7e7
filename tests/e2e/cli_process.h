#pragma once

// swutil-cli run as a process, as a user runs it.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace flowtest {

struct CliRun {
  int status = -1;  // the exit status; -1 when it crashed, was killed or did not end
  std::string out;
  std::string err;
  std::chrono::milliseconds took{};
};

// Runs swutil-cli with `args`; a run that has not ended after `limit` is
// killed and counts as a failure. `setup` may redirect the process's channels
// before it starts, `started` acts on it while it runs.
inline CliRun RunCli(const QStringList& args, std::chrono::milliseconds limit = std::chrono::seconds(60),
                     const std::function<void(QProcess&)>& setup = {},
                     const std::function<void(QProcess&)>& started = {}) {
  const QString path = QStringLiteral(SWUTIL_CLI_PATH);
  EXPECT_TRUE(QFileInfo(path).isExecutable()) << path.toStdString() << " is not built";
  QProcess process;
  if (setup) setup(process);
  const auto start = std::chrono::steady_clock::now();
  process.start(path, args);
  if (started && process.waitForStarted(10000)) started(process);
  const bool ended = process.waitForFinished(static_cast<int>(limit.count()));
  if (!ended) {
    process.kill();
    process.waitForFinished();
  }
  EXPECT_TRUE(ended) << "swutil-cli " << args.join(' ').toStdString() << " did not end";
  CliRun run;
  run.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  run.status = ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

// A run's output, a line each.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace flowtest
