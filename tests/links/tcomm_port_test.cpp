// TComm's opening, settings, writes and reads, against a scripted port.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "links/tcomm.h"
#include "tests/links/serial_test_support.h"

namespace {

using links::SerialLineSettings;
using links::TComm;
using serial_test::Bytes;
using Strings = std::vector<std::string>;

// Adds nothing to its base: each test drives `comm`, then reads what reached the scripted `port`
// (call log, applied settings, written bytes) and what was shown through `messages`.
class TCommPort : public serial_test::TCommWithFakePort {};

// The whole call log is compared, so the order counts as well as the calls: the purge comes before
// the settings, and DTR and RTS are set after them.
TEST_F(TCommPort, OpeningPurgesAppliesSettingsRaisesDtrAndStartsPoll) {
  comm->SetCommPort(links::TComPortNumber::pnCOM3);
  comm->SetPortOpen(true);

  // No port map entry: COM3 is the built-in /dev/ttyS2. RTS follows the stored
  // status (off) after the settings turned it on.
  EXPECT_EQ(port->Calls(), (Strings{"open /dev/ttyS2", "buffers 4096 4096", "purge all", "apply", "DTR on", "RTS off"}));
  // Only the port number was set before opening, so this also pins the defaults a new TComm starts
  // with: 9600 baud, 8 data bits, no parity, 1 stop bit.
  const SerialLineSettings expected{9600, links::THwHandShaking::hhNoneRTSON, links::TSwHandShaking::shNone,
                                    links::TDataBits::DB8, links::TParity::None, links::TStopBits::SB1};
  EXPECT_EQ(port->Applied().back(), expected);
  EXPECT_TRUE(comm->PortOpen());
  EXPECT_TRUE(comm->GetDTRStatus());
  EXPECT_FALSE(comm->GetRTSStatus());
  EXPECT_TRUE(comm->Polling());
  EXPECT_TRUE(messages.Texts().empty());
}

// In the first case the port refuses to open. In the second it opens and the buffer setup fails,
// so the port has to be closed again. Both run on the same `comm`, which shows that a failed
// opening does not block the next attempt.
TEST_F(TCommPort, FailedOpeningShowsItsMessageAndLeavesNothingOpen) {
  struct Case {
    bool openSucceeds, buffersSucceed;
    const char* message;
  };
  for (const Case& c : {Case{false, true, links::kMsgOpenFailed}, Case{true, false, links::kMsgBufferSetupFailed}}) {
    SCOPED_TRACE(c.message);
    port->openSucceeds = c.openSucceeds;
    port->buffersSucceed = c.buffersSucceed;
    comm->SetPortOpen(true);

    // Messages pile up over the two cases, so only the newest one belongs to this case.
    EXPECT_EQ(messages.Texts().back(), c.message);
    EXPECT_FALSE(comm->PortOpen());
    EXPECT_FALSE(port->IsOpen());
    EXPECT_FALSE(comm->Polling());
    EXPECT_FALSE(comm->GetDTRStatus());
  }
}

TEST_F(TCommPort, SecondOpenShowsMessageAndKeepsPortOpen) {
  OpenPort();
  comm->SetPortOpen(true);

  EXPECT_EQ(messages.Texts(), Strings{links::kMsgPortAlreadyOpen});
  EXPECT_TRUE(comm->PortOpen());
  // This relies on OpenPort handing over an empty call log; the calls of the first opening would
  // show up here otherwise.
  EXPECT_TRUE(port->Calls().empty());  // not opened again
  EXPECT_FALSE(comm->Polling());       // the poll stays stopped
}

// The cases run one after another on one open port, so earlier changes stay in force. A new row
// must pick a value that differs from the current one: setting 9600 baud here, for instance, would
// log no "apply" and fail.
TEST_F(TCommPort, EachLineSettingReachesAnOpenPortAtOnce) {
  struct Case {
    const char* name;
    std::function<void(TComm&)> change;
    std::function<bool(const SerialLineSettings&)> applied;
  };
  const std::vector<Case> cases{
      {"parity even", [](TComm& c) { c.SetParity(links::TParity::Even); },
       [](const SerialLineSettings& s) { return s.parity == links::TParity::Even; }},
      {"baud 115200", [](TComm& c) { c.SetBaudRate(115200); },
       [](const SerialLineSettings& s) { return s.baudRate == 115200; }},
      {"xon/xoff", [](TComm& c) { c.SetSwHandShaking(links::TSwHandShaking::shXonXoff); },
       [](const SerialLineSettings& s) { return s.swHandShaking == links::TSwHandShaking::shXonXoff; }},
      {"rts/cts", [](TComm& c) { c.SetHwHandShaking(links::THwHandShaking::hhRTSCTS); },
       [](const SerialLineSettings& s) { return s.hwHandShaking == links::THwHandShaking::hhRTSCTS; }},
      {"7 data bits", [](TComm& c) { c.SetDataBits(links::TDataBits::DB7); },
       [](const SerialLineSettings& s) { return s.dataBits == links::TDataBits::DB7; }},
      {"2 stop bits", [](TComm& c) { c.SetStopBits(links::TStopBits::SB2); },
       [](const SerialLineSettings& s) { return s.stopBits == links::TStopBits::SB2; }},
  };
  OpenPort();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so that the log shows exactly one "apply" after the change and still
    // one after the repeat.
    port->ClearCalls();
    c.change(*comm);
    EXPECT_EQ(port->Calls(), Strings{"apply"});
    EXPECT_TRUE(c.applied(port->Applied().back()));
    c.change(*comm);  // the same value again does nothing
    EXPECT_EQ(port->Calls(), Strings{"apply"});
  }
}

