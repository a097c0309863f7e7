#pragma once

#include <filesystem>
#include <optional>
#include <string>

class QWidget;

namespace app {

// Where the window saves a settings file and which one it loads: the file
// dialogs, behind a seam so that tests never wait on a modal dialog.
class SettingsFileChooser {
 public:
  virtual ~SettingsFileChooser() = default;
  // Nothing when the user cancels. `suggestedName`: the file name offered.
  virtual std::optional<std::filesystem::path> SavePath(QWidget* parent, const std::string& suggestedName) = 0;
  virtual std::optional<std::filesystem::path> LoadPath(QWidget* parent) = 0;
};

// The file dialogs of the platform, filtered to settings files (*.json).
class DialogSettingsFileChooser : public SettingsFileChooser {
 public:
  std::optional<std::filesystem::path> SavePath(QWidget* parent, const std::string& suggestedName) override;
  std::optional<std::filesystem::path> LoadPath(QWidget* parent) override;
};

}  // namespace app
