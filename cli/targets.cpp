#include "cli/targets.h"

#include <charconv>
#include <fstream>
#include <stdexcept>
#include <unordered_set>

#include "cli/option_values.h"

namespace cli {

namespace {

constexpr std::size_t kHostsFileLimit = 1 << 20;

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<Target> ParseTarget(std::string_view text, std::uint16_t defaultPort) {
  const std::size_t colon = text.find(':');
  const auto address = Ipv4(text.substr(0, colon));
  if (!address) return std::nullopt;
  if (colon == std::string_view::npos) return Target{*address, defaultPort};
  const auto port = Decimal(text.substr(colon + 1), 5);
  if (!port || *port < 1 || *port > 65535) return std::nullopt;
  return Target{*address, static_cast<std::uint16_t>(*port)};
}

void DropRepeats(std::vector<Target>& targets) {
  std::unordered_set<std::uint64_t> seen;
  seen.reserve(targets.size());
  std::erase_if(targets, [&seen](const Target& target) {
    return !seen.insert(std::uint64_t{target.address} << 16 | target.port).second;
  });
}

std::vector<Target> ParseHostsText(std::string_view text, std::uint16_t defaultPort, const std::string& name) {
  std::vector<Target> targets;
  int lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    line = Trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const auto target = ParseTarget(line, defaultPort);
    if (!target) {
      throw std::invalid_argument(name + ":" + std::to_string(lineNumber) +
                       ": not an IPv4 address A.B.C.D or A.B.C.D:PORT (PORT 1 to 65535)");
    }
    targets.push_back(*target);
  }
  DropRepeats(targets);
  return targets;
}

std::vector<Target> ReadHostsFile(const std::filesystem::path& file, std::uint16_t defaultPort) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::invalid_argument("cannot read the hosts file " + file.string());
  std::string text(kHostsFileLimit + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) throw std::invalid_argument("cannot read the hosts file " + file.string());
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kHostsFileLimit) throw std::invalid_argument("the hosts file " + file.string() + " is larger than 1 MiB");
  return ParseHostsText(text, defaultPort, file.string());
}

bool Ipv4Network::Contains(std::uint32_t other) const {
  if (prefix == 0) return true;
  const std::uint32_t mask = ~std::uint32_t{0} << (32 - prefix);
  return (other & mask) == (address & mask);
}

std::optional<Ipv4Network> ParseNetwork(std::string_view text) {
  const std::size_t slash = text.find('/');
  const std::string_view host = text.substr(0, slash);
  if (host.find(':') != std::string_view::npos) return std::nullopt;
  const auto address = ParseTarget(host, 9100);
  if (!address) return std::nullopt;
  Ipv4Network network{address->address, 32};
  if (slash != std::string_view::npos) {
    const std::string_view digits = text.substr(slash + 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), network.prefix);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || network.prefix < 0 ||
        network.prefix > 32) {
      return std::nullopt;
    }
  }
  return network;
}

}  // namespace cli
