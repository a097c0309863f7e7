// printer-sim as scripts/run.sh starts it: a free port, the address on the
// first line, a reply to the model-name query, a clean stop on SIGTERM; and
// used carelessly: its output piped to a reader that stops reading or goes
// away, clients that connect and stay idle.

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>


#include "links/pacing.h"
#include "links/tcp_client.h"
#include "protocol/command_codec.h"
#include "sim/tcp_transport.h"
#include "sim/unique_fd.h"
#include "sim_test_util.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

class PrinterSimProcess {
 public:
  explicit PrinterSimProcess(std::vector<std::string> args) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    output_.reset(out[0]);
    sim::UniqueFd write(out[1]);
    if (::pipe2(err, O_CLOEXEC) != 0) return;
    errors_.reset(err[0]);
    sim::UniqueFd writeErrors(err[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, writeErrors.get(), STDERR_FILENO);
    args.insert(args.begin(), PRINTER_SIM_PATH);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, PRINTER_SIM_PATH, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (pid_ > 0) exited_.reset(static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)));
  }
  ~PrinterSimProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  bool started() const { return pid_ > 0 && exited_; }

  // What it wrote to standard error; call once it has ended.
  std::string ErrorText() {
    const auto bytes = simtest::ReadFor(errors_.get(), 64 * 1024, 5s);
    return {bytes.begin(), bytes.end()};
  }

  // Closes the reading end of its output, as `| head -1` does after a line.
  void StopReading() { output_.reset(); }

  // The next line of output, without its line end; empty when none came in time.
  std::string NextLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string line;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto byte = simtest::ReadFor(output_.get(), 1, std::chrono::ceil<std::chrono::milliseconds>(
                                                              deadline - std::chrono::steady_clock::now()));
      if (byte.empty()) break;
      if (byte[0] == '\n') return line;
      line += static_cast<char>(byte[0]);
    }
    return {};
  }

  int Terminate(std::chrono::milliseconds timeout) {
    ::kill(pid_, SIGTERM);
    return Wait(timeout);
  }

  // The exit status once the process has ended, or -1 when it did not end
  // in time or ended by a signal. Reads none of its output.
  int Wait(std::chrono::milliseconds timeout) {
    pollfd exited{exited_.get(), POLLIN, 0};
    if (::poll(&exited, 1, static_cast<int>(timeout.count())) != 1) return -1;
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  sim::UniqueFd exited_;  // readable once the process has ended
  sim::UniqueFd output_;
  sim::UniqueFd errors_;
};

// A client on the simulator's "HOST:PORT", with blocking I/O.
sim::UniqueFd Connect(const std::string& address) {
  const auto colon = address.find(':');
  if (colon == std::string::npos) return sim::UniqueFd();
  return simtest::ConnectTcp(address.substr(0, colon), static_cast<std::uint16_t>(std::stoi(address.substr(colon + 1))));
}

// Sends `request` and reads `replyLength` bytes, bounded.
simtest::Bytes Ask(int fd, const simtest::Bytes& request, std::size_t replyLength) {
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return {};
  return simtest::ReadFor(fd, replyLength, 10s);
}

// True when the far end closes `fd` within `timeout` (what it sent before is skipped).
bool ClosedWithin(int fd, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1) return false;
    std::uint8_t buffer[256];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return true;
  }
}

const simtest::Bytes kModelQuery = protocol::MakeIdQuery('C', 4);
const simtest::Bytes kModelReply = simtest::Cat({{0x5F}, simtest::Text("KR-5400"), {0x00}});

