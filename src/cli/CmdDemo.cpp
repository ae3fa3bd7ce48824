// kqcli demo: creates (or completes) a demo data root for a first start.

#include "Command.h"

#include "base/Error.h"
#include "demo/DemoRoot.h"

namespace kq::cli {
namespace {

const QString kUsage = QStringLiteral("demo FOLDER [--settings INI] [--if-missing]");

int runDemo(const QStringList& arguments) {
    QStringList args = arguments;
    demo::DemoOptions options;
    if (const qsizetype at = args.indexOf(QStringLiteral("--if-missing")); at >= 0) {
        options.ifMissing = true;
        args.remove(at);
    }
    if (const qsizetype at = args.indexOf(QStringLiteral("--settings")); at >= 0) {
        if (at + 1 >= args.size()) throw Error(QStringLiteral("--settings needs a file"));
        options.settingsFile = args.at(at + 1);
        args.remove(at, 2);
    }
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")))
        throw Error(QStringLiteral("give the demo folder; usage: kqcli ") + kUsage);
    for (const QString& line : demo::buildDemoRoot(args.first(), options)) out() << line << "\n";
    return 0;
}

const CommandRegistration registration({QStringLiteral("demo"), kUsage, &runDemo});

}  // namespace
}  // namespace kq::cli
