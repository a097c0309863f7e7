#include "cli/settings_comparison.h"

#include "catalog/model_catalog.h"
#include "cli/differences_json.h"
#include "settings/difference_lines.h"
#include "cli/settings_shown.h"

namespace cli {

namespace {

constexpr std::size_t kSixthBank = 5;

std::string ModelKindText(const settings::PrinterSettings& settings) {
  const catalog::ModelInfo* model = catalog::FindModel(static_cast<catalog::ModelKind>(settings.modelKind));
  return "\"" + settings.model + "\" (model kind " + std::to_string(settings.modelKind) +
         (model ? " " + std::string(model->enumerator) : std::string()) + ")";
}

}  // namespace

SettingsComparison CompareWithFile(const settings::PrinterSettings& printer, bool printerHasBank6,
                                   settings::PrinterSettings file, const std::filesystem::path& path) {
  SettingsComparison comparison;
  if (file.modelKind != printer.modelKind) {
    comparison.result = SettingsComparison::Result::OtherModel;
    comparison.otherModel = OtherModelText(path, file, printer);
    return comparison;
  }
  if (file.banks[kSixthBank] && !printerHasBank6) {
    comparison.bank6Ignored = true;
    file.banks[kSixthBank].reset();
  }
  const settings::Differences differences = settings::Compare(printer, file);
  if (differences.empty()) return comparison;
  comparison.result = SettingsComparison::Result::Differs;
  const auto labels = LabelsFor(static_cast<catalog::ModelKind>(printer.modelKind), settings::BanksAfter(printer, file));
  comparison.lines = settings::DifferenceLines(differences, labels, file);
  comparison.differences = DifferencesJson(differences, labels, file);
  return comparison;
}

std::string OtherModelText(const std::filesystem::path& path, const settings::PrinterSettings& file,
                           const settings::PrinterSettings& printer) {
  return path.string() + " is for " + ModelKindText(file) + ", the printer is " + ModelKindText(printer);
}

std::string Bank6IgnoredNote(const std::filesystem::path& path) {
  return "note: " + path.string() + " gives SW6, which this model does not have; it is ignored";
}

}  // namespace cli
