#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "links/ipv4_text.h"

namespace cli {

// One printer on the network.
struct Target {
  std::uint32_t address = 0;
  std::uint16_t port = 9100;
  bool operator==(const Target&) const = default;
};

// "A.B.C.D" (the printer listens on `defaultPort`) or "A.B.C.D:PORT".
std::optional<Target> ParseTarget(std::string_view text, std::uint16_t defaultPort);

// Keeps the first of each printer named more than once, in order: a
// printer is handled once. Linear, for hosts files of a whole network.
void DropRepeats(std::vector<Target>& targets);

// A hosts file: one printer per line as ParseTarget takes it; blanks around
// it, '#' comments and blank lines are allowed. Throws std::invalid_argument
// naming the file (`name`) and the line number of the first line that is not one.
std::vector<Target> ParseHostsText(std::string_view text, std::uint16_t defaultPort, const std::string& name);
// Reads and parses the file; a file that cannot be read is a std::invalid_argument too.
std::vector<Target> ReadHostsFile(const std::filesystem::path& file, std::uint16_t defaultPort);

// The scan's ranges, as the links parse them.
using links::Ipv4Range;
using links::kWidestScanPrefix;
using links::ParseRange;

// An IPv4 network "A.B.C.D/NN" (NN 0 to 32; "A.B.C.D" alone is /32).
struct Ipv4Network {
  std::uint32_t address = 0;
  int prefix = 32;
  bool Contains(std::uint32_t other) const;
};
std::optional<Ipv4Network> ParseNetwork(std::string_view text);

}  // namespace cli
