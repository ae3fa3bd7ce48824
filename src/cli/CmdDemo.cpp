// kqcli demo: creates (or completes) a demo data root for a first start.
#include "Command.h"

#include "demo/DemoRoot.h"

namespace kq::cli {
namespace {

// --if-missing sets options.ifMissing, and --settings gives the settings file, which is empty when
// not given. The operand is already an absolute folder. Each line buildDemoRoot returns is printed
// to stdout, and 0 is returned once it finishes.
int runDemo(const Arguments& args) {
    demo::DemoOptions options;
    options.ifMissing = args.has(QStringLiteral("--if-missing"));
    options.settingsFile = args.value(QStringLiteral("--settings"));
    for (const QString& line : demo::buildDemoRoot(args.operand(), options)) out() << line << "\n";
    return 0;
}

const CommandRegistration registration({
    .syntax = {.command = QStringLiteral("demo"),
               .options = {{.name = QStringLiteral("--settings"), .valueName = QStringLiteral("INI")},
                           {.name = QStringLiteral("--if-missing"), .kind = OptionKind::Flag}},
               .operands = Operands::One,
               .operandName = QStringLiteral("FOLDER"),
               .operandType = ValueType::Folder},
    .run = &runDemo,
});

}  // namespace
}  // namespace kq::cli
