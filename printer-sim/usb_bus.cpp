#include "printer-sim/usb_bus.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "catalog/model_catalog.h"
#include "links/usb_printer.h"
#include "links/usb_products.h"

namespace {

struct UsbIdentity {
  std::string_view productId;
  std::string_view listItem;  // the model to choose in swutil-cli read USB --model
};

// The product that the model's printers report, when a model list item
// chooses it. Any other name (one the list has no item for, or an unknown
// one) gets a product that is taken whatever model is chosen; the read then
// recognises the model from its name.
UsbIdentity IdentityOf(const std::string& modelName) {
  const auto recognized = catalog::RecognizeModel(modelName);
  const catalog::ModelInfo* model = recognized ? catalog::FindModel(recognized->kind) : nullptr;
  if (model != nullptr && !model->listItem.empty()) {
    const auto row = std::find_if(links::kUsbProducts.begin(), links::kUsbProducts.end(),
                                  [&](const links::UsbProduct& p) { return p.modelKind == model->kind; });
    if (row != links::kUsbProducts.end()) return {row->productId, model->listItem};
  }
  const auto anyModel = std::find_if(links::kUsbProducts.begin(), links::kUsbProducts.end(),
                                     [](const links::UsbProduct& p) { return p.modelKind == 0; });
  return {anyModel->productId, catalog::ModelListItems()[catalog::kDefaultModelListIndex]};
}

// A path as one shell word: as it is when that is safe, in single quotes otherwise.
std::string ShellWord(const std::string& text) {
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isalnum(c) || std::string_view("/._-+,:=@%").find(static_cast<char>(c)) != std::string_view::npos;
  });
  if (plain) return text;
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

UsbBus::UsbBus(sim::PrinterCore& core, const std::filesystem::path& folder) : line_(core), tree_(std::filesystem::absolute(folder)) {
  const UsbIdentity identity = IdentityOf(core.state().modelName);
  tree_.AddPrinter(links::kUsbVendorId, identity.productId, line_.slavePath());
  cliOptions_ = "--model " + std::string(identity.listItem) + " --sysfs-root " + ShellWord(tree_.sysfsRoot().string()) +
                " --device-folder " + ShellWord(tree_.deviceFolder().string());
  core.Log("USB printer " + std::string(links::kUsbVendorId) + ":" + std::string(identity.productId) + " on " +
           line_.slavePath());
}
