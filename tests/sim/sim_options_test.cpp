/*
 * Feeds argument lists to the printer simulator's option parser and checks the settings that come
 * out, then the printer state built from them. Parsing comes first and needs no printer running:
 * text that can't be used raises std::invalid_argument, and options left out keep their defaults.
 * InitialState then lays the given information values over the chosen model's default state.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/sim_options.h"

namespace {

sim::SimOptions Parse(std::vector<std::string> args) { return sim::ParseSimOptions(args); }

TEST(SimOptions, TcpOnThe9100PortOnlyWhenNoOtherWayIsGiven) {
  const struct {
    std::vector<std::string> args;
    bool tcp;
    bool pty;
    // A nullptr folder means none is expected. The comparison turns both sides into "", which
    // stays unambiguous because the parser refuses an empty folder name.
    const char* usbFolder;
  } cases[] = {
      {{}, true, false, nullptr},
      {{"--pty"}, false, true, nullptr},
      {{"--usb", "/tmp"}, false, false, "/tmp"},
      {{"--usb", "/tmp/a b", "--tcp", "127.0.0.2:0"}, true, false, "/tmp/a b"},
  };
  for (const auto& c : cases) {
    const sim::SimOptions options = Parse(c.args);
    EXPECT_EQ(options.tcp.has_value(), c.tcp);
    EXPECT_EQ(options.pty, c.pty);
    EXPECT_EQ(options.usbFolder.value_or(""), c.usbFolder ? c.usbFolder : "");
  }
  EXPECT_EQ(Parse({}).tcp->host, "127.0.0.1");
  EXPECT_EQ(Parse({}).tcp->port, 9100);
  EXPECT_EQ(Parse({"--tcp", "127.0.0.3:9101"}).tcp->host, "127.0.0.3");
}

TEST(SimOptions, IgnoringBankWritesIsAskedFor) {
  EXPECT_FALSE(Parse({}).ignoreBankWrites);
  EXPECT_TRUE(Parse({"--ignore-bank-writes"}).ignoreBankWrites);
}

// Zero milliseconds stands for no delay and no repeat, while a trailing reply is optional text:
// "0" is a reply to send, not a way to turn it off.
TEST(SimOptions, ReplyFaultsAreAskedFor) {
  using std::chrono::milliseconds;
  const sim::SimOptions none = Parse({});
  EXPECT_EQ(none.replyDelay, milliseconds(0));
  EXPECT_EQ(none.repeatRepliesAfter, milliseconds(0));
  EXPECT_FALSE(none.trailingReply.has_value());
  const sim::SimOptions all =
      Parse({"--reply-delay", "230", "--repeat-replies", "40", "--trailing-reply", "0", "--pty"});
  EXPECT_EQ(all.replyDelay, milliseconds(230));
  EXPECT_EQ(all.repeatRepliesAfter, milliseconds(40));
  EXPECT_EQ(all.trailingReply, "0");
  // The first element spells out its type so that the loop can deduce the list; the bare braces
  // after it convert to that type.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--reply-delay"}, {"--reply-delay", ""}, {"--reply-delay", "-5"},
        {"--repeat-replies", "60001"}, {"--repeat-replies", "4e1"}, {"--trailing-reply"}}) {
    EXPECT_THROW(Parse(args), std::invalid_argument) << args.back();
  }
}

TEST(SimOptions, RefusesAUsbFolderTheOptionsCouldNotShow) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--usb"}, {"--usb", ""}, {"--usb", "/tmp/\x1b[2J"}, {"--usb", "/tmp/a\nb"}}) {
    EXPECT_THROW(Parse(args), std::invalid_argument) << args.size();
  }
}

// Values are kept as text, not parsed as numbers: "12a4" passes, an empty count replaces the
// default, and 18446744073709551616, one more than 64 bits hold, survives unchanged.
TEST(SimOptions, InformationValuesReplaceTheModelsDefaultsAndNothingElse) {
  const sim::PrinterState defaults = sim::DefaultPrinterState("KR-4500");
  EXPECT_EQ(sim::InitialState(Parse({"--model", "KR-4500"})).serialNumber, defaults.serialNumber);
  const sim::PrinterState given = sim::InitialState(
      Parse({"--model", "KR-4500", "--serial-number", "=A\"B,C\nD\x01", "--hours-powered", "12a4", "--lines-printed",
             "7", "--cut-paper-count", "", "--failed-paper-cuts", "18446744073709551616"}));
  EXPECT_EQ(given.serialNumber, "=A\"B,C\nD\x01");
  EXPECT_EQ(given.hoursPowered, "12a4");
  EXPECT_EQ(given.linesPrinted, "7");
  EXPECT_EQ(given.cutPaperCount, "");
  EXPECT_EQ(given.failedPaperCut, "18446744073709551616");
  EXPECT_EQ(given.firmwareRevision, defaults.firmwareRevision);
  EXPECT_EQ(given.banks, defaults.banks);
  EXPECT_EQ(given.installationDate, defaults.installationDate);
  // The explicit length 3 keeps the NUL inside the string; without it the value would end at "A"
  // and be accepted.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--hours-powered"}, {"--serial-number", std::string("A\0B", 3)}}) {
    EXPECT_THROW(Parse(args), std::invalid_argument) << args.front();
  }
}

}  // namespace
