#pragma once

// A /24 where every address but three drops every packet to the printers'
// raw port, as a shop network's unused addresses do: built in a network
// namespace of a child process, which takes the namespace and its firewall
// rule with it when it ends.

#include <string>
#include <vector>

namespace bench {

struct ScanTimes {
  std::string skipped;           // why the scans could not run; empty when they ran
  std::vector<double> seconds;   // one per scan, in the order asked
};

// Runs `cli` scan over that /24 once per entry of `extraArgs` (appended to
// the scan's arguments) in a child process, before this process starts any
// thread. A scan that does not list exactly the three printers counts as
// skipped, with its error.
ScanTimes ScanBehindDrops(const std::string& cli, const std::vector<std::vector<std::string>>& extraArgs);

}  // namespace bench
