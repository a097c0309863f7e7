// swutil-cli as a process: a stop signal during a COM1 read closes the port
// (its exclusive mode and lock go) and ends with 128 + the signal; a result
// that cannot be written is a failure; typed text reaches no terminal raw.
#include <gtest/gtest.h>

#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "tests/e2e/cli_rig.h"

namespace flowtest {
namespace {

// Whether the terminal at `path` is in exclusive mode (root opens it anyway).
std::optional<bool> Exclusive(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  int exclusive = 0;
  const bool known = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0;
  ::close(fd);
  if (!known) return std::nullopt;
  return exclusive != 0;
}

// Whether another program could lock the port now.
bool Lockable(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return locked;
}

TEST(CliStop, ASignalDuringACom1ReadClosesThePortAndEndsWith128PlusItsNumber) {
  const struct {
    int signal;
    int status;
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    SimPrinter printer("KR-5400");
    sim::Faults faults;  // the printer never names itself: the read goes on asking
    faults.perQuery[sim::IdQuery('C')] = {sim::Misbehaviour::Silent};
    printer.core.SetFaults(faults);
    CliLinks links;
    const CliLink link = links.Com(printer, 1);
    const std::string line = links.LastLine();
    bool wasExclusive = false;
    const CliRun run = RunCli(QStringList{"read"} << link.args << "--pace-scale" << "1", std::chrono::seconds(60), {}, [&](QProcess& process) {
      const auto deadline = std::chrono::steady_clock::now() + 10s;
      while (!wasExclusive && std::chrono::steady_clock::now() < deadline) {
        wasExclusive = Exclusive(line).value_or(false);
        if (!wasExclusive) QThread::msleep(5);
      }
      ::kill(static_cast<pid_t>(process.processId()), c.signal);
    });
    ASSERT_TRUE(wasExclusive) << "the read never opened the port";
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(Exclusive(line), false);
    EXPECT_TRUE(Lockable(line));
  }
}

TEST(CliOutput, AResultThatCannotBeWrittenIsAFailure) {
  SimPrinter printer("KR-5400");
  CliLinks links;
  const CliLink link = links.Tcp(printer);
  const QStringList read = QStringList{"read"} << link.args << "--pace-scale" << QString::number(kTestScale);
  const auto toFull = [](QProcess& p) { p.setStandardOutputFile("/dev/full"); };
  const auto closed = [](QProcess& p) { p.setChildProcessModifier([] { ::close(STDOUT_FILENO); }); };
  const struct {
    const char* what;
    QStringList args;
    std::function<void(QProcess&)> setup;
  } cases[] = {
      {"a read to a full disk", read, toFull},
      {"a read with standard output closed", read, closed},
      {"--help to a full disk", {"--help"}, toFull},
      {"read --help with standard output closed", {"read", "--help"}, closed},
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli(c.args, std::chrono::seconds(60), c.setup);
    EXPECT_EQ(run.status, 1) << c.what << ": " << run.err;
    EXPECT_TRUE(run.err.find("swutil-cli: the output could not be written") != std::string::npos)
        << c.what << ": " << run.err;
  }
}

TEST(CliArguments, TypedControlCharactersAreWrittenOut) {
  const struct {
    QStringList args;
    const char* shown;
  } cases[] = {
      {{"read", "\x1b[2J"}, "not \"\\x1b[2J\""},                           // our own message
      {{"read", "USB", "--\x1b]0;x\x07"}, "--\\x1b]0;x\\x07"},              // CLI11's
      {{"frob\x1b[31m"}, "unknown command \"frob\\x1b[31m\""},
      {{"read", "USB", QString::fromLatin1("\x9b" "2J")}, "\\u009b2J"},   // a C1 control as UTF-8
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.shown), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("\xc2\x9b"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace flowtest
