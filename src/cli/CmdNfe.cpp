// kqcli nfe [--verify] [--tree] FILE...: what the XML reader makes of each file, as JSON.
#include "Command.h"
#include "NfeJson.h"

#include "xml/NfeReader.h"

namespace kq::cli {
namespace {

using xml::NfeReader;

int runNfe(const Arguments& args) {
    const bool withTree = args.has(QStringLiteral("--tree"));
    // --verify selects the Verification reader variant; without it the reader uses Import.
    NfeReader reader(args.has(QStringLiteral("--verify")) ? xml::ReaderVariant::Verification : xml::ReaderVariant::Import);
    reader.setBuildsTree(withTree);
    const QStringList& files = args.operands();
    int failures = 0;
    out() << "[\n";
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& file = files[i];
        // The same reader serves every file, so its item, payment and tree collections are emptied
        // before each read. This keeps each file's JSON showing only its own rows.
        reader.cdsItens().clear();
        reader.cdsPag().clear();
        reader.tree().clear();
        if (reader.pLeituraXML(file)) {
            out() << "  " << documentJson(file, reader, withTree);
        } else {
            ++failures;
            // A failed file still gets an object in the array, holding the file and the error, so
            // the array has one entry per operand.
            const QString error = NfeReader::invalidFileMessage() + u": " + reader.lastError();
            err() << error << "\n";
            out() << "  {\"file\": " << jsonString(file) << ", \"error\": " << jsonString(error) << '}';
        }
        // A comma follows every entry except the last, which keeps the JSON valid.
        out() << (i + 1 < files.size() ? ",\n" : "\n");
    }
    out() << "]\n";
    // The exit status is 1 if any file failed, even when the others were read.
    return failures ? 1 : 0;
}

const CommandRegistration registration({
    .syntax = {.command = QStringLiteral("nfe"),
               .options = {{.name = QStringLiteral("--verify"), .kind = OptionKind::Flag},
                           {.name = QStringLiteral("--tree"), .kind = OptionKind::Flag}},
               .operands = Operands::OneOrMore,
               .operandName = QStringLiteral("FILE")},
    .run = &runNfe,
});

}  // namespace
}  // namespace kq::cli
