// kqcli import-xml: the XML import into the NFC-e database, one line a document written.
#include "Command.h"
#include "ConnectionArgs.h"
#include "StopSignals.h"

#include "xml/NfeReader.h"
#include "xml/XmlImportRun.h"

namespace kq::cli {
namespace {

const QString kDirSistema = QStringLiteral("--dir-sistema");

int runImportXml(const Arguments& args) {
    // Without --dir-sistema the import falls back to xml::kDefaultDirXmlSistema. The chosen folder
    // goes to importXmlFolder together with the FOLDER operand.
    const QString dirSistema = args.has(kDirSistema) ? args.value(kDirSistema) : xml::kDefaultDirXmlSistema;
    const auto db = openConnection(connectionArgs(args));
    xml::NfeReader reader;
    reader.setBuildsTree(false);
    xml::ImportRunHooks hooks;
    hooks.message = [](const QString& text) { err() << text << "\n"; };
    // This object lives for the whole run, across importXmlFolder and the check after it, both of
    // which read the static StopSignals::requested().
    const StopSignals stopSignals;
    hooks.stopRequested = [] { return StopSignals::requested(); };
    // Each written document prints its code, a tab and the file name, one per line. The stream is
    // flushed at once so that a reader of the pipe sees every commit as it happens.
    hooks.written = [](const QString& file, std::int64_t codigo) {
        out() << codigo << "\t" << file << "\n";
        out().flush();
    };
    const int written = xml::importXmlFolder(*db, reader, args.operand(), dirSistema, hooks);
    err() << written << " documento(s) gravado(s)\n";
    if (StopSignals::requested()) {
        // The documents listed were committed; the run stopped before the next file.
        err() << "interrompido por " << StopSignals::signalName() << "\n";
        // The exit status follows the shell convention of 128 plus the signal number, so signal 2
        // gives 130.
        return 128 + StopSignals::signalNumber();
    }
    return 0;
}

const CommandRegistration registration({
    .syntax = {.command = QStringLiteral("import-xml"),
               .options = databaseOptions(Databases::FirebirdOnly)
                          << Option{.name = kDirSistema, .valueName = QStringLiteral("TEXT")},
               .operands = Operands::One,
               .operandName = QStringLiteral("FOLDER"),
               .operandType = ValueType::Folder},
    .run = &runImportXml,
});

}  // namespace
}  // namespace kq::cli
