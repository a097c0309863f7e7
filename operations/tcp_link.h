#pragma once

#include <chrono>
#include <string>

#include "protocol/command_codec.h"
#include "operations/connection.h"
#include "operations/operation_state.h"
#include "operations/printer_link.h"

namespace operations {

// The pause after every frame sent on the TCP link (the printer is given the
// time to answer; nothing waits for an answer).
inline constexpr std::chrono::milliseconds kReplyTimeout{200};

// Sends the whole frame on the session's TCP client, then pauses `pause`.
// True when every byte went out.
bool SendPaced(OperationState& state, const protocol::Frame& frame, std::chrono::milliseconds pause = kReplyTimeout);

// A Read or Write click's address becomes TcpHostText, the one its
// operation and the later test prints use; without an address control the
// text stays as it was.
void TakeTcpHost(TcpSession& session, const TcpConnection& tcp);

// The read's part before the worker connects: address the client to
// TcpHostText and `tcp`'s port. A connection stays open only when it goes to
// that address and port.
void AddressTcpLink(TcpSession& session, const TcpConnection& tcp);

// The connect of the writes and test prints: unless the client is connected,
// address it to TcpHostText and `port` (the port box's text) and connect.
// True when connected.
bool ConnectTcpLink(TcpSession& session, const std::string& port);

}  // namespace operations
