// Where swutil-cli's results go: an existing device node or FIFO named as an
// output file is written to and stays what it is (in a private mount
// namespace with nodes of its own, never the machine's /dev); a standard
// output whose reader went away still leaves the files written.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/cli_rig.h"

namespace flowtest {
namespace {

std::string WholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Run in a mount namespace of its own: a tmpfs on the folder given as $1
// with a character device (the null device's numbers) and a FIFO whose
// reader copies what it gets to a file; then each command, and the kind of
// each node afterwards.
constexpr char kSpecialFilesScript[] = R"sh(set -e
dir=$1; cli=$2; shift 2
mount -t tmpfs swutil-test "$dir"
mknod "$dir/null" c 1 3
mkfifo "$dir/fifo"
timeout 20 cat "$dir/fifo" > "$dir/from-fifo" &
reader=$!
"$cli" inventory "$@" --csv "$dir/null" --prometheus "$dir/fifo" > "$dir/table" || echo "inventory status $?"
wait $reader
"$cli" backup "$@" -o "$dir/null" || echo "backup status $?"
echo "null: $(stat -c %F "$dir/null")"
echo "fifo: $(stat -c %F "$dir/fifo")"
grep -c '^swutil_printer_up' "$dir/from-fifo"
)sh";

TEST(CliOutputFiles, ADeviceNodeOrFifoIsWrittenToAndStaysWhatItIs) {
  if (::geteuid() != 0) GTEST_SKIP() << "a mount namespace with device nodes needs root";
  SimPrinter printer("KR-5400");
  CliLinks links;
  const CliLink link = links.Tcp(printer);
  QTemporaryDir dir;
  QProcess shell;
  shell.start("unshare", QStringList{"--mount", "--propagation", "private", "sh", "-c", kSpecialFilesScript, "sh",
                                     dir.path(), QStringLiteral(SWUTIL_CLI_PATH)}
                             << link.args << "--pace-scale" << QString::number(link.scale));
  ASSERT_TRUE(shell.waitForFinished(60000));
  const std::string out = shell.readAllStandardOutput().toStdString();
  const std::string err = shell.readAllStandardError().toStdString();
  if (err.find("unshare failed") != std::string::npos) GTEST_SKIP() << err;
  EXPECT_EQ(shell.exitCode(), 0) << err;
  EXPECT_EQ(out, "null: character special file\nfifo: fifo\n1\n") << err;
}

TEST(CliOutputFiles, AStandardOutputWithoutAReaderStillLeavesTheFiles) {
  SimPrinter printer("KR-5400");
  CliLinks links;
  const CliLink link = links.Tcp(printer);
  QTemporaryDir dir;
  const std::string metrics = dir.filePath("swutil.prom").toStdString();
  const std::string csv = dir.filePath("fleet.csv").toStdString();
  // Standard output is a pipe whose reading end is already closed, as after
  // `| head -1` has read its line.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  const CliRun run = RunCli(QStringList{"inventory"} << link.args << "--pace-scale" << QString::number(link.scale)
                                                     << "--prometheus" << QString::fromStdString(metrics) << "--csv"
                                                     << QString::fromStdString(csv),
                            std::chrono::seconds(60), [&](QProcess& p) {
                              p.setChildProcessModifier([out = ends[1]] { ::dup2(out, STDOUT_FILENO); });
                            });
  ::close(ends[1]);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("swutil-cli: the output could not be written"), std::string::npos) << run.err;
  EXPECT_NE(WholeFile(metrics).find("swutil_printer_up{"), std::string::npos);
  EXPECT_NE(WholeFile(csv).find("KR-5400"), std::string::npos);
}

}  // namespace
}  // namespace flowtest
