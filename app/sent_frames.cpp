#include "app/sent_frames.h"

#include "protocol/frame_names.h"

namespace app {

void SentFrames::Add(const protocol::Frame& frame, bool sent) {
  std::lock_guard lock(mutex_);
  entries_.push_back({protocol::FrameName(frame), sent});
}

std::string SentFrames::Report() const {
  std::lock_guard lock(mutex_);
  if (entries_.empty()) return {};  // nothing was tried: the reason says why
  std::string sent;
  std::string failed;
  // Unlocked when an unlock went out and no lock after it.
  bool unlocked = false;
  for (const Entry& entry : entries_) {
    std::string& list = entry.sent ? sent : failed;
    list += (list.empty() ? "" : ", ") + entry.name;
    if (entry.sent && entry.name == "unlock") unlocked = true;
    if (entry.sent && entry.name == "lock") unlocked = false;
  }
  std::string report = sent.empty() ? std::string("Nothing reached the printer") : sent + " sent";
  if (!failed.empty()) report += "; " + failed + " not sent";
  if (unlocked) report += "; the printer may still be unlocked: write again or switch it off and on";
  return report + ".";
}

}  // namespace app