TEST(PrinterSimCli, ListensOnAFreePortAndAnswersTheModelName) {
  PrinterSimProcess sim({"--model", "KR-5400", "--tcp", "127.0.0.1:0"});
  ASSERT_TRUE(sim.started());
  const std::string address = sim.NextLine(10s);
  ASSERT_EQ(address.rfind("127.0.0.1:", 0), 0u) << address;

  links::TcpClient client(links::Pacing(0.01));
  client.SetRemoteHost("127.0.0.1");
  client.SetRemotePort(address.substr(address.find(':') + 1));
  ASSERT_TRUE(client.Connect());
  const auto query = protocol::MakeIdQuery('C', 4);
  ASSERT_EQ(client.Send(query.data(), query.size()), 4);
  ASSERT_TRUE(client.WaitForData(500s));  // 5 s at this pacing
  std::uint8_t reply[64];
  const ssize_t n = client.Receive(reply, sizeof reply);
  EXPECT_EQ(simtest::Bytes(reply, reply + std::max<ssize_t>(n, 0)), simtest::Hex("5F 4B 52 2D 35 34 30 30 00"));
  // The query came as soon as the address was out; its frame is printed all the same.
  const std::string printed = "<- 1D 49 43 | model name query";
  std::string line;
  do {
    line = sim.NextLine(10s);
  } while (!line.empty() && line != printed);
  EXPECT_EQ(line, printed);

  EXPECT_EQ(sim.Terminate(10s), 0);
}

TEST(PrinterSimCli, RefusesBadArgumentsAndQuotesThemWithoutControlCharacters) {
  const struct {
    std::vector<std::string> args;
    std::string quoted;
  } cases[] = {
      {{"--tcp", "printer.example:9100"}, "got \"printer.example:9100\""},
      {{"--tcp", "127.0.0.1:70000"}, "got \"127.0.0.1:70000\""},
      {{"--colour"}, "unknown option --colour\n"},
      // ESC ] 0 ; ... BEL would retitle the terminal, ESC [ 2 J clear it.
      {{"--colour\x1b]0;owned\x07"}, "unknown option --colour\\x1b]0;owned\\x07\n"},
      {{"--tcp", "127.0.0.1:\x1b[2J\n"}, "got \"127.0.0.1:\\x1b[2J\\x0a\""},
  };
  for (const auto& c : cases) {
    PrinterSimProcess sim(c.args);
    ASSERT_TRUE(sim.started());
    EXPECT_EQ(sim.Wait(10s), 2) << c.args[0];
    const std::string err = sim.ErrorText();
    EXPECT_NE(err.find(c.quoted), std::string::npos) << err;
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
  }
}

TEST(PrinterSimCli, ShowsTheModelNameGivenWithoutControlCharacters) {
  PrinterSimProcess sim({"--model", "KR\x1b[2J", "--tcp", "127.0.0.1:0"});
  ASSERT_TRUE(sim.started());
  const sim::UniqueFd client = Connect(sim.NextLine(10s));
  ASSERT_TRUE(client);
  // The self-test page shows the model name.
  const auto selfTest = protocol::MakeSelfTest(7);
  ASSERT_EQ(::send(client.get(), selfTest.data(), selfTest.size(), MSG_NOSIGNAL), 7);
  std::string line;
  do {
    line = sim.NextLine(10s);
  } while (!line.empty() && !line.starts_with("page| Model"));
  EXPECT_EQ(line, "page| Model            KR\\x1b[2J");
  EXPECT_EQ(sim.Terminate(10s), 0);
  EXPECT_EQ(sim.ErrorText(), "printer-sim: a KR\\x1b[2J printer; stop it with Ctrl-C\nprinter-sim: stopping\n");
}

TEST(PrinterSimCli, KeepsAnsweringAndStopsWhenItsOutputIsNotRead) {
  PrinterSimProcess sim({"--tcp", "127.0.0.1:0"});
  ASSERT_TRUE(sim.started());
  const std::string address = sim.NextLine(10s);
  // From here on nobody reads its output. Each request logs two lines, so
  // this many fill the pipe several times over.
  const sim::UniqueFd client = Connect(address);
  ASSERT_TRUE(client);
  // Batches of queries, each within what the printer holds for one client.
  constexpr std::size_t kBatches = 60, kBatch = 100;
  simtest::Bytes batch;
  for (std::size_t i = 0; i < kBatch; ++i) {
    const auto query = protocol::MakeBankQuery(5);
    batch.insert(batch.end(), query.begin(), query.end());
  }
  const simtest::Bytes bankReply = simtest::Hex("5F 30 00");
  for (std::size_t i = 0; i < kBatches; ++i) {
    ASSERT_EQ(Ask(client.get(), batch, kBatch * bankReply.size()).size(), kBatch * bankReply.size()) << i;
  }
  EXPECT_EQ(Ask(client.get(), kModelQuery, kModelReply.size()), kModelReply);

  EXPECT_EQ(sim.Terminate(10s), 0);
}

