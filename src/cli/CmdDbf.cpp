// kqcli dbf check-index / dbf reindex: the index files (.CDX, .NTX) of the tables of a DBF folder, compared with
// their records or rebuilt from them.
#include "Command.h"

#include "base/Error.h"
#include "dbf/index/TableIndexes.h"

#include <QDir>
#include <QFileInfo>

namespace kq::cli {
namespace {

// Both commands' --dbf option uses this name, and folderOf reads it back by the same name.
const QString kFolder = QStringLiteral("--dbf");

// The table file of the folder named `name` (case ignored, ".dbf" optional).
QString tablePath(const QDir& folder, QString name) {
    // The name is compared without ".dbf" and without regard to case. For example, "CLIENTES" and
    // "clientes.DBF" both find clientes.dbf, and "a.b" finds a.b.dbf because completeBaseName
    // keeps the inner dot.
    if (name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) name.chop(4);
    for (const QString& file : folder.entryList({QStringLiteral("*")}, QDir::Files)) {
        const QFileInfo info(file);
        if (info.suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0 &&
            info.completeBaseName().compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(file);
    }
    throw Error(QStringLiteral("A pasta %1 não tem a tabela %2.").arg(folder.path(), name));
}

QStringList tablePaths(const QDir& folder) {
    QStringList paths;
    // Files are listed sorted by name, so check-index reports the tables in name order.
    for (const QString& file : folder.entryList(QDir::Files, QDir::Name)) {
        if (QFileInfo(file).suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0) paths.append(folder.filePath(file));
    }
    return paths;
}

QDir folderOf(const Arguments& args) {
    const QDir folder(args.value(kFolder));
    if (!folder.exists()) throw Error(QStringLiteral("A pasta %1 não existe.").arg(folder.path()));
    return folder;
}

int runCheckIndex(const Arguments& args) {
    const QDir folder = folderOf(args);
    // With no TABLE operand, every .dbf file in the folder is checked.
    const QStringList tables = args.operands().isEmpty() ? tablePaths(folder) : QStringList{tablePath(folder, args.operand())};
    int mismatches = 0;
    for (const QString& table : tables) {
        for (const dbf::index::IndexFileCheck& check : dbf::index::checkTableIndexes(table)) {
            const QString file = QFileInfo(check.path).fileName();
            if (check.mismatches.isEmpty()) out() << file << ": " << check.tags << " tag(s) conferida(s), sem diferenças\n";
            for (const QString& line : check.mismatches) out() << file << ": " << line << "\n";
            // Each index file prints either its tag count or one line per mismatch. The exit code
            // is 1 when any mismatch was found anywhere, and 0 otherwise.
            mismatches += int(check.mismatches.size());
        }
    }
    if (mismatches > 0) err() << mismatches << " diferença(s) entre os índices e as tabelas\n";
    return mismatches > 0 ? 1 : 0;
}

int runReindex(const Arguments& args) {
    const QString table = tablePath(folderOf(args), args.operand());
    const QStringList rebuilt = dbf::index::reindexTable(table);
    // A table without index files is not an error; the command still exits with 0.
    if (rebuilt.isEmpty()) out() << "A tabela " << QFileInfo(table).fileName() << " não tem índices.\n";
    for (const QString& path : rebuilt) out() << QFileInfo(path).fileName() << ": reconstruído\n";
    return 0;
}

Option folderOption() {
    return {.name = kFolder, .valueName = QStringLiteral("FOLDER"), .type = ValueType::Folder, .required = true};
}

// check-index may name one table or none, while reindex must name exactly one.
const CommandRegistration checkRegistration({
    .syntax = {.command = QStringLiteral("dbf check-index"),
               .options = {folderOption()},
               .operands = Operands::OptionalOne,
               .operandName = QStringLiteral("TABLE")},
    .run = &runCheckIndex,
});

const CommandRegistration reindexRegistration({
    .syntax = {.command = QStringLiteral("dbf reindex"),
               .options = {folderOption()},
               .operands = Operands::One,
               .operandName = QStringLiteral("TABLE")},
    .run = &runReindex,
});

}  // namespace
}  // namespace kq::cli
