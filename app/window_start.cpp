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

// Qt's own options, which the application object takes out of the command
// line. Known here too, so that the command line can be checked before Qt
// opens a display (help and usage errors need none).
constexpr const char* kQtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                           "qwindowgeometry", "geometry", "qwindowtitle", "title",
                                           "qwindowicon", "icon", "session", "display", "style",
                                           "stylesheet", "name", "qmljsdebugger"};
constexpr const char* kQtFlagOptions[] = {"reverse", "widgetcount", "testability", "nograb", "dograb", "sync"};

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

namespace {

struct CommandLine {
  WindowStart start;  // Open, ShowHelp or Refuse
  QString dataDir;    // the value of --data-dir
  bool dataDirSet = false;
};

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  // Qt's options are single-dash words ("-platform offscreen").
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(QStringLiteral(
      "Reads and writes the software switches of a receipt printer over TCP/IP, a serial port or USB."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows these options."));
  parser.addOption(help);
  const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Shows the version."));
  parser.addOption(version);
  const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                   QStringLiteral("Keep modelno.dat and debugmode.dat in <folder> "
                                                  "(created when missing) instead of the current folder."),
                                   QStringLiteral("folder"));
  parser.addOption(dataDir);
  for (const char* name : kQtValueOptions) {
    QCommandLineOption option(QString::fromLatin1(name), {}, QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : kQtFlagOptions) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }

  CommandLine line;
  const auto refuse = [&](const std::string& why) {
    line.start.action = WindowStart::Action::Refuse;
    line.start.text = why + "\nSee swutil --help.";
    line.start.status = kStatusBadCommandLine;
    return line;
  };
  if (!parser.parse(arguments)) return refuse(parser.errorText().toStdString());
  if (!parser.positionalArguments().isEmpty()) {
    return refuse("Unexpected argument '" + parser.positionalArguments().first().toStdString() + "'.");
  }
  if (parser.isSet(help)) {
    line.start.action = WindowStart::Action::ShowHelp;
    // Parsed before the application object exists, Qt knows no program name.
    line.start.text = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("swutil")).toStdString();
    return line;
  }
  if (parser.isSet(version)) {
    line.start.action = WindowStart::Action::ShowHelp;
    line.start.text = std::string("swutil ") + SWUTIL_VERSION + "\n";
    return line;
  }
  line.dataDirSet = parser.isSet(dataDir);
  line.dataDir = parser.value(dataDir);
  if (line.dataDirSet && line.dataDir.isEmpty()) return refuse("--data-dir needs a folder.");
  return line;
}

}  // namespace

WindowStart CheckWindowCommandLine(const QStringList& arguments) { return ParseCommandLine(arguments).start; }

WindowStart PlanWindowStart(const QStringList& arguments, const std::filesystem::path& currentFolder) {
  CommandLine line = ParseCommandLine(arguments);
  WindowStart& start = line.start;
  if (start.action != WindowStart::Action::Open) return start;
  if (!line.dataDirSet) {
    start.dataFolder = currentFolder;
    return start;
  }
  const QString value = line.dataDir;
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
