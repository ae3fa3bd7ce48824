#pragma once

#include "Arguments.h"
#include "Syntax.h"

#include <QList>
#include <QTextStream>

namespace kq::cli {

// One kqcli command. Each command lives in its own Cmd*.cpp file and registers itself with a static
// CommandRegistration; main() finds it by the first words of the command line ("sql", "dfe status"), reads
// the rest against its syntax and runs it.
struct Command {
    Syntax syntax{};
    // Returns the process exit code. Throwing kq::Error prints its message on standard error and exits with 1.
    int (*run)(const Arguments& args) = nullptr;
    // Whether the run draws (fonts for a PDF), which needs a QGuiApplication instead of a QCoreApplication.
    bool (*draws)(const Arguments& args) = nullptr;
};

struct CommandRegistration {
    explicit CommandRegistration(Command command);
};

const QList<Command>& registeredCommands();

QTextStream& out();  // standard output, UTF-8
QTextStream& err();  // standard error, UTF-8

}  // namespace kq::cli
