#pragma once

#include <filesystem>
#include <optional>
#include <QString>
#include <QStringList>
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
  // Where to save another kind of file (a session log, a report): `filter`
  // such as "Text files (*.txt)", `suffix` added when the name has none.
  // Nothing unless a chooser offers it.
  virtual std::optional<std::filesystem::path> OtherSavePath(QWidget* /*parent*/, const QString& /*caption*/,
                                                             const std::string& /*suggestedName*/,
                                                             const QString& /*filter*/, const QString& /*suffix*/) {
    return std::nullopt;
  }
};

// The file dialogs of the platform, filtered to settings files (*.json).
// Each dialog opens in the folder the last one was accepted in.
class DialogSettingsFileChooser : public SettingsFileChooser {
 public:
  std::optional<std::filesystem::path> SavePath(QWidget* parent, const std::string& suggestedName) override;
  std::optional<std::filesystem::path> LoadPath(QWidget* parent) override;
  std::optional<std::filesystem::path> OtherSavePath(QWidget* parent, const QString& caption,
                                                     const std::string& suggestedName, const QString& filter,
                                                     const QString& suffix) override;

 private:
  struct Request {
    QString caption;
    bool save = false;
    QString suggestedName;
    QStringList filters;
    QString suffix;
  };
  std::optional<std::filesystem::path> Choose(QWidget* parent, const Request& request);

  QString lastFolder_;  // empty until a dialog was accepted
};

}  // namespace app
