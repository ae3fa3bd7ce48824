#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace kq::release {

// The command prompt of the legacy programs' build environment: the search path its compilers and libraries
// need, and the prompt started with it.

// The search path as the build machines know it: Windows folders, each entry ending with ";".
QString buildSearchPath();

// The entries of a Windows search path as folders of this machine: every %VAR% replaced by its value in `env`
// (names without regard to case; an unknown variable stays as written), and off Windows every drive path mapped
// through the drive map. Empty entries are dropped.
QStringList localSearchEntries(const QString& windowsSearchPath, const QProcessEnvironment& env);

// What PATH becomes. On Windows the search path itself. Elsewhere its mapped entries followed by `systemPath`
// (the PATH the program started with), since the entries standing for Windows' own folders have nothing to
// stand for here and the prompt's shell needs the system's programs.
QString promptSearchPath(const QString& systemPath, const QProcessEnvironment& env);

// The terminal program that opens a prompt here: cmd on Windows; elsewhere $TERMINAL, then the desktop's usual
// terminals, the first found in `systemPath`. Empty when none is installed.
QString findPromptProgram(const QProcessEnvironment& env, const QString& systemPath);

// Sets this program's PATH to the prompt's search path (its later child processes see it too) and starts the
// prompt without waiting for it. Throws kq::Error when no prompt program exists or it cannot be started.
void openBuildEnvironmentPrompt();

}  // namespace kq::release
