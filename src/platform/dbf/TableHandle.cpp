/*
 * Reads a DBF table's structure, sibling information and code page with a brief open at
 * construction, then leaves the file closed until table() reopens it and confirms its fields still
 * match. Hash indexes are cached per field together with the file stamp they were built at. A
 * flush listener carries that stamp forward when our own writes reach the file, and
 * indexKeysBefore/indexKeysAfter patch the indexes around one record write, dropping any they
 * cannot update. A failed statement or transaction that had changes clears every index, and while
 * capturing, each record's hash is kept so checkUnchanged can refuse a record changed in between.
 */
#include "dbf/TableHandle.h"

#include "base/Error.h"

namespace kq::dbf {

namespace {
// Equal images always hash equal, so a differing hash proves the record changed; an equal hash
// only makes a change unlikely.
size_t imageHash(const char* p, qsizetype n) { return qHash(QByteArrayView(p, n)); }
}  // namespace

TableHandle::TableHandle(QString path, QString name, const TableOptions& options)
    : path_(std::move(path)), name_(std::move(name)), options_(options) {
    // Opened only to read what stays valid between statements; the reset at the end leaves table()
    // to reopen the file.
    table_ = std::make_unique<DbfTable>(path_, name_, options_);
    structure_ = table_->structure();
    siblings_ = table_->siblings();
    codePage_ = table_->codec().codePage();
    table_.reset();
}

DbfTable& TableHandle::table() {
    if (!table_) {
        table_ = std::make_unique<DbfTable>(path_, name_, options_, &siblings_);
        const auto& now = table_->structure();
        // Only the field count, record length and each field's name, type and length are compared;
        // decimals and header bytes may differ without failing.
        bool same = now.fields.size() == structure_.fields.size() && now.recordLength == structure_.recordLength;
        for (int i = 0; same && i < now.fields.size(); ++i)
            same = now.fields[i].name == structure_.fields[i].name && now.fields[i].type == structure_.fields[i].type &&
                   now.fields[i].length == structure_.fields[i].length;
        if (!same) {
            // Dropped before throwing so the next call reopens and checks again instead of handing
            // out a table whose layout no longer matches structure_.
            table_.reset();
            throw Error(QStringLiteral("The structure of table %1 changed since the connection was opened; "
                                       "reopen the connection")
                            .arg(name_));
        }
        // Our own queued writes reaching the file leave the indexes current.
        table_->setFlushListener([this](const FileStamp& before, const FileStamp& after) {
            // Only indexes built at exactly the `before` stamp move forward; any index already
            // stale stays stale and index() rebuilds it.
            for (auto& [field, index] : indexes_)
                if (index->stamp() == before) index->setStamp(after);
        });
        // Rejoins a transaction joined while the file was closed.
        if (journal_) table_->beginTransaction(journal_);
    }
    return *table_;
}

void TableHandle::finishWrites(bool succeeded) {
    if (!table_) return;
    // On success the indexes stay, since each write already updated them through indexKeysAfter.
    if (table_->hasStatementChanges() && !succeeded) indexes_.clear();  // put-back bytes are not in the indexes
    table_->finish(succeeded);
    wasWritten_ = wasWritten_ || table_->wasWritten();
}

void TableHandle::joinTransaction(Journal* journal) {
    // Joining the same journal twice does nothing, so beginTransaction runs once per journal.
    if (journal_ == journal) return;
    journal_ = journal;
    if (table_) table_->beginTransaction(journal);
}

void TableHandle::endTransaction(bool succeeded) {
    journal_ = nullptr;
    if (!table_ || !table_->inTransaction()) return;
    if (table_->hasTransactionChanges() && !succeeded) indexes_.clear();
    table_->endTransaction(succeeded);
    wasWritten_ = wasWritten_ || table_->wasWritten();
}

void TableHandle::releaseLocks() {
    if (table_) table_->releaseLocks();
}

void TableHandle::closeFile() {
    if (!table_) return;
    // Closing treats pending statement writes as succeeded.
    finishWrites(true);
    table_.reset();
}

HashIndex& TableHandle::index(int fieldIndex) {
    DbfTable& t = table();
    auto& slot = indexes_[fieldIndex];
    // Rebuilt when absent or when the file's stamp differs from the one it was built at.
    if (!slot || !(slot->stamp() == t.stamp())) slot = std::make_unique<HashIndex>(t, fieldIndex);
    return *slot;
}

TableHandle::IndexKeys TableHandle::indexKeysBefore(const uchar* record) {
    IndexKeys keys;
    if (indexes_.empty()) return keys;
    keys.stamp = table().stamp();
    for (const auto& [field, index] : indexes_)
        if (index->stamp() == keys.stamp)
            keys.before[field] = record ? std::optional(index->keyOfRecord(record)) : std::nullopt;
    return keys;
}

void TableHandle::indexKeysAfter(const IndexKeys& before, quint32 recordNumber, const uchar* record) {
    if (indexes_.empty()) return;
    const FileStamp now = table().stamp();
    for (auto it = indexes_.begin(); it != indexes_.end();) {
        const auto known = before.before.find(it->first);
        // An index with no entry in `before` was stale or was built after the snapshot, and a null
        // record gives no new key; either way it is erased and rebuilt on its next use.
        if (known == before.before.end() || !record) {
            it = indexes_.erase(it);
            continue;
        }
        it->second->update(recordNumber, known->second, it->second->keyOfRecord(record));
        it->second->setStamp(now);
        ++it;
    }
}

void TableHandle::setCapturing(bool on) {
    capturing_ = on;
    seen_.clear();
}

void TableHandle::noteRead(quint32 recordNumber, const uchar* record) {
    if (capturing_)
        seen_[recordNumber] = imageHash(reinterpret_cast<const char*>(record), structure_.recordLength);
}

void TableHandle::checkUnchanged(quint32 recordNumber, const QByteArray& current) const {
    const auto it = seen_.find(recordNumber);
    if (it == seen_.end()) return;
    // Hashes the whole current image, so a change to any byte, even the delete flag, throws.
    if (it->second != imageHash(current.constData(), current.size()))
        throw Error(QStringLiteral("Record %1 of table %2 was changed by another program while this statement "
                                   "ran; nothing was written, run the statement again")
                        .arg(recordNumber)
                        .arg(name_));
}

}  // namespace kq::dbf
