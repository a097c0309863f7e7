#include "app/window_start.h"

#include <QCommandLineParser>
#include <QFile>
#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace app {

namespace {

constexpr int kStatusBadCommandLine = 2;
constexpr int kStatusNoDataFolder = 1;

std::string Quoted(const std::filesystem::path& folder) { return "\"" + folder.string() + "\""; }

std::string CannotUse(const std::string& what, const std::filesystem::path& folder, const std::string& why) {
  return "The folder for modelno.dat and debugmode.dat " + Quoted(folder) + " " + what + ": " + why + ".";
}

}  // namespace

std::string PrepareDataFolder(const std::filesystem::path& folder) {
  std::error_code error;
  if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
    return CannotUse("cannot be used", folder, "it is not a folder");
  }
  std::filesystem::create_directories(folder, error);
  if (error) return CannotUse("cannot be created", folder, error.message());
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return CannotUse("cannot be written in", folder, std::generic_category().message(errno));
  }
  return {};
}

WindowStart PlanWindowStart(const QStringList& arguments, const std::filesystem::path& currentFolder) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Reads and writes the software switches of a receipt printer over TCP/IP, a serial port or USB."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows these options."));
  parser.addOption(help);
  const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                   QStringLiteral("Keep modelno.dat and debugmode.dat in <folder> "
                                                  "(created when missing) instead of the current folder."),
                                   QStringLiteral("folder"));
  parser.addOption(dataDir);

  WindowStart start;
  const auto refuse = [&](const std::string& why) {
    start.action = WindowStart::Action::Refuse;
    start.text = why + "\nSee swutil --help.";
    start.status = kStatusBadCommandLine;
    return start;
  };
  if (!parser.parse(arguments)) return refuse(parser.errorText().toStdString());
  if (!parser.positionalArguments().isEmpty()) {
    return refuse("Unexpected argument '" + parser.positionalArguments().first().toStdString() + "'.");
  }
  if (parser.isSet(help)) {
    start.action = WindowStart::Action::ShowHelp;
    start.text = parser.helpText().toStdString();
    return start;
  }
  if (!parser.isSet(dataDir)) {
    start.dataFolder = currentFolder;
    return start;
  }

  const QString value = parser.value(dataDir);
  if (value.isEmpty()) return refuse("--data-dir needs a folder.");
  // The name's bytes as the file system takes them, not a text conversion.
  const std::filesystem::path folder = currentFolder / QFile::encodeName(value).toStdString();
  if (std::string why = PrepareDataFolder(folder); !why.empty()) {
    start.action = WindowStart::Action::Refuse;
    start.text = why;
    start.status = kStatusNoDataFolder;
    return start;
  }
  start.dataFolder = folder;
  return start;
}

}  // namespace app
