// kqcli COMMAND [ARGUMENTS]: finds the command, reads its arguments, makes the application object it needs
// and runs it.
#include "Command.h"

#include "base/Error.h"
#include "settings/ProcessProtection.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <memory>

namespace kq::cli {
namespace {

// Skips argv[0], the program's own name, and decodes each argument with the local 8-bit encoding.
QStringList commandLine(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// Splits the command's name at spaces, so "dfe status" gives ["dfe", "status"]; split always
// yields at least one element, which unknownCommand relies on when it calls first().
QStringList words(const Command& command) { return command.syntax.command.split(u' '); }

// The command whose words begin the command line ("sql", "dfe status"), or none.
const Command* findCommand(const QStringList& args) {
    // Registration order decides: the first command whose words equal the leading arguments wins.
    // With args ["dfe", "status", "-x"], "dfe status" matches because args.mid(0, 2) equals its
    // words. A command line shorter than the name gives fewer elements and never matches.
    const auto& commands = registeredCommands();
    const auto found = std::find_if(commands.begin(), commands.end(), [&](const Command& command) {
        const QStringList name = words(command);
        return args.mid(0, name.size()) == name;
    });
    return found == commands.end() ? nullptr : &*found;
}

// Lists every command's usage, sorted, on the error stream and returns exit code 2, which is the
// code for an empty command line and for an unknown command alike.
int usage() {
    QStringList lines;
    for (const Command& command : registeredCommands()) lines << command.syntax.usage();
    lines.sort();
    err() << "uso: kqcli COMANDO [ARGUMENTOS]\n";
    for (const QString& line : lines) err() << "  kqcli " << line << "\n";
    err().flush();
    return 2;
}

// When some registered command starts with the first word, the message quotes two words, e.g. "dfe
// foo", so the unknown subcommand shows; otherwise it quotes only the first word. main calls this
// only with a non-empty args.
int unknownCommand(const QStringList& args) {
    const auto& commands = registeredCommands();
    const bool firstWordKnown = std::any_of(commands.begin(), commands.end(),
                                            [&](const Command& command) { return words(command).first() == args.first(); });
    err() << "kqcli: comando desconhecido '" << args.mid(0, firstWordKnown ? 2 : 1).join(u' ') << "'\n";
    return usage();
}

// argc is taken by reference because Qt's application object keeps referring to it, and main's
// argc outlives the object. A command with no draws test, or whose test answers no, gets a plain
// QCoreApplication. The offscreen platform has to be set before the QGuiApplication is
// constructed, since the platform is chosen then.
std::unique_ptr<QCoreApplication> makeApplication(const Command& command, const Arguments& args, int& argc, char** argv) {
    if (!command.draws || !command.draws(args)) return std::make_unique<QCoreApplication>(argc, argv);
    // Drawing needs fonts, hence a QGuiApplication; without a display it draws offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

// Arguments are parsed before any application object exists, so a parse Error is reported and
// gives 1 without one. The application object lives until run has returned and both streams are
// flushed.
int runCommand(const Command& command, const QStringList& rest, int& argc, char** argv) {
    try {
        const Arguments args = Arguments::parse(command.syntax, rest);
        const auto application = makeApplication(command, args, argc, argv);
        const int code = command.run(args);
        out().flush();
        err().flush();
        return code;
    } catch (const Error& e) {
        // Standard output is flushed first so that whatever the command printed appears before the
        // error line.
        out().flush();
        err() << "kqcli " << command.syntax.command << ": " << e.message() << "\n";
        err().flush();
        return 1;
    }
}

}  // namespace
}  // namespace kq::cli

int main(int argc, char** argv) {
    kq::settings::protectProcessMemory();
    const QStringList args = kq::cli::commandLine(argc, argv);
    if (args.isEmpty()) return kq::cli::usage();
    const kq::cli::Command* command = kq::cli::findCommand(args);
    if (!command) return kq::cli::unknownCommand(args);
    // Drops the command's own words, so "dfe status -x" hands only ["-x"] to the command.
    return kq::cli::runCommand(*command, args.mid(kq::cli::words(*command).size()), argc, argv);
}
