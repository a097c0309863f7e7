// The model name asked right before a write's unlock, over the link the
// write is about to use: between the read and the write another printer may
// have taken the address or the line. Asked twice, each window holding
// exactly the name and nothing else: a name that was an earlier answer
// come late leaves this query's own to arrive in the second window.
#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/terminal_text.h"
#include "operations/device_printer_link.h"
#include "operations/reply_ledger.h"
#include "operations/reply_timing.h"
#include "operations/serial_printer_link.h"
#include "operations/tcp_link.h"
#include "operations/tcp_printer_link.h"
#include "operations/write_flows.h"

namespace operations {

namespace {

using namespace std::chrono_literals;

constexpr int kNameChecks = 2;

// The device-handle read shows the name with a blank after it.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// What one check's window held, for the failure reason.
std::string WhatCame(Settled settled, const ReplyLedger& ledger) {
  if (settled == Settled::Unattributed) return ledger.Why();
  const auto& answers = ledger.Answers();
  if (answers.empty() || answers.front().empty() || answers.front()[0] != protocol::kReplyHeader) return {};
  return "\"" + catalog::TerminalSafe(protocol::ReplyText(answers.front())) + "\"";
}

// Asks the name `kNameChecks` times over `link`: each window is `pause`, or
// up to `reads` reads `pause` apart until an answer begins. Empty when every
// window held exactly `expected`; else what one held instead, or "" for
// nothing.
std::optional<std::string> CheckName(OperationState& state, PrinterLink& link, const protocol::Frame& query,
                                     std::chrono::milliseconds pause, int reads, const std::string& expected) {
  ReplyLedger ledger(
      state.Pacing(), [&](std::vector<std::uint8_t>& into) { return TakeWaiting(link, into); },
      [&](std::chrono::milliseconds limit) { link.AwaitBytes(limit); });
  ledger.Forget();
  for (int check = 0; check < kNameChecks; ++check) {
    ledger.Asked();
    link.Send(query);
    for (int read = 0; read < reads && !ledger.HeaderSeen(); ++read) {
      state.Pacing().Sleep(pause);
      std::vector<std::uint8_t> bytes;
      if (!TakeWaiting(link, bytes)) break;
      ledger.Took(bytes);
    }
    const Settled settled = ledger.Settle(pause);
    const auto& answers = ledger.Answers();
    const bool named = settled == Settled::Clean && !answers.front().empty() &&
                       answers.front()[0] == protocol::kReplyHeader &&
                       WithoutTrailingBlanks(protocol::ReplyText(answers.front())) == expected;
    if (link.Failed() || !named) return WhatCame(settled, ledger);
  }
  return std::nullopt;
}

}  // namespace

bool SameModelBeforeWrite(OperationState& state, protocol::LinkKind kind) {
  if (!state.ModelBeforeWrite) return true;
  const protocol::Frame query = protocol::MakeIdQuery(protocol::kIdModelName, kind);
  const std::string expected(WithoutTrailingBlanks(*state.ModelBeforeWrite));
  std::optional<std::string> other;
  switch (kind) {
    case protocol::LinkKind::Tcp: {
      TcpPrinterLink link(state.TcpClient1, state.LinkErrorFlag);
      other = CheckName(state, link, query, kReplyTimeout, 1, expected);
      break;
    }
    case protocol::LinkKind::Serial: {
      SerialPrinterLink link(state.Comm1, state.LinkErrorFlag);
      other = CheckName(state, link, query, kSerialReplyPause, 1, expected);
      break;
    }
    case protocol::LinkKind::DeviceHandle: {
      DevicePrinterLink link(state.DeviceHandle);
      other = CheckName(state, link, query, kDeviceReadPause, kDeviceReadsPerRequest, expected);
      break;
    }
  }
  if (!other) return true;
  if (other->empty()) {
    state.SetFailureReason("the printer did not tell its model name again before the write (it was \"" + expected +
                           "\" when read); nothing was written");
  } else if (other->front() == '"') {
    state.SetFailureReason("the printer now reports the model name " + *other + ", not \"" + expected +
                           "\" as it did when read; nothing was written");
  } else {
    state.SetFailureReason("the printer's answer to its model name before the write cannot be trusted (" + *other +
                           "); nothing was written");
  }
  return false;
}

}  // namespace operations
