// switch-catalog: what every software switch means on each printer model, and
// what the window shows for a set of bank values, without a printer.

#include <array>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/terminal_text.h"
#include "switch-catalog/explanation.h"
#include "switch-catalog/output.h"

namespace {

// The exit status for a bad command line, kept apart from 1, which main returns when writing the
// output fails.
constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "usage: switch-catalog [--json] --models\n"
    "       switch-catalog [--json] MODEL [B1 B2 B3 B4 B5 B6]\n"
    "\n"
    "MODEL is a name as the printer reports it (KR-5400) or a USB model list\n"
    "item (KR5400); --models lists them. Without bank values, every switch's\n"
    "meaning in its ON and OFF state. With the six bank values SW1 to SW6\n"
    "(0 to 255; switch SWb-k is bit k-1, a set bit is OFF), each switch's\n"
    "state and label and the Print Density and Thai 1Pass/3Pass boxes as the\n"
    "window shows them after reading those values.\n";

// An argument as it may be quoted in a message: never a raw control character.
std::string Quoted(std::string_view arg) { return "'" + catalog::TerminalSafe(arg) + "'"; }

// Returns the status instead of exiting, so that main can end with `return Fail(...)`. The message
// goes to stderr and leaves stdout to the output proper.
int Fail(const std::string& message) {
  std::cerr << "switch-catalog: " << message << '\n';
  return kUsageError;
}

// A bank value: decimal digits only, 0 to 255.
std::optional<std::uint8_t> ParseBank(std::string_view text) {
  // Three digits at most keep `value` at 999 or below, so the sum cannot overflow. "007" is taken
  // as 7, while "0007" is refused for its length.
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // "255" builds up as 2, 25, 255. "256" gets through the loop as well and is refused by the
    // range test after it.
    value = value * 10 + (c - '0');
  }
  if (value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

}  // namespace

int main(int argc, char** argv) {
  bool json = false;
  bool models = false;
  std::vector<std::string_view> operands;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Help ends the program at once, so arguments after it are not looked at; an unknown option
    // before it fails first.
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--json") {
      json = true;
    } else if (arg == "--models") {
      models = true;
    } else if (arg.starts_with("--")) {
      return Fail("unknown option " + Quoted(arg) + " (see --help)");
    } else {
      // Only arguments beginning with "--" count as options, apart from -h. "-1" lands here and is
      // refused later, as a model or as a bank value.
      operands.push_back(arg);
    }
  }

  // Decided after the loop, so --json works on either side of --models.
  if (models) {
    if (!operands.empty()) return Fail("--models takes no model or values (see --help)");
    json ? switch_catalog::PrintModelsJson(std::cout) : switch_catalog::PrintModelsText(std::cout);
    return 0;
  }
  // One operand is the model alone; seven are the model and its six banks.
  if (operands.size() != 1 && operands.size() != 7) {
    return Fail("give a model, optionally followed by six bank values (see --help)");
  }

  const catalog::ModelInfo* model = switch_catalog::ResolveModel(operands[0]);
  if (model == nullptr) return Fail("unknown model " + Quoted(operands[0]) + " (see --models)");

  std::optional<std::array<std::uint8_t, 6>> banks;
  if (operands.size() == 7) {
    // Creates the array so that the loop can fill it. Operand 0 is the model, so bank index 0
    // reads operand 1 and is called SW1 in messages. With a model alone, `banks` stays empty and
    // Explain gives captions without states.
    banks.emplace();
    for (std::size_t bank = 0; bank < banks->size(); ++bank) {
      const auto value = ParseBank(operands[bank + 1]);
      if (!value) {
        return Fail("bank SW" + std::to_string(bank + 1) + " value " + Quoted(operands[bank + 1]) +
                    " is not a number from 0 to 255");
      }
      (*banks)[bank] = *value;
    }
  }

  const auto explanation = switch_catalog::Explain(*model, banks);
  json ? switch_catalog::PrintJson(std::cout, explanation) : switch_catalog::PrintText(std::cout, explanation);
  // Flushing here brings out a write error, such as a full disk, while the exit status can still
  // report it.
  return std::cout.flush() ? 0 : 1;
}
