#pragma once

// swutil-cli run as a process, as a user runs it.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <chrono>
#include <string>

namespace flowtest {

struct CliRun {
  int status = -1;  // the exit status; -1 when it crashed or was killed
  std::string out;
  std::string err;
  std::chrono::milliseconds took{};
};

// Runs the tool with `args`; a run that has not ended after `limit` is killed
// and counts as a failure.
inline CliRun RunCli(const QString& program, const QStringList& args,
                     std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  QProcess process;
  const auto start = std::chrono::steady_clock::now();
  process.start(program, args);
  const bool ended = process.waitForFinished(static_cast<int>(limit.count()));
  if (!ended) {
    process.kill();
    process.waitForFinished();
  }
  EXPECT_TRUE(ended) << "swutil-cli " << args.join(' ').toStdString() << " did not end";
  CliRun run;
  run.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

}  // namespace flowtest
