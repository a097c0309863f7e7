#include "cli/scan.h"

#include <algorithm>
#include <optional>

#include "catalog/caption_display.h"
#include "catalog/model_catalog.h"
#include "catalog/terminal_text.h"
#include "json_doc/json_layout.h"
#include "links/tcp_client.h"
#include "links/tcp_probe.h"
#include "protocol/command_codec.h"
#include "protocol/replies.h"

namespace cli {

namespace {

// As much of a reply as the read takes for the model name.
constexpr std::size_t kReplyMax = 64;

std::optional<FoundPrinter> Recognize(std::uint32_t address, const std::vector<std::uint8_t>& reply) {
  if (reply.empty() || reply[0] != protocol::kReplyHeader) return std::nullopt;
  FoundPrinter printer{address, protocol::ReplyText(reply), "unknown"};
  if (const auto model = catalog::RecognizeModel(printer.modelName)) {
    if (const catalog::ModelInfo* info = catalog::FindModel(model->kind)) printer.kind = info->enumerator;
  }
  return printer;
}

}  // namespace

std::vector<FoundPrinter> ScanAddresses(const ScanOptions& options) {
  const protocol::Frame query = protocol::MakeIdQuery(protocol::kIdModelName, protocol::LinkKind::Tcp);
  links::ProbeTiming timing;
  if (options.quick) timing.replyEnded = [](std::span<const std::uint8_t> bytes) { return protocol::ReplyEnded(bytes); };
  const links::ProbeRequest request{options.tcpPort, query, kReplyMax};
  const auto replies = links::ProbeEach(options.addresses, request, timing, links::Pacing(options.paceScale),
                                        static_cast<std::size_t>(std::max(options.jobs, 1)));
  std::vector<FoundPrinter> printers;
  for (std::size_t i = 0; i < replies.size(); ++i) {
    if (auto printer = Recognize(options.addresses[i], replies[i])) printers.push_back(std::move(*printer));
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