// Comparing the whole settings struct, not just the parity, catches a parity change that also
// alters another setting, such as dropping to 7 data bits.
TEST_F(TCommPort, EvenParityKeepsEightDataBitsOneStopBitAndRtsOn) {
  OpenPort();
  comm->SetParity(links::TParity::Even);
  const SerialLineSettings expected{9600, links::THwHandShaking::hhNoneRTSON, links::TSwHandShaking::shNone,
                                    links::TDataBits::DB8, links::TParity::Even, links::TStopBits::SB1};
  EXPECT_EQ(port->Applied().back(), expected);
}

// Changing the port number while open touches nothing, since the running connection stays on its
// old device. Both the number and a setting made while closed are kept and used by the next
// opening.
TEST_F(TCommPort, PortNumberAndClosedPortSettingsWaitForTheNextOpening) {
  OpenPort();
  comm->SetCommPort(links::TComPortNumber::pnCOM2);
  EXPECT_TRUE(port->Calls().empty());

  comm->SetPortOpen(false);
  comm->SetStopBits(links::TStopBits::SB2);
  // The log still holds the close alone; an "apply" after it would mean the stop bits went to a
  // port that is no longer open.
  EXPECT_EQ(port->Calls(), Strings{"close"});

  port->ClearCalls();
  comm->SetPortOpen(true);
  // COM2 maps to /dev/ttyS1, one below its number, just as COM3 maps to /dev/ttyS2 in the opening
  // test.
  EXPECT_EQ(port->Calls().front(), "open /dev/ttyS1");
  EXPECT_EQ(port->Applied().back().stopBits, links::TStopBits::SB2);
}

// With RTS/CTS handshaking neither the opening nor SetRTSStatus may touch the RTS line. Once the
// handshake is off, the same setter drives the line again.
TEST_F(TCommPort, RtsIsLeftToTheDriverUnderRtsCtsHandshake) {
  comm->SetHwHandShaking(links::THwHandShaking::hhRTSCTS);
  comm->SetPortOpen(true);
  comm->SetRTSStatus(true);
  // rfind with position 0 can match only at the start of the text, so npos means that the call
  // does not begin with "RTS".
  for (const auto& call : port->Calls()) EXPECT_EQ(call.rfind("RTS", 0), std::string::npos) << call;

  comm->SetHwHandShaking(links::THwHandShaking::hhNone);
  // Drops the calls made so far, including those from the handshake change, so only the two line
  // changes remain to compare.
  port->ClearCalls();
  comm->SetRTSStatus(false);
  comm->SetDTRStatus(false);
  EXPECT_EQ(port->Calls(), (Strings{"RTS off", "DTR off"}));
}

