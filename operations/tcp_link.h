#pragma once

#include <chrono>

#include "protocol/command_codec.h"
#include "operations/operation_state.h"

namespace operations {

// The pause after every frame sent on the TCP link (the printer is given the
// time to answer; nothing waits for an answer).
inline constexpr std::chrono::milliseconds kReplyTimeout{200};

// Sends the whole frame on the TCP client, then pauses `pause`. True when
// every byte went out.
bool SendPaced(OperationState& state, const protocol::Frame& frame, std::chrono::milliseconds pause = kReplyTimeout);

// Reads the IP address control into TcpHostText ("%u.%u.%u.%u"); without the
// control the text stays as it was.
void BuildTcpHostText(OperationState& state);

// The read's part before the worker connects: address the client to
// TcpHostText and the port box. A connection stays open only when it goes to
// that address and port.
void AddressTcpLink(OperationState& state);

// The connect of the writes and test prints: unless the client is connected,
// address it to TcpHostText and the port box and connect. True when connected.
bool ConnectTcpLink(OperationState& state);

}  // namespace operations
