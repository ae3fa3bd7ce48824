/*
 * Rolls back the journals left by programs that ended in the middle of a transaction.
 * rollBackAbandonedTransactions lists the folder's journal files and takes each one's owner lock
 * to tell that it is abandoned. It decodes the journal, groups the entries by table (undoByTable)
 * and writes back each table's records (restore). It then empties, syncs and deletes the journal.
 * Only after every journal is handled are the index files of the changed tables rebuilt, once per
 * table.
 */
#include "dbf/JournalRecovery.h"

#include "base/Error.h"
#include "dbf/DbfLayout.h"
#include "dbf/JournalFormat.h"
#include "dbf/OsFiles.h"
#include "dbf/OsLocks.h"
#include "dbf/index/TableIndexFiles.h"
#include "dbf/index/TableIndexes.h"

#include <QDir>
#include <QFileInfo>
#include <map>

namespace kq::dbf {

namespace {

struct TableUndo {
    QString fileName;
    std::map<quint32, QByteArray> before;    // the first image of each record is the one to restore
    std::map<quint32, QByteArray> appended;
};

std::map<quint16, TableUndo> undoByTable(const std::vector<journal::Entry>& entries) {
    std::map<quint16, TableUndo> undo;
    for (const auto& e : entries) {
        // A Before or Append entry whose table has no Table entry leaves an empty fileName, and
        // rollBack skips that table.
        TableUndo& u = undo[e.table];
        switch (e.kind) {
        case journal::Kind::Table: u.fileName = QString::fromUtf8(e.data); break;
        // When a record has several Before entries, try_emplace keeps the earliest, which holds
        // its bytes from before the transaction.
        case journal::Kind::Before: u.before.try_emplace(e.record, e.data); break;
        case journal::Kind::Append: u.appended.try_emplace(e.record, e.data); break;
        }
    }
    return undo;
}

QString tableName(const QString& fileName) {
    const QFileInfo info(fileName);
    // For example, "CLIENTES.DBF" gives "CLIENTES"; a file with any other suffix keeps its whole
    // name.
    return info.suffix().compare(QStringLiteral("dbf"), Qt::CaseInsensitive) == 0 ? info.completeBaseName() : fileName;
}

// Answers whether the table's contents changed. An appended record whose bytes are not the ones the
// transaction wrote, and that it did not change afterwards, is another program's: its append never reached
// the file.
bool restore(DbfTable& table, const TableUndo& undo) {
    bool changed = false;
    const quint32 count = table.recordCount();
    const int length = table.structure().recordLength;
    for (const auto& [number, image] : undo.before) {
        // Record 0, records past the table's present count and images of another length than the
        // record are not written back.
        if (number == 0 || number > count || image.size() != length) continue;
        // A record that already holds its old bytes is not rewritten and does not count as a
        // change.
        if (table.lockRecord(number) == image) continue;
        table.writeRecord(number, image);
        changed = true;
    }
    for (const auto& [number, image] : undo.appended) {
        if (number == 0 || number > count) continue;
        QByteArray current = table.lockRecord(number);
        if (DbfTable::isDeleted(reinterpret_cast<const uchar*>(current.constData()))) continue;
        // A record that the transaction also changed after appending it (it has a Before entry) is
        // deleted even though its bytes differ.
        if (current != image && !undo.before.count(number)) continue;
        // Only the deletion flag in the first byte changes; the rest of the record stays as found.
        current[0] = char(layout::kDeleted);
        table.writeRecord(number, current);
        changed = true;
    }
    // The table is finished and synced before this returns, so the caller empties the journal only
    // after the restored records are made durable.
    table.finish(true);
    table.sync();
    return changed;
}

// Answers the paths of the tables whose contents changed, by their table names. The index files are left as
// they are: the program that died may have left them half-way between two states, so they are rebuilt after.
std::map<QString, QString> rollBack(const QString& folder, const QByteArray& journalBytes, TableOptions options) {
    // The options are a copy, so turning keepIndexes off affects only this roll-back.
    options.keepIndexes = false;
    std::map<QString, QString> restored;
    for (const auto& [id, undo] : undoByTable(journal::decode(journalBytes))) {
        if (undo.fileName.isEmpty()) continue;
        const QString path = QDir(folder).filePath(undo.fileName);
        if (!QFileInfo::exists(path)) continue;
        DbfTable table(path, tableName(undo.fileName), options);
        // Keyed by table name; when two journals restore the same table, the first path is kept.
        if (restore(table, undo)) restored.try_emplace(table.name(), path);
    }
    return restored;
}

void rebuildIndexes(Recovery& recovery, const QString& name, const QString& path, const TableOptions& options) {
    // A table with no index files is not listed as reindexed; a failed rebuild is recorded in
    // notReindexed instead of thrown, so the roll-back still stands.
    if (index::tableIndexFiles(path).isEmpty()) return;
    try {
        index::reindexTable(path, options);
        recovery.reindexed << name;
    } catch (const Error& e) {
        recovery.notReindexed << QStringLiteral("%1: %2").arg(name, e.message());
    }
}

Error notRestored(const QString& journalPath, const QString& why) {
    return Error(QStringLiteral("A pasta \"%1\" tem uma transação interrompida (o programa que a fazia terminou "
                                "antes de concluí-la) que não pôde ser desfeita: %2. Feche os programas que usam as "
                                "tabelas e abra a pasta de novo.")
                     .arg(QFileInfo(journalPath).absolutePath(), why));
}

}  // namespace

QString Recovery::notice() const {
    if (restored.isEmpty()) return {};
    QString text = QStringLiteral("Uma transação interrompida nesta pasta (o programa que a fazia terminou antes de "
                                  "concluí-la) foi desfeita ao abri-la. Tabelas restauradas: %1.")
                       .arg(restored.join(QStringLiteral(", ")));
    if (!reindexed.isEmpty())
        text += QStringLiteral(" Índices reconstruídos: %1.").arg(reindexed.join(QStringLiteral(", ")));
    if (!notReindexed.isEmpty())
        text += QStringLiteral(" Os índices destas tabelas não puderam ser reconstruídos; reconstrua-os com "
                               "\"kqcli dbf reindex\" ou ORGANIZAR TABELAS: %1")
                    .arg(notReindexed.join(QStringLiteral("; ")));
    return text;
}

Recovery rollBackAbandonedTransactions(const QString& folder, const TableOptions& options) {
    std::map<QString, QString> restored;
    const auto journals = QDir(folder).entryInfoList({QString::fromLatin1(journal::kFilePrefix) + u'*'},
                                                     QDir::Files | QDir::Hidden, QDir::Name);
    for (const auto& info : journals) {
        QFile file(info.absoluteFilePath());
        // The file is opened read-write because it is later emptied and removed through this
        // handle.
        if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
            if (!file.exists()) continue;  // its transaction ended while the folder was listed
            throw notRestored(file.fileName(), file.errorString());
        }
        if (!oslock::tryLockRange(file.handle(), journal::kOwnerLockOffset, 1, true)) continue;  // its owner lives
        if (!osfile::stillNamed(file.handle(), file.fileName())) continue;  // another program rolled it back
        try {
            restored.merge(rollBack(folder, file.readAll(), options));
        } catch (const Error& e) {
            // The journal is kept, so the next open of the folder tries the roll-back again.
            throw notRestored(file.fileName(), e.message());
        }
        // The journal is emptied and synced before it is removed, as Journal::discard does; an
        // empty file that survives decodes to no entries.
        if (!file.resize(0) || !osfile::syncToDisk(file.handle()) || !file.remove())
            throw notRestored(file.fileName(), file.errorString());
    }
    Recovery recovery;
    // Rebuilding waits until every journal is rolled back, and runs once per table in name order.
    for (const auto& [name, path] : restored) {
        recovery.restored << name;
        rebuildIndexes(recovery, name, path, options);
    }
    return recovery;
}

}  // namespace kq::dbf
