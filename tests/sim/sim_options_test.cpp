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

}  // namespace
