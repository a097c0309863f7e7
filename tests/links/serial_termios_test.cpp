// The termios and ioctl translations of the Linux serial port.
#include "links/serial_termios.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

namespace {

using links::SerialLineSettings;
using links::TermiosFor;

// A line as a login terminal leaves it: cooked, echoing, 7E2 with handshake.
termios CookedLine() {
  // Most flags here are the opposite of what the port needs, so a bit that TermiosFor forgets to
  // clear or set shows up in the tests.
  termios t{};
  t.c_iflag = ICRNL | IXON | IXANY | INPCK | PARMRK | ISTRIP | BRKINT;
  t.c_oflag = OPOST | ONLCR;
  t.c_lflag = ECHO | ECHOE | ICANON | ISIG | IEXTEN;
  t.c_cflag = CS7 | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 5;
  // Comes after c_cflag is assigned, because Linux keeps the speed in bits of that field and a
  // later assignment would wipe it.
  cfsetspeed(&t, B1200);
  return t;
}

// Translates settings on top of the cooked line. If they are refused, the failure is recorded and
// a zeroed termios is returned, so the caller's checks go on without reading an empty optional.
termios For(const SerialLineSettings& settings) {
  const auto t = TermiosFor(CookedLine(), settings);
  EXPECT_TRUE(t.has_value());
  return t.value_or(termios{});
}

TEST(SerialTermios, BytesPassRawWhateverTheLineHadBefore) {
  // Default settings stand for 9600 baud, 8 data bits, no parity and one stop bit, as the checks
  // below show.
  const termios t = For(SerialLineSettings{});

  EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF | IXANY | INPCK | PARMRK | ISTRIP | BRKINT), 0u);
  EXPECT_EQ(t.c_iflag & (IGNBRK | IGNPAR), IGNBRK | IGNPAR);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_lflag & (ECHO | ECHOE | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS | CLOCAL | CREAD), CS8 | CLOCAL | CREAD);
  EXPECT_EQ(t.c_cflag & HUPCL, static_cast<tcflag_t>(HUPCL));  // left as it was
  EXPECT_EQ(t.c_cc[VMIN], 0);
  EXPECT_EQ(t.c_cc[VTIME], 0);
  EXPECT_EQ(cfgetospeed(&t), B9600);
  EXPECT_EQ(cfgetispeed(&t), B9600);
}

TEST(SerialTermios, ParityIsSentWithInputCheckingOff) {
  struct Case {
    links::TParity parity;
    tcflag_t flags;
  };
  for (const Case& c : {Case{links::TParity::None, 0}, Case{links::TParity::Odd, PARENB | PARODD},
                        Case{links::TParity::Even, PARENB}, Case{links::TParity::Mark, PARENB | PARODD | CMSPAR},
                        Case{links::TParity::Space, PARENB | CMSPAR}}) {
    SCOPED_TRACE(static_cast<int>(c.parity));
    SerialLineSettings s;
    s.parity = c.parity;
    const termios t = For(s);
    // The cooked line starts with PARENB and PARODD set, so None must clear both and Even must
    // clear PARODD. CMSPAR makes the parity bit constant: mark with PARODD, space without it.
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.flags);
    EXPECT_EQ(t.c_iflag & (INPCK | PARMRK), 0u);
    EXPECT_NE(t.c_iflag & IGNPAR, 0u);
  }
}

TEST(SerialTermios, DataBitsAndStopBits) {
  struct Case {
    links::TDataBits dataBits;
    links::TStopBits stopBits;
    tcflag_t flags;
  };
  // 1.5 stop bits: CSTOPB, which the UART sends as 1.5 with 5 data bits.
  for (const Case& c : {Case{links::TDataBits::DB5, links::TStopBits::SB1_5, CS5 | CSTOPB},
                        Case{links::TDataBits::DB6, links::TStopBits::SB1, CS6},
                        Case{links::TDataBits::DB7, links::TStopBits::SB2, CS7 | CSTOPB},
                        Case{links::TDataBits::DB8, links::TStopBits::SB1, CS8}}) {
    SCOPED_TRACE(static_cast<int>(c.dataBits));
    SerialLineSettings s;
    s.dataBits = c.dataBits;
    s.stopBits = c.stopBits;
    // The old size has to be cleared before the new one is set. With the usual Linux values, CS6
    // (0x10) combined with a leftover CS7 (0x20) would read as CS8 (0x30).
    EXPECT_EQ(For(s).c_cflag & (CSIZE | CSTOPB), c.flags);
  }
}

