#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "protocol/command_codec.h"

namespace app {

// The frames a write tried to send, and whether each went out, as the
// links report them (on the UI thread or a worker).
class SentFrames {
 public:
  void Add(const protocol::Frame& frame, bool sent);
  // For the failure box: "unlock, code page 17 sent; SW1 = 72 not sent; the
  // printer may still be unlocked: write again or switch it off and on".
  // Empty when no frame was tried (the connection was refused).
  std::string Report() const;

 private:
  struct Entry {
    std::string name;
    bool sent;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace app