TEST(PrinterSimCli, OutlivesAReaderThatTookOneLine) {
  // printer-sim | head -1
  PrinterSimProcess sim({"--tcp", "127.0.0.1:0"});
  ASSERT_TRUE(sim.started());
  const std::string address = sim.NextLine(10s);
  sim.StopReading();
  const sim::UniqueFd client = Connect(address);
  ASSERT_TRUE(client);
  EXPECT_EQ(Ask(client.get(), kModelQuery, kModelReply.size()), kModelReply);
  EXPECT_EQ(Ask(client.get(), kModelQuery, kModelReply.size()), kModelReply);
  EXPECT_EQ(sim.Terminate(10s), 0);
}

TEST(PrinterSimCli, IdleClientsMakeRoomForANewOne) {
  PrinterSimProcess sim({"--tcp", "127.0.0.1:0"});
  ASSERT_TRUE(sim.started());
  const std::string address = sim.NextLine(10s);
  // As many clients as it serves at once, each done with a read and idle.
  std::vector<sim::UniqueFd> idle;
  for (std::size_t i = 0; i < sim::TcpTransport::kMaxConnections; ++i) {
    idle.push_back(Connect(address));
    ASSERT_EQ(Ask(idle.back().get(), kModelQuery, kModelReply.size()), kModelReply) << i;
  }
  const sim::UniqueFd newcomer = Connect(address);
  ASSERT_TRUE(newcomer);
  EXPECT_EQ(Ask(newcomer.get(), kModelQuery, kModelReply.size()), kModelReply);
  // The one idle the longest was closed for it; the others are still served.
  EXPECT_TRUE(ClosedWithin(idle.front().get(), 10s));
  EXPECT_EQ(Ask(idle.back().get(), kModelQuery, kModelReply.size()), kModelReply);
  EXPECT_EQ(sim.Terminate(10s), 0);
}

TEST(PrinterSimCli, ServesAFakeUsbPrinterThatSwutilCliReads) {
  const struct {
    std::string model;
    std::string listItem;  // the model printer-sim says to choose
    int kind;              // what the read recognises
    std::vector<int> banks;
  } cases[] = {
      {"KR-4500", "KR4500", 21, {16, 0, 120, 0, 0, 2}},
      // No list item chooses it: a product taken whatever model is chosen.
      {"KR-5502", "KR5400", 11, {0, 2, 112, 16, 8}},
  };
  for (const auto& c : cases) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PrinterSimProcess sim({"--model", c.model, "--usb", folder.path().toStdString()});
    ASSERT_TRUE(sim.started());
    const QString options = QString::fromStdString(sim.NextLine(10s));
    ASSERT_TRUE(options.startsWith(QString::fromStdString("--model " + c.listItem + " --sysfs-root ")))
        << options.toStdString();

    // The read waits a paced pause for each reply from the other process:
    // long enough for a loaded machine.
    QProcess cli;
    cli.start(SWUTIL_CLI_PATH, QStringList{"read", "USB"} + options.split(' ') +
                                   QStringList{"--pace-scale", "0.5", "--json"});
    ASSERT_TRUE(cli.waitForFinished(60000)) << c.model;
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const QJsonObject read = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
    EXPECT_TRUE(read["information"]["modelName"].toString().startsWith(QString::fromStdString(c.model)));
    EXPECT_EQ(read["model"]["kind"].toInt(), c.kind);
    for (std::size_t bank = 0; bank < c.banks.size(); ++bank) {
      EXPECT_EQ(read["banks"][static_cast<int>(bank)].toInt(), c.banks[bank]) << c.model << " bank " << bank + 1;
    }

    EXPECT_EQ(sim.Terminate(10s), 0);
    EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "the fake bus is removed";
  }
}

}  // namespace
