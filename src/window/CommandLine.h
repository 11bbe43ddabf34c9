#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

// The program's command line, read before the application object and any window exist, so that
// --help and --version answer on a terminal without a display:
//   corbelune [-h|--help] [-v|--version] [FILE.CL]
// The options every Qt program takes (-platform, -style, -display...) are accepted and left to Qt.
// The texts are French under a French locale (LC_ALL, else LC_MESSAGES, else LANG, starting with
// "fr"), English otherwise.
struct CommandLineRequest {
    // Run: start the game (with fileName to open, if not empty). Exit: print and end at once.
    enum class Action { Run, Exit };
    Action action = Action::Run;
    QString fileName;   // absolute path of the saved game to open
    QString output;     // for stdout
    QString errors;     // for stderr
    int exitCode = 0;   // 0; 1: the saved game does not exist; 2: a wrong use of the command line

    static constexpr int kMissingFile = 1;
    static constexpr int kUsageError = 2;
};

// arguments: the program's arguments, its own name first. A relative file name is taken from
// CORBELUNE_CALLER_DIR in env (the folder the launcher was started in, before it moved to the
// player's folder) when that is absolute, else from currentDir.
CommandLineRequest ParseCommandLine(const QStringList& arguments, const QProcessEnvironment& env,
                                    const QString& currentDir);

// Whether the command line speaks French in this environment.
bool FrenchLocale(const QProcessEnvironment& env);

// main's part: reads argv; when the program is to end at once, prints what the request says and
// returns its exit status. Otherwise returns nothing and sets fileName (empty for none).
std::optional<int> HandleCommandLine(int argc, char* argv[], QString& fileName);
