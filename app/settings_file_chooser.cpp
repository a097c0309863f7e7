#include "app/settings_file_chooser.h"

#include <QFileDialog>

namespace app {

namespace {

std::optional<std::filesystem::path> Choose(QWidget* parent, const QString& caption, QFileDialog::AcceptMode mode,
                                            const QString& suggestedName = {}) {
  QFileDialog dialog(parent, caption);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters({QStringLiteral("Settings files (*.json)"), QStringLiteral("All files (*)")});
  dialog.setDefaultSuffix(QStringLiteral("json"));
  if (!suggestedName.isEmpty()) dialog.selectFile(suggestedName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

}  // namespace

std::optional<std::filesystem::path> DialogSettingsFileChooser::SavePath(QWidget* parent,
                                                                         const std::string& suggestedName) {
  return Choose(parent, QStringLiteral("Save Settings"), QFileDialog::AcceptSave,
                QString::fromStdString(suggestedName));
}

std::optional<std::filesystem::path> DialogSettingsFileChooser::LoadPath(QWidget* parent) {
  return Choose(parent, QStringLiteral("Load Settings"), QFileDialog::AcceptOpen);
}

}  // namespace app
