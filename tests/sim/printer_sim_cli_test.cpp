// printer-sim as scripts/run.sh starts it: a free port, the address on the
// first line, a reply to the model-name query, a clean stop on SIGTERM.

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "links/pacing.h"
#include "links/tcp_client.h"
#include "operations/command_codec.h"
#include "sim/unique_fd.h"
#include "sim_test_util.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

class PrinterSimProcess {
 public:
  explicit PrinterSimProcess(std::vector<std::string> args) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    output_.reset(fds[0]);
    sim::UniqueFd write(fds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, write.get(), STDOUT_FILENO);
    args.insert(args.begin(), PRINTER_SIM_PATH);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, PRINTER_SIM_PATH, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~PrinterSimProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  bool started() const { return pid_ > 0; }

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
  // in time or ended by a signal.
  int Wait(std::chrono::milliseconds timeout) {
    // The pipe reaches its end when the process exits.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline &&
           !simtest::ReadFor(output_.get(), 4096, std::chrono::ceil<std::chrono::milliseconds>(
                                                      deadline - std::chrono::steady_clock::now()))
                .empty()) {
    }
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    // Its output has ended, so it is exiting: this wait is short.
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  sim::UniqueFd output_;
};

TEST(PrinterSimCli, ListensOnAFreePortAndAnswersTheModelName) {
  PrinterSimProcess sim({"--model", "KR-5400", "--tcp", "127.0.0.1:0"});
  ASSERT_TRUE(sim.started());
  const std::string address = sim.NextLine(10s);
  ASSERT_EQ(address.rfind("127.0.0.1:", 0), 0u) << address;

  links::TcpClient client(links::Pacing(0.01));
  client.SetRemoteHost("127.0.0.1");
  client.SetRemotePort(address.substr(address.find(':') + 1));
  ASSERT_TRUE(client.Connect());
  const auto query = operations::MakeIdQuery('C', 4);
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

TEST(PrinterSimCli, RefusesBadArguments) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--tcp", "printer.example:9100"}, {"--tcp", "127.0.0.1:70000"}, {"--colour"}}) {
    PrinterSimProcess sim(args);
    ASSERT_TRUE(sim.started());
    EXPECT_EQ(sim.Wait(10s), 2) << args[0];
  }
}

}  // namespace
