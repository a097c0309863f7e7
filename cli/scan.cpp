#include "cli/scan.h"

#include <atomic>
#include <optional>
#include <thread>

#include "catalog/caption_display.h"
#include "catalog/model_catalog.h"
#include "catalog/terminal_text.h"
#include "json_doc/json_layout.h"
#include "links/tcp_client.h"
#include "links/tcp_probe.h"
#include "protocol/command_codec.h"
#include "operations/reply_wait.h"
#include "protocol/replies.h"

namespace cli {

namespace {

// As much of a reply as the read takes for the model name.
constexpr std::size_t kReplyMax = 64;

std::optional<FoundPrinter> Probe(std::uint32_t address, const ScanOptions& options) {
  const protocol::Frame query = protocol::MakeIdQuery(protocol::kIdModelName, protocol::LinkKind::Tcp);
  links::ProbeTiming timing;
  if (options.quick) timing.replyEnded = [](std::span<const std::uint8_t> bytes) { return protocol::ReplyEnded(bytes); };
  const auto reply = links::ProbeOnce(address, options.tcpPort, query, kReplyMax, timing, links::Pacing(options.paceScale));
  if (reply.empty() || reply[0] != protocol::kReplyHeader) return std::nullopt;
  FoundPrinter printer{address, protocol::ReplyText(reply), "unknown"};
  if (const auto model = catalog::RecognizeModel(printer.modelName)) {
    if (const catalog::ModelInfo* info = catalog::FindModel(model->kind)) printer.kind = info->enumerator;
  }
  return printer;
}

}  // namespace

std::vector<FoundPrinter> ScanAddresses(const ScanOptions& options) {
  std::vector<std::optional<FoundPrinter>> found(options.addresses.size());
  std::atomic<std::size_t> next{0};
  {
    std::vector<std::jthread> workers;
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(options.jobs), options.addresses.size());
    for (std::size_t w = 0; w < count; ++w) {
      workers.emplace_back([&] {
        for (std::size_t i = next++; i < options.addresses.size(); i = next++) {
          found[i] = Probe(options.addresses[i], options);
        }
      });
    }
  }
  std::vector<FoundPrinter> printers;
  for (auto& printer : found) {
    if (printer) printers.push_back(std::move(*printer));
  }
  return printers;
}

int RunScan(const ScanOptions& options, std::ostream& out) {
  for (const FoundPrinter& printer : ScanAddresses(options)) {
    const std::string name = catalog::Latin1Text(printer.modelName);
    if (options.json) {
      const json_doc::Json line{
          {"host", links::TcpHostText(printer.address)}, {"port", options.tcpPort}, {"modelName", name}, {"kind", printer.kind}};
      out << json_doc::LayOut(line, {}, false);
    } else {
      out << links::TcpHostText(printer.address) << '\t' << catalog::TerminalSafe(name) << '\t' << printer.kind << '\n';
    }
  }
  out.flush();
  return 0;
}

}  // namespace cli
