/*
 * Turns the command line into a SimOptions and a SimOptions into the printer's starting state.
 * ParseSimOptions goes through the arguments once, left to right, and reports bad input by
 * throwing std::invalid_argument with a text for the user. Options that replace a printer value
 * are not applied while parsing: they are kept as pairs of a PrinterState member and a text, and
 * InitialState writes them over the model's defaults. That is why --model may stand before or
 * after them.
 */
#include "sim/sim_options.h"

#include <algorithm>
#include <arpa/inet.h>
#include <iterator>
#include <stdexcept>

namespace sim {
namespace {

// SimUsage() spells out this port, the host below and the default model name as plain text, so a
// change here needs the same change there.
constexpr std::uint16_t kDefaultPort = 9100;
const char* const kDefaultHost = "127.0.0.1";
// ParseMilliseconds takes at most five digits, which is just enough for this limit. A limit of six
// digits would need that length check raised too.
constexpr unsigned long kMaxFaultMilliseconds = 60000;

SimOptions::Endpoint ParseEndpoint(const std::string& text) {
  const auto colon = text.rfind(':');
  const std::string host = colon == std::string::npos ? text : text.substr(0, colon);
  const std::string port = colon == std::string::npos ? "" : text.substr(colon + 1);
  in_addr address{};
  if (::inet_pton(AF_INET, host.c_str(), &address) != 1) {
    throw std::invalid_argument("--tcp wants HOST:PORT with a dotted IPv4 address, got \"" + text + "\"");
  }
  // The order of the tests matters: std::stoul is reached only with one to five digits, so it
  // cannot throw an exception of its own or accept a sign or leading blanks. "70000" passes the
  // first three tests and fails the range; "00080" is taken as 80.
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
      std::stoul(port) > 65535) {
    throw std::invalid_argument("--tcp wants a port from 0 to 65535, got \"" + text + "\"");
  }
  return {host, static_cast<std::uint16_t>(std::stoul(port))};
}

// Milliseconds for a fault: 0 to a minute.
std::chrono::milliseconds ParseMilliseconds(const std::string& option, const std::string& text) {
  // The same guard as for a port: length and digits come first, so std::stoul sees only what it
  // can convert. "60000" is accepted, "60001" fails the limit, and "-1" and "1.5" fail the digit
  // test.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos ||
      std::stoul(text) > kMaxFaultMilliseconds) {
    throw std::invalid_argument(option + " wants milliseconds from 0 to " + std::to_string(kMaxFaultMilliseconds) +
                                ", got \"" + text + "\"");
  }
  return std::chrono::milliseconds(std::stoul(text));
}

// The information values a printer can be given, sent as typed: letters
// where digits belong are a fault a test may want.
struct ValueOption {
  const char* name;
  // A pointer to member lets the table name a field before any PrinterState exists. A further text
  // value needs a row here and a mention in SimUsage().
  std::string PrinterState::*value;
};
constexpr ValueOption kValueOptions[] = {
    {"--serial-number", &PrinterState::serialNumber},
    {"--hours-powered", &PrinterState::hoursPowered},
    {"--lines-printed", &PrinterState::linesPrinted},
    {"--cut-paper-count", &PrinterState::cutPaperCount},
    {"--failed-paper-cuts", &PrinterState::failedPaperCut},
};

}  // namespace