TEST_F(TCommPort, ClosedPortRefusesWritesAndReturnsPreviousInput) {
  OpenPort();
  port->Arrive("AB");
  // This read fills the kept input that the reads after closing must return.
  ASSERT_EQ(comm->ReadInputByte(), Bytes("AB"));
  comm->SetPortOpen(false);

  EXPECT_FALSE(comm->OutputByte(Bytes("x")));
  EXPECT_FALSE(comm->OutputString("y"));
  EXPECT_EQ(comm->ReadInputByte(), Bytes("AB"));  // survives closing
  EXPECT_EQ(comm->Input(), "AB");
  EXPECT_EQ(comm->ReadInDataCount(), 0);
  // The five calls on the closed port must leave four messages in total, so a message added to or
  // dropped from one of them fails here.
  EXPECT_EQ(messages.Texts(), Strings(4, links::kMsgPortNotOpen));
  EXPECT_EQ(port->Written(), "");
}

// An empty read repeats the last bytes and shows no message, so a caller cannot tell old data from
// new by the result alone. New bytes replace the kept ones: after "C" arrives the result is "C",
// not "ABC".
TEST_F(TCommPort, ReadWithNothingNewReturnsThePreviousBytes) {
  OpenPort();
  port->Arrive("AB");
  EXPECT_EQ(comm->ReadInputByte(), Bytes("AB"));
  EXPECT_EQ(comm->ReadInputByte(), Bytes("AB"));
  port->Arrive("C");
  EXPECT_EQ(comm->Input(), "C");
  EXPECT_TRUE(messages.Texts().empty());
}

// The limit is inclusive: exactly kReceiveBufferSize bytes are read whole, and one more throws
// away everything that waits. The read that discards returns the previous input, "AB", just as a
// read with nothing new does.
TEST_F(TCommPort, MoreThanOneBufferWaitingIsDiscarded) {
  OpenPort();
  port->Arrive("AB");
  ASSERT_EQ(comm->Input(), "AB");

  port->Arrive(std::string(TComm::kReceiveBufferSize + 1, 'x'));
  EXPECT_EQ(comm->Input(), "AB");
  EXPECT_EQ(port->Calls(), Strings{"purge input"});
  EXPECT_EQ(port->Waiting(), 0u);

  port->Arrive(std::string(TComm::kReceiveBufferSize, 'y'));
  EXPECT_EQ(comm->Input(), std::string(TComm::kReceiveBufferSize, 'y'));
}

// With a limit of 2, "ABCDE" is read as "AB" and "CD", and the one byte left stays in the port for
// a later read.
TEST_F(TCommPort, InputLenLimitsEachRead) {
  OpenPort();
  comm->SetInputLen(2);
  port->Arrive("ABCDE");
  EXPECT_EQ(comm->Input(), "AB");
  EXPECT_EQ(comm->Input(), "CD");
  EXPECT_EQ(comm->ReadInDataCount(), 1);
}

TEST_F(TCommPort, OutputByteWritesInOrderAndStopsAtTheFirstByteNotTaken) {
  OpenPort();
  // An empty frame counts as sent, and nothing reaches the port.
  EXPECT_TRUE(comm->OutputByte({}));
  EXPECT_EQ(port->Written(), "");

  EXPECT_TRUE(comm->OutputByte(Bytes("ABC")));
  EXPECT_EQ(port->Written(), "ABC");

  // The line stalls after one more byte: the rest of the frame is not sent
  // later on its own, and the caller learns it.
  port->writeRoom = 1;
  // With room for one byte X is taken and Y is not, so Z must not be tried either. Written() also
  // holds the earlier frame, hence "ABCX".
  EXPECT_FALSE(comm->OutputByte(Bytes("XYZ")));
  EXPECT_EQ(port->Written(), "ABCX");
  // The room is used up, so this fails too. A stalled line is told by the return value alone,
  // without a message, unlike a write to a closed port.
  EXPECT_FALSE(comm->OutputString("more"));
  EXPECT_TRUE(messages.Texts().empty());
}

// Only a count of zero acts: it purges what waits. Setting 3 makes no call on the port and leaves
// the four bytes there.
TEST_F(TCommPort, ZeroInDataCountDiscardsInput) {
  OpenPort();
  port->Arrive("junk");
  comm->SetInDataCount(3);
  EXPECT_TRUE(port->Calls().empty());
  comm->SetInDataCount(0);
  EXPECT_EQ(port->Calls(), Strings{"purge input"});
  EXPECT_EQ(comm->ReadInDataCount(), 0);
}

}  // namespace
