#pragma once

#include <QStringList>
#include <filesystem>
#include <string>

namespace app {

// What the window's command line asks for. The window keeps modelno.dat and
// debugmode.dat in its data folder: the current folder, or the one named with
// --data-dir. The desktop menu starts programs in the home folder, so its
// launcher names the program's own config folder instead.
struct WindowStart {
  enum class Action { Open, ShowHelp, Refuse };
  Action action = Action::Open;
  std::filesystem::path dataFolder;  // Open: an existing folder we may write in
  std::string text;                  // ShowHelp: the help; Refuse: why, for the user
  int status = 0;                    // ShowHelp and Refuse: the exit status
};

// The command line alone, as the program was given it (Qt's own options
// included), before Qt opens a display: ShowHelp, Refuse for a bad command
// line, or Open (the data folder not looked at yet).
WindowStart CheckWindowCommandLine(const QStringList& arguments);

// `arguments` as QCoreApplication::arguments() gives them (the program first,
// Qt's own options already taken out). A missing data folder is created with
// its parents.
WindowStart PlanWindowStart(const QStringList& arguments, const std::filesystem::path& currentFolder);

// Creates `folder` and its parents when missing. Returns the message for the
// user when it cannot be created or written in, and nothing when it can be used.
std::string PrepareDataFolder(const std::filesystem::path& folder);

}  // namespace app