SimOptions ParseSimOptions(std::span<const std::string> args) {
  SimOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument and moves `i` onto it, so the loop's own ++i then steps past it. It
    // must run once per option. The argument is taken whatever it looks like: "--model --pty"
    // gives a model named "--pty".
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(arg + " wants a value");
      return args[++i];
    };
    if (arg == "--model") {
      options.model = value();
      if (options.model.empty()) throw std::invalid_argument("--model wants a name");
    } else if (arg == "--tcp") {
      options.tcp = ParseEndpoint(value());
    } else if (arg == "--pty") {
      options.pty = true;
    } else if (arg == "--usb") {
      options.usbFolder = value();
      // The folder's path goes into the options printed for swutil-cli.
      const bool control = std::any_of(options.usbFolder->begin(), options.usbFolder->end(), [](unsigned char c) {
        // The parameter is an unsigned char because a plain char may be signed: the bytes of a
        // UTF-8 name above 0x7F would then be negative and count as control characters.
        return c < 0x20 || c == 0x7F;
      });
      if (options.usbFolder->empty() || control) {
        throw std::invalid_argument("--usb wants a folder, without control characters in its name");
      }
    } else if (arg == "--ignore-bank-writes") {
      options.ignoreBankWrites = true;
    } else if (arg == "--reply-delay") {
      // `arg` is a reference bound to the option itself, so it still names the option after
      // value() has moved `i`, whichever of the two function arguments is evaluated first.
      options.replyDelay = ParseMilliseconds(arg, value());
    } else if (arg == "--repeat-replies") {
      options.repeatRepliesAfter = ParseMilliseconds(arg, value());
    } else if (arg == "--trailing-reply") {
      // An empty TEXT still sets the optional, which keeps it distinct from the option not being
      // given.
      options.trailingReply = value();
    } else if (const auto* given = std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                                                [&](const ValueOption& o) { return arg == o.name; });
               given != std::end(kValueOptions)) {
      const std::string& text = value();
      // A reply ends at its first NUL.
      if (text.find('\0') != std::string::npos) throw std::invalid_argument(arg + " wants a text without NUL");
      // A repeated option adds a second pair instead of replacing the first; InitialState settles
      // which one counts.
      options.values.emplace_back(given->value, text);
    } else if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so a bad option later on the line still throws.
      options.help = true;
    } else {
      throw std::invalid_argument("unknown option " + arg);
    }
  }
  // The default endpoint is filled in only after the loop, when it is known that no transport was
  // named. With --pty alone, `tcp` stays empty.
  if (!options.tcp && !options.pty && !options.usbFolder) options.tcp = SimOptions::Endpoint{kDefaultHost, kDefaultPort};
  return options;
}

PrinterState InitialState(const SimOptions& options) {
  PrinterState state = DefaultPrinterState(options.model);
  // Runs in command-line order, so the last text given for a member is the one that stays.
  for (const auto& [member, text] : options.values) state.*member = text;
  return state;
}

std::string SimUsage() {
  return "usage: printer-sim [--model NAME] [--tcp HOST:PORT] [--pty] [--usb DIR] [--ignore-bank-writes]\n"
         "                   [--reply-delay MS] [--repeat-replies MS] [--trailing-reply TEXT]\n"
         "                   [--serial-number TEXT] [--hours-powered TEXT] [--lines-printed TEXT]\n"
         "                   [--cut-paper-count TEXT] [--failed-paper-cuts TEXT]\n"
         "  --model NAME     the model name the printer reports (default KR-5400)\n"
         "  --tcp HOST:PORT  listen on this IPv4 address and port (default 127.0.0.1:9100\n"
         "                   when no --pty or --usb is given); port 0 picks a free one.\n"
         "                   The first line of output is HOST:PORT.\n"
         "  --pty            serve a pseudo-terminal as a serial printer; prints its path\n"
         "  --usb DIR        serve a USB printer on a fake sysfs tree made inside DIR;\n"
         "                   prints the swutil-cli read USB options that find it\n"
         "  --ignore-bank-writes  take bank writes but keep the old bank values\n"
         "  --reply-delay MS      send every reply MS milliseconds late\n"
         "  --repeat-replies MS   send every reply once more, MS milliseconds later\n"
         "  --trailing-reply TEXT after every reply, send '_', TEXT and 0x00 unasked\n"
         "  --serial-number TEXT, --hours-powered TEXT, --lines-printed TEXT,\n"
         "  --cut-paper-count TEXT, --failed-paper-cuts TEXT\n"
         "                        report TEXT for that value instead of the model's default\n"
         "The addresses come first, one line each, in the order above. Then every frame\n"
         "received (hex and meaning) and every printed page; output that is not read\n"
         "fast enough is dropped. Stops on Ctrl-C or SIGTERM.\n";
}

}  // namespace sim
