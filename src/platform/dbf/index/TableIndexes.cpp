/*
 * Checks, rebuilds or creates a table's index files. reindexTable takes exclusive use of the
 * table, reads every file's format and tag definitions first, writes each rebuilt file beside the
 * old one as "<path>.novo", and only after all of them are written replaces the old files one by
 * one. checkTableIndexes opens each file separately, so one unreadable file becomes a mismatch
 * line instead of stopping the others. createStructuralCdx writes the .CDX and then sets the
 * structural flag in the table's header byte.
 */
#include "dbf/index/TableIndexes.h"

#include "base/Error.h"
#include "dbf/DbfLayout.h"
#include "dbf/index/IndexMaintainer.h"
#include "dbf/index/IndexOracle.h"
#include "dbf/index/TableIndexFiles.h"
#include "dbf/index/TagTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kq::dbf::index {
namespace {

QString tableName(const QString& tablePath) { return QFileInfo(tablePath).completeBaseName().toUpper(); }

struct Rebuild {
    QString path;
    IndexFormat format;
    QList<TagDefinition> tags;
    // Example: ITENS.CDX is rebuilt as ITENS.CDX.novo.
    QString newPath() const { return path + QStringLiteral(".novo"); }
};

QList<Rebuild> rebuildsOf(const QString& tablePath) {
    QList<Rebuild> rebuilds;
    for (const QString& path : tableIndexFiles(tablePath)) {
        const std::unique_ptr<IndexFile> file = IndexFile::open(path);
        Rebuild rebuild{path, file->format(), {}};
        // Only the definitions are kept; key lengths come again from the expressions when the file
        // is written.
        for (const TagInfo& info : file->tagInfos()) rebuild.tags.append(info.definition);
        rebuilds.append(rebuild);
    }
    return rebuilds;
}

void writeNew(DbfTable& table, const Rebuild& rebuild) {
    // A .novo left by an earlier failed run is removed first, so creation starts from no file.
    QFile::remove(rebuild.newPath());
    if (rebuild.format == IndexFormat::Cdx) createCdx(table, rebuild.newPath(), rebuild.tags);
    else createNtx(table, rebuild.newPath(), rebuild.tags.value(0));
}

void replace(const Rebuild& rebuild) {
    // The old file is removed before the rename because QFile::rename does not overwrite. If the
    // rename then fails, the old file is already gone and only the .novo remains.
    if (!QFile::remove(rebuild.path) || !QFile::rename(rebuild.newPath(), rebuild.path)) {
        throw Error(QStringLiteral("Não foi possível substituir o índice %1 pelo reconstruído (%2).")
                        .arg(rebuild.path, rebuild.newPath()));
    }
}

}  // namespace

QList<IndexFileCheck> checkTableIndexes(const QString& tablePath, const TableOptions& options) {
    DbfTable table(tablePath, tableName(tablePath), options);
    QList<IndexFileCheck> checks;
    for (const QString& path : tableIndexFiles(tablePath)) {
        IndexFileCheck check{path, 0, {}};
        try {
            // Opening the file and checking it can both throw kq::Error. The message is kept as a
            // mismatch, so the remaining files are still checked.
            check.tags = int(IndexFile::open(path)->tagInfos().size());
            check.mismatches = checkIndex(table, path);
        } catch (const Error& e) {
            check.mismatches.append(e.message());
        }
        checks.append(check);
    }
    return checks;
}

QStringList reindexTable(const QString& tablePath, const TableOptions& options) {
    DbfTable table(tablePath, tableName(tablePath), options);
    if (!table.tryExclusiveUse()) {
        throw Error(QStringLiteral("A tabela %1 está aberta em outro programa; feche-a nele e tente de novo.")
                        .arg(table.name()));
    }
    // Every file is opened before any is written, so a file that cannot be read stops the work
    // before any .novo exists.
    const QList<Rebuild> rebuilds = rebuildsOf(tablePath);
    try {
        for (const Rebuild& rebuild : rebuilds) writeNew(table, rebuild);
    } catch (...) {
        // On any failure, the .novo of every rebuild is removed, including those not yet written,
        // and the old files stay as they were.
        for (const Rebuild& rebuild : rebuilds) QFile::remove(rebuild.newPath());
        throw;
    }
    QStringList done;
    // Replacements are not undone. If one throws, the files replaced before it stay rebuilt and
    // the rest keep their old contents.
    for (const Rebuild& rebuild : rebuilds) {
        replace(rebuild);
        done.append(rebuild.path);
    }
    return done;
}

void createStructuralCdx(const QString& tablePath, const QList<TagDefinition>& tags) {
    const QFileInfo table(tablePath);
    {
        DbfTable dbf(tablePath, tableName(tablePath), {});
        createCdx(dbf, table.dir().filePath(table.completeBaseName() + QStringLiteral(".CDX")), tags);
    }
    QFile file(tablePath);
    // The flags byte is read and written back with the structural bit OR-ed in, so its other bits
    // are kept.
    char flags = 0;
    if (!file.open(QIODevice::ReadWrite) || !file.seek(layout::header::kTableFlags) || !file.getChar(&flags) ||
        !file.seek(layout::header::kTableFlags) || !file.putChar(char(flags | layout::tableFlag::kStructuralCdx))) {
        throw Error(QStringLiteral("Não foi possível marcar o índice estrutural na tabela %1: %2").arg(tablePath, file.errorString()));
    }
}

}  // namespace kq::dbf::index
