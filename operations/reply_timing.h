#pragma once

#include <chrono>
#include <cstddef>

namespace operations {

// How each link waits for a printer's reply and how much it takes at a time,
// shared by the reads and by the model check before a write. (The TCP pause
// is kReplyTimeout, beside the TCP sends.)
inline constexpr std::chrono::milliseconds kSerialReplyPause{200};
inline constexpr std::chrono::milliseconds kDeviceReadPause{250};
inline constexpr int kDeviceReadsPerRequest = 3;
inline constexpr std::chrono::milliseconds kTcpReadinessLimit{50};
inline constexpr std::size_t kTcpReceiveMax = 64;
// Far more than any late reply leaves behind; a peer that never stops
// sending cannot hold a read in one take.
inline constexpr int kTakeReadsMax = 64;
// The most one take of what is waiting gets: the TCP receive's size (a
// device read takes no more than its own limit of as many bytes).
inline constexpr std::size_t kTakeChunk = kTcpReceiveMax;

}  // namespace operations
