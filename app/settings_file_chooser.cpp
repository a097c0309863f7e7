#include "app/settings_file_chooser.h"

#include <QFileDialog>
#include <QFileInfo>

namespace app {

namespace {

const QStringList kSettingsFilters{QStringLiteral("Settings files (*.json)"), QStringLiteral("All files (*)")};

}  // namespace

std::optional<std::filesystem::path> DialogSettingsFileChooser::Choose(QWidget* parent, const Request& request) {
  QFileDialog dialog(parent, request.caption);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(request.filters);
  dialog.setDefaultSuffix(request.suffix);
  if (!lastFolder_.isEmpty()) dialog.setDirectory(lastFolder_);
  if (!request.suggestedName.isEmpty()) dialog.selectFile(request.suggestedName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString chosen = dialog.selectedFiles().front();
  lastFolder_ = QFileInfo(chosen).absolutePath();
  return std::filesystem::path(chosen.toStdString());
}

std::optional<std::filesystem::path> DialogSettingsFileChooser::SavePath(QWidget* parent,
                                                                         const std::string& suggestedName) {
  return Choose(parent, {QStringLiteral("Save Settings"), true, QString::fromStdString(suggestedName),
                         kSettingsFilters, QStringLiteral("json")});
}

std::optional<std::filesystem::path> DialogSettingsFileChooser::LoadPath(QWidget* parent) {
  return Choose(parent, {QStringLiteral("Load Settings"), false, {}, kSettingsFilters, QStringLiteral("json")});
}

std::optional<std::filesystem::path> DialogSettingsFileChooser::OtherSavePath(QWidget* parent, const QString& caption,
                                                                              const std::string& suggestedName,
                                                                              const QString& filter,
                                                                              const QString& suffix) {
  return Choose(parent, {caption, true, QString::fromStdString(suggestedName),
                         {filter, QStringLiteral("All files (*)")}, suffix});
}

}  // namespace app
