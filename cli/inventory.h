#pragma once

// The inventory's read of one printer, shared by `inventory` and `serve`,
// and the golden settings files printers are compared with.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/inventory_record.h"
#include "cli/options.h"
#include "settings/settings_file.h"

namespace cli {

// A settings file printers are compared with, and its path.
struct Golden {
  settings::PrinterSettings settings;
  std::filesystem::path path;
};

// --golden: one file for every printer, or a folder of one file per model,
// named by the model name the printer reports ("KR-5400.json").
struct Goldens {
  std::optional<Golden> every;
  std::map<std::string, Golden> byModel;

  bool Any() const { return every || !byModel.empty(); }
  // The file the printer of `model` is compared with; none for a model the
  // folder has no file of.
  const Golden* For(const std::string& model) const {
    if (every) return &*every;
    const auto found = byModel.find(model);
    return found == byModel.end() ? nullptr : &found->second;
  }
};

// The file, or every *.json file of the folder, --golden names; nothing
// when one is refused (said on standard error).
std::optional<Goldens> LoadGoldens(const std::filesystem::path& path, Terminal& terminal);

// Reads the printer of `options` and makes its record, compared with its
// golden file when `goldens` has one; the failure's reason is the last line
// the read wrote on standard error.
InventoryRecord TakeInventoryRecord(const ReadOptions& options, const Goldens& goldens, Terminal& terminal);

}  // namespace cli
