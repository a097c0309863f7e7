#pragma once

#include "operations/operation_state.h"

namespace operations {

// Reads the IP address control into TcpHostText ("%u.%u.%u.%u"); without the
// control the text stays as it was.
void BuildTcpHostText(OperationState& state);

// The read's part before the worker connects: unless the client is
// connected, address it to TcpHostText and the port box.
void AddressTcpLink(OperationState& state);

// The connect of the writes and test prints: unless the client is connected,
// address it to TcpHostText and the port box and connect. True when connected.
bool ConnectTcpLink(OperationState& state);

}  // namespace operations
