#include "Command.h"

#include "base/Error.h"
#include "settings/ProcessProtection.h"

#include <QCoreApplication>
#include <algorithm>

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

namespace {

int usage() {
    auto& e = kq::cli::err();
    e << "usage: kqcli COMMAND [ARGUMENTS]\n";
    auto commands = kq::cli::registeredCommands();
    std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& c : commands) e << "  kqcli " << c.usage << "\n";
    e.flush();
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    kq::settings::protectProcessMemory();
    std::unique_ptr<QCoreApplication> application;
    if (argc > 1) {
        const QString name = QString::fromLocal8Bit(argv[1]);
        for (const auto& command : kq::cli::registeredCommands())
            if (command.name == name && command.makeApplication) application = command.makeApplication(argc, argv);
    }
    if (!application) application = std::make_unique<QCoreApplication>(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) return usage();
    const QString name = args.takeFirst();
    for (const auto& command : kq::cli::registeredCommands()) {
        if (command.name != name) continue;
        try {
            const int code = command.run(args);
            kq::cli::out().flush();
            kq::cli::err().flush();
            return code;
        } catch (const kq::Error& e) {
            kq::cli::out().flush();
            kq::cli::err() << "kqcli " << name << ": " << e.message() << "\n";
            kq::cli::err().flush();
            return 1;
        }
    }
    kq::cli::err() << "kqcli: unknown command '" << name << "'\n";
    return usage();
}
