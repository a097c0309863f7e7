#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "json_doc/json_layout.h"
#include "settings/settings_diff.h"
#include "settings/settings_file.h"

namespace cli {

// How a printer as read compares with a settings file, as restore --dry-run
// compares them: the file's nulls leave a value as the printer has it.
struct SettingsComparison {
  enum class Result { Matches, Differs, OtherModel };
  Result result = Result::Matches;
  // Differs: one line each as restore --dry-run prints them, and the same as
  // JSON (cli::DifferencesJson); empty when it matches or is another model.
  std::vector<std::string> lines;
  json_doc::Json differences = json_doc::Json::array();
  // OtherModel: OtherModelText.
  std::string otherModel;
  // The file gives SW6 and the printer's model has no sixth bank: the value
  // was left out of the comparison, as a restore leaves it out of the write.
  bool bank6Ignored = false;
};

SettingsComparison CompareWithFile(const settings::PrinterSettings& printer, bool printerHasBank6,
                                   settings::PrinterSettings file, const std::filesystem::path& path);

// "FILE is for "KR-4500" (model kind 2 MODEL_KR4500), the printer is "KR-5400" (...)".
std::string OtherModelText(const std::filesystem::path& path, const settings::PrinterSettings& file,
                           const settings::PrinterSettings& printer);

// "note: FILE gives SW6, which this model does not have; it is ignored".
std::string Bank6IgnoredNote(const std::filesystem::path& path);

}  // namespace cli
