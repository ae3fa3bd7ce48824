/*
 * Keeps the process-wide list of registered commands and the standard output and error streams.
 * All three are function-local statics, created on first use, so registrations made during static
 * initialisation find the list ready.
 */
#include "Command.h"

namespace kq::cli {
namespace {

QList<Command>& registry() {
    static QList<Command> commands;
    return commands;
}

}  // namespace

CommandRegistration::CommandRegistration(Command command) { registry().append(std::move(command)); }

const QList<Command>& registeredCommands() { return registry(); }

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

}  // namespace kq::cli