TEST(SerialTermios, FlowControl) {
  SerialLineSettings s;
  s.swHandShaking = links::TSwHandShaking::shXonXoff;
  // The cooked line has IXANY set; it must go, or any received byte would restart stopped output
  // instead of XON alone.
  EXPECT_EQ(For(s).c_iflag & (IXON | IXOFF | IXANY), IXON | IXOFF);
  EXPECT_EQ(For(s).c_cflag & CRTSCTS, 0u);

  // Software handshaking is switched off again so that the next checks see hardware handshaking by
  // itself.
  s.swHandShaking = links::TSwHandShaking::shNone;
  s.hwHandShaking = links::THwHandShaking::hhRTSCTS;
  EXPECT_EQ(For(s).c_iflag & (IXON | IXOFF), 0u);
  EXPECT_EQ(For(s).c_cflag & CRTSCTS, static_cast<tcflag_t>(CRTSCTS));

  EXPECT_EQ(links::RtsLevelFor(links::THwHandShaking::hhNone), false);
  EXPECT_EQ(links::RtsLevelFor(links::THwHandShaking::hhNoneRTSON), true);
  // No fixed level is given here, since with CRTSCTS the driver moves RTS itself.
  EXPECT_EQ(links::RtsLevelFor(links::THwHandShaking::hhRTSCTS), std::nullopt);
}

TEST(SerialTermios, OnlyStandardRatesAreAccepted) {
  for (const auto& [rate, speed] : {std::pair{9600, B9600}, std::pair{19200, B19200}, std::pair{38400, B38400},
                                    std::pair{115200, B115200}, std::pair{4000000, B4000000}}) {
    // The B constants are codes on Linux and generally differ from the rate they name, so the
    // number cannot be passed through as it is.
    EXPECT_EQ(links::StandardSpeed(rate), speed) << rate;
  }
  // Zero needs refusing as much as the odd rates: B0 exists, but it asks the line to hang up.
  for (const int rate : {0, -9600, 100, 12345}) {
    SerialLineSettings s;
    s.baudRate = rate;
    EXPECT_FALSE(TermiosFor(CookedLine(), s).has_value()) << rate;
  }
}

TEST(SerialTermios, LineErrorsAreTheCountersThatGrew) {
  // The counters start above zero, so code that looked at totals instead of growth would report
  // errors for two equal snapshots.
  const serial_icounter_struct before{.cts = 1, .dsr = 1, .rng = 1, .dcd = 1, .rx = 10, .tx = 10, .frame = 3,
                                      .overrun = 3, .parity = 3, .brk = 3, .buf_overrun = 3, .reserved = {}};
  EXPECT_EQ(links::LineErrorsBetween(before, before), 0u);

  struct Case {
    // A member pointer lets one loop body raise a different counter in each case.
    int serial_icounter_struct::*counter;
    std::uint32_t flag;
  };
  for (const Case& c : {Case{&serial_icounter_struct::buf_overrun, 0x0001}, Case{&serial_icounter_struct::overrun, 0x0002},
                        Case{&serial_icounter_struct::parity, 0x0004}, Case{&serial_icounter_struct::frame, 0x0008},
                        Case{&serial_icounter_struct::brk, 0x0010}}) {
    serial_icounter_struct after = before;
    // Growing by 2 still gives a single flag: the result says which errors occurred, not how many.
    after.*c.counter += 2;
    after.rx += 50;  // traffic alone is no error
    after.cts += 1;
    EXPECT_EQ(links::LineErrorsBetween(before, after), c.flag);
  }
}

TEST(SerialTermios, ModemLinesMapToEventBits) {
  // The carrier and ring bits checked below make 0x120, so DSR and CTS together account for the
  // remaining 0x18.
  EXPECT_EQ(links::ModemBitsFor(TIOCM_CAR | TIOCM_DSR | TIOCM_CTS | TIOCM_RNG), 0x138u);
  EXPECT_EQ(links::ModemBitsFor(TIOCM_CAR), 0x20u);
  EXPECT_EQ(links::ModemBitsFor(TIOCM_RNG), 0x100u);
  EXPECT_EQ(links::ModemBitsFor(TIOCM_DTR | TIOCM_RTS), 0u);  // our own outputs are no events
}

}  // namespace
