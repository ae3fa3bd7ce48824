#pragma once

#include <QStringList>
#include <QTextStream>
#include <memory>

class QCoreApplication;

namespace kq::cli {

// One kqcli command. Each command lives in its own Cmd*.cpp file and registers itself with a static
// CommandRegistration; main() dispatches on the first argument.
struct Command {
    QString name;
    QString usage;  // one line: "sql (--dbf FOLDER | --fdb DATABASE) ... STATEMENT"
    // Runs with the arguments after the command name; returns the process exit code. Throwing kq::Error
    // prints its message on standard error and exits with 1.
    int (*run)(const QStringList& args);
    // Optional: makes the application object instead of a QCoreApplication, for a command that draws
    // (a QGuiApplication); it sees the whole command line.
    std::unique_ptr<QCoreApplication> (*makeApplication)(int& argc, char** argv) = nullptr;
};

struct CommandRegistration {
    explicit CommandRegistration(Command command);
};

const QList<Command>& registeredCommands();

QTextStream& out();  // standard output, UTF-8
QTextStream& err();  // standard error, UTF-8

}  // namespace kq::cli
