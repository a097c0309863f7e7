// swutil-cli self-test and font-test: after the read, the printer gets the
// window's test-print frames over each link and prints the page; a failed
// read prints nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "protocol/command_codec.h"
#include "tests/e2e/cli_rig.h"

namespace flowtest {
namespace {

// Waits (bounded) until the printer has printed `line`.
bool AwaitPrinted(const SimPrinter& printer, const std::string& line) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  for (;;) {
    const auto log = printer.core.logLines();
    if (std::find(log.begin(), log.end(), line) != log.end()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    printer.core.WaitForFrames([](const auto&) { return false; }, 20ms);
  }
}

TEST(CliTestPrints, ThePageIsPrintedOverEachLink) {
  const struct {
    const char* command;
    std::function<CliLink(CliLinks&, SimPrinter&)> link;
    const char* printed;
  } cases[] = {
      {"self-test", [](CliLinks& l, SimPrinter& p) { return l.Tcp(p); }, "page| ==== SELF TEST ===="},
      {"self-test", [](CliLinks& l, SimPrinter& p) { return l.Com(p, 7); }, "page| ==== SELF TEST ===="},
      {"font-test", [](CliLinks& l, SimPrinter& p) { return l.Tcp(p); }, "page| FONT:12X24"},
      {"font-test", [](CliLinks& l, SimPrinter& p) { return l.Usb(p, "0338", "KR5400"); }, "page| FONT:12X24"},
  };
  for (const auto& c : cases) {
    SimPrinter printer("KR-5400");
    CliLinks links;
    const CliLink link = c.link(links, printer);
    SCOPED_TRACE(std::string(c.command) + " over " + link.name);
    const CliRun run = RunCliOver(c.command, link);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(AwaitPrinted(printer, c.printed));
  }
}

TEST(CliTestPrints, NothingIsPrintedWhenTheReadFails) {
  SimPrinter unknown("ZX-9999");
  CliLinks links;
  const CliRun run = RunCliOver("self-test", links.Tcp(unknown));
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.ends_with("Read software switch FAILED\nThe printer answered with a model name this program "
                                "does not know: \"ZX-9999\".\n"))
      << run.err;
  EXPECT_EQ(unknown.CountFrames(protocol::MakeSelfTest(7)), 0);
}

}  // namespace
}  // namespace flowtest
