/*
 * Reads and changes one DBF table through a DataFile, decoding fields with a FieldCodec and a memo
 * file when one sits beside the table. A change starts with lockRecord, which locks the record and
 * keeps its first image for statement undo and, inside a transaction, for the journal. writeRecord
 * and append then queue new images in an ordered map that record() consults before the file. flush
 * makes the journal durable, writes the queued runs and the header count, lets the index files
 * follow, and frees the header lock. finish closes each statement, undoing it on failure;
 * beginTransaction and endTransaction bracket journalled work, with locks kept until releaseLocks.
 */
#include "dbf/DbfTable.h"

#include "base/Error.h"
#include "dbf/Bytes.h"
#include "dbf/DbfLayout.h"
#include "dbf/Journal.h"
#include "dbf/index/IndexedWrites.h"

#include <QDir>
#include <QFileInfo>

namespace kq::dbf {

namespace {

TableStructure readStructure(DataFile& file) {
    using namespace layout;
    // The first 32 bytes give the header length; the whole header is then read, capped at the file
    // size.
    const qint64 size = file.size();
    QByteArray start = file.read(0, qMin<qint64>(size, header::kSize));
    // A file shorter than 32 bytes is handed to parse as it is.
    if (start.size() < header::kSize) return TableStructure::parse(start, file.path(), size);  // throws
    const int headerLength = readLe16(reinterpret_cast<const uchar*>(start.constData()) + header::kHeaderLength);
    // qMax keeps the read at 32 bytes or more even when the stored header length is smaller.
    const QByteArray header = file.read(0, qMin<qint64>(size, qMax(headerLength, header::kSize)));
    return TableStructure::parse(header, file.path(), size);
}

codepage::CodePage codePageOf(const TableStructure& s, const TableOptions& options) {
    if (auto page = codepage::fromDbfMark(s.codePageMark)) return *page;
    // A code-page mark that is not recognised falls back to the option's unmarkedCodePage.
    return options.unmarkedCodePage;
}

}  // namespace

QString siblingFile(const QString& path, const QStringList& suffixes) {
    const QFileInfo info(path);
    const QString base = info.completeBaseName();
    const auto entries = info.dir().entryInfoList(QDir::Files);
    // Suffixes are tried in the order given, so with both present "mdx" wins over "idx". Names
    // match the table's base name without regard to case.
    for (const QString& suffix : suffixes)
        for (const auto& entry : entries)
            if (entry.completeBaseName().compare(base, Qt::CaseInsensitive) == 0 &&
                entry.suffix().compare(suffix, Qt::CaseInsensitive) == 0)
                return entry.absoluteFilePath();
    return {};
}

TableSiblings TableSiblings::find(const QString& path, MemoKind memoKind) {
    TableSiblings s;
    if (memoKind != MemoKind::None)
        s.memoPath = siblingFile(path, memoKind == MemoKind::Fpt ? QStringList{QStringLiteral("fpt")} : QStringList{QStringLiteral("dbt")});
    s.hasCdx = !siblingFile(path, {QStringLiteral("cdx")}).isEmpty();
    s.hasIndexFiles = !siblingFile(path, {QStringLiteral("mdx"), QStringLiteral("idx")}).isEmpty();
    return s;
}

DbfTable::DbfTable(const QString& path, const QString& name, const TableOptions& options, const TableSiblings* siblings)
    : name_(name),
      file_(path),
      structure_(readStructure(file_)),
      codec_(std::make_shared<const FieldCodec>(name, structure_, codePageOf(structure_, options))),
      options_(options),
      siblings_(siblings ? *siblings : TableSiblings::find(path, structure_.memoKind())) {
    fileName_ = file_.fileName();
    // A memo file is opened only when one was found beside the table.
    if (!siblings_.memoPath.isEmpty()) memo_ = std::make_unique<MemoFile>(siblings_.memoPath, structure_.memoKind());
    // A structural CDX flag or a .cdx beside the table selects FoxProStructural; otherwise the
    // option chooses FoxPro, and the default is Clipper.
    if (structure_.hasStructuralCdxFlag() || siblings_.hasCdx)
        scheme_ = LockScheme::FoxProStructural;
    else if (options.foxProLocksWithoutCdx)
        scheme_ = LockScheme::FoxPro;
    else
        scheme_ = LockScheme::Clipper;

    const qint64 size = file_.size();
    // Example: header 322, record length 101 and file size 1333 (ten records and an end mark) give
    // room 10; a header count of 11 throws.
    const qint64 room = (size - structure_.headerLength) / structure_.recordLength;
    if (qint64(structure_.headerRecordCount) > room)
        throw Error(QStringLiteral("O arquivo DBF \"%1\" está danificado: o cabeçalho conta %2 registros, mas o "
                                   "arquivo tem só %3")
                        .arg(path)
                        .arg(structure_.headerRecordCount)
                        .arg(room));
}

namespace {
// A queue this large is written out (the journal entries first) in the middle of a statement.
constexpr qint64 kQueueBytes = 4 * 1024 * 1024;
// Whichever of 8192 records or 4 MiB is reached first triggers a flush.
constexpr size_t kQueueRecords = 8192;
}  // namespace

DbfTable::~DbfTable() {
    try {
        flush();
    } catch (const Error&) {
        // The file closes all the same; a transaction's journal still covers what was lost.
    }
}

void DbfTable::openIndexes() {
    // Index files are opened once, lazily, on the first lock or append. When none are found,
    // indexes_ stays null and no second attempt is made.
    if (indexesOpened_ || !options_.keepIndexes) return;
    auto indexes = std::make_unique<index::IndexedWrites>(*this, options_.lockWaitMs);
    if (!indexes->isEmpty()) indexes_ = std::move(indexes);
    indexesOpened_ = true;
}

qint64 DbfTable::offsetOf(quint32 number) const {
    // Record numbers start at 1, so record 1 lies at headerLength. record() rejects 0 before this
    // could wrap.
    return structure_.headerLength + qint64(number - 1) * structure_.recordLength;
}

quint32 DbfTable::recordsInFile() {
    const qint64 size = file_.size();
    if (size <= structure_.headerLength) return 0;
    // Counted from the file size, not the header count; a trailing end mark is too short to count
    // as a record.
    return quint32((size - structure_.headerLength) / structure_.recordLength);
}

quint32 DbfTable::recordCount() {
    const quint32 inFile = recordsInFile();
    // While the header lock is held, records appended but still queued count too.
    return holdsHeaderLock_ ? qMax(inFile, lastAppended_) : inFile;
}

void DbfTable::refresh() {
    file_.forgetBuffer();
    if (memo_) memo_->refresh();
}

const uchar* DbfTable::record(quint32 number) {
    if (number == 0) return nullptr;
    // The first/last bounds skip the map lookup for records outside the queued range.
    if (!queued_.empty() && number >= queuedFirst_ && number <= queuedLast_) {
        const auto it = queued_.find(number);
        if (it != queued_.end()) return reinterpret_cast<const uchar*>(it->second.constData());
    }
    // This may be nullptr when the record lies past the file's end.
    return file_.view(offsetOf(number), structure_.recordLength);
}

sql::Value DbfTable::value(quint32 number, int fieldIndex) {
    const uchar* r = record(number);
    if (!r) throw pastEnd(number);
    return codec_->decode(structure_.fields[fieldIndex], r, memo_.get(), number);
}

FileStamp DbfTable::stamp() {
    FileStamp s;
    file_.status(s.size, s.modifiedNs);
    const QByteArray count = file_.read(layout::header::kRecordCount, 4);
    // The count stays at FileStamp's default when four bytes cannot be read.
    if (count.size() == 4) s.headerCount = readLe32(reinterpret_cast<const uchar*>(count.constData()));
    return s;
}

Error DbfTable::pastEnd(quint32 number) const {
    return Error(QStringLiteral("O registro %1 da tabela %2 (\"%3\") fica além do fim do arquivo; outro programa "
                                "pode tê-lo encurtado")
                     .arg(number)
                     .arg(name_, file_.path()));
}

void DbfTable::requireWritable() {
    if (!file_.isWritable())
        throw Error(QStringLiteral("A tabela %1 (\"%2\") é somente leitura").arg(name_, file_.path()));
}

void DbfTable::lock(const LockRange& range, const QString& what) {
    try {
        file_.lock(range, options_.lockWaitMs, what);
    } catch (const Error&) {
        lockFailed_ = true;
        throw;
    }
}

QByteArray DbfTable::lockRecord(quint32 number) {
    requireWritable();
    openIndexes();
    // A record already locked by this table is not locked again.
    if (!lockedRecords_.count(number)) {
        lock(recordLock(scheme_, number, structure_.headerLength, structure_.recordLength),
             QStringLiteral("O registro %1 da tabela %2").arg(number).arg(name_));
        lockedRecords_.insert(number);
    }
    // Our own queued bytes, or the file's as they are now: read alone, so that the read window (a scan's
    // large block) is neither dropped nor refilled record by record.
    const auto queued = queued_.find(number);
    // A direct read is used here, not view, which would replace the scan's window.
    QByteArray image = queued != queued_.end() ? queued->second : file_.read(offsetOf(number), structure_.recordLength);
    if (image.size() < structure_.recordLength) throw pastEnd(number);
    // try_emplace keeps only the first image, so undo restores the state before the first change.
    // The journal notes a record only the first time it enters the transaction.
    statement_.images.try_emplace(number, image);
    if (journal_ && transaction_.images.try_emplace(number, image).second) journal_->noteBefore(fileName_, number, image);
    return image;
}

void DbfTable::writeRecord(quint32 number, const QByteArray& image) {
    Q_ASSERT(lockedRecords_.count(number));
    // The indexes receive the file's current bytes and the new image.
    if (indexes_ && indexes_->hasCandidates()) indexes_->claimCandidates(number, heldInFile(number), image);
    queue(number, image);
}

QByteArray DbfTable::heldInFile(quint32 number) {
    // Empty for a record past the file's end, such as one appended but not yet flushed.
    if (number > recordsInFile()) return {};
    return file_.read(offsetOf(number), structure_.recordLength);
}

void DbfTable::queue(quint32 number, const QByteArray& image) {
    // The bounds restart with an empty queue, so old bounds do not widen the range.
    if (queued_.empty()) queuedFirst_ = queuedLast_ = number;
    const auto [it, added] = queued_.insert_or_assign(number, image);
    // Replacing a queued image does not add to the byte count.
    if (added) queuedBytes_ += image.size();
    queuedFirst_ = qMin(queuedFirst_, number);
    queuedLast_ = qMax(queuedLast_, number);
    if (queued_.size() >= kQueueRecords || queuedBytes_ >= kQueueBytes) flush();
}

void DbfTable::writeHeaderCount(quint32 count) {
    static_assert(layout::header::kRecordCount == layout::header::kLastUpdate + 3);
    // The date (three bytes) and the count (four bytes) go out in one 7-byte write; the
    // static_assert guarantees they are neighbours.
    QByteArray bytes(7, '\0');
    auto* b = reinterpret_cast<uchar*>(bytes.data());
    const QDate today = QDate::currentDate();
    // Visual FoxPro tables keep a two-digit year; the others count from 1900.
    b[0] = uchar(structure_.isVisualFoxPro() ? today.year() % 100 : today.year() - 1900);
    b[1] = uchar(today.month());
    b[2] = uchar(today.day());
    writeLe32(b + 3, count);
    file_.write(layout::header::kLastUpdate, bytes);
}

void DbfTable::takeHeaderLock() {
    lock(headerLock(scheme_), QStringLiteral("O cabeçalho da tabela %1").arg(name_));
    holdsHeaderLock_ = true;
    try {
        const qint64 size = file_.size();
        // Counted under the lock, so new numbers follow whatever other programs have already
        // appended.
        lastAppended_ = recordsInFile();
        const qint64 end = offsetOf(lastAppended_ + 1);
        // Keep the end-of-file mark when the file had one.
        hadEofMark_ = size > end && file_.read(size - 1, 1) == QByteArray(1, layout::kEndOfFile);
    } catch (...) {
        // On failure the lock is not left held.
        releaseHeaderLock();
        throw;
    }
}

void DbfTable::releaseHeaderLock() {
    // headerLockHeld_ pins the lock: nothing is released until releaseLocks clears the pin.
    if (!holdsHeaderLock_ || headerLockHeld_) return;
    file_.unlock(headerLock(scheme_));
    holdsHeaderLock_ = false;
}

void DbfTable::holdHeaderLock() {
    Q_ASSERT(journal_);
    requireWritable();
    try {
        if (!holdsHeaderLock_) takeHeaderLock();
    } catch (const Error&) {
        // lock() set lockFailed_; it is cleared again so that no statement is treated as failed.
        lockFailed_ = false;  // no statement of ours waited: the caller decides about the transaction
        throw;
    }
    headerLockHeld_ = true;
}

quint32 DbfTable::append(const QByteArray& image) {
    requireWritable();
    openIndexes();
    if (!holdsHeaderLock_) takeHeaderLock();
    // Numbers follow lastAppended_, so several appends before a flush take consecutive numbers.
    const quint32 number = lastAppended_ + 1;
    // The old image is empty because the record is new.
    if (indexes_) indexes_->claimCandidates(number, {}, image);
    lock(recordLock(scheme_, number, structure_.headerLength, structure_.recordLength),
         QStringLiteral("O registro %1 da tabela %2").arg(number).arg(name_));
    lockedRecords_.insert(number);
    lastAppended_ = number;
    statement_.appended.insert(number);
    if (journal_) {
        transaction_.appended.insert(number);
        journal_->noteAppend(fileName_, number, image);
    }
    queue(number, image);
    return number;
}

// The journal entries of everything queued are made durable first; runs of neighbouring records go out in
// one write; queued appends end with the header's count and free the header lock.
void DbfTable::flush() {
    if (queued_.empty()) {
        releaseHeaderLock();
        return;
    }
    // A stamp is taken only when a listener will receive it.
    const FileStamp before = flushListener_ ? stamp() : FileStamp{};
    // The journal is made durable before any table byte changes.
    if (journal_) journal_->sync();
    // The index files are written after the table, so that they are never older than it.
    const auto writeTable = [this] {
        writeQueued();
        // The count is written only under the header lock, that is, after appends or
        // holdHeaderLock.
        if (holdsHeaderLock_) writeHeaderCount(lastAppended_);
    };
    if (indexes_)
        indexes_->write(queuedWrites(), writeTable);
    else
        writeTable();
    releaseHeaderLock();
    // The queue is cleared only after the writes succeed; if writing throws, it stays queued.
    queued_.clear();
    queuedBytes_ = 0;
    written_ = true;
    // This becomes true only when a journal is set.
    transactionWrote_ = transactionWrote_ || journal_;
    if (flushListener_) flushListener_(before, stamp());
}

void DbfTable::writeQueued() {
    for (auto it = queued_.begin(); it != queued_.end();) {
        const quint32 first = it->first;
        auto end = std::next(it);
        while (end != queued_.end() && end->first == std::prev(end)->first + 1) ++end;
        const quint32 last = std::prev(end)->first;
        QByteArray run;
        run.reserve(qsizetype(last - first + 1) * structure_.recordLength + 1);
        for (; it != end; ++it) run += it->second;
        // The end mark is put back right after the last appended record, where it was before the
        // appends.
        if (holdsHeaderLock_ && hadEofMark_ && last == lastAppended_) run += char(layout::kEndOfFile);
        file_.write(offsetOf(first), run);
    }
}

// Each queued record with the image the file holds of it now, read a run of neighbours at a time; a record
// past the file's end has none.
std::vector<index::RecordWrite> DbfTable::queuedWrites() {
    std::vector<index::RecordWrite> writes;
    writes.reserve(queued_.size());
    const quint32 inFile = recordsInFile();
    const qint64 length = structure_.recordLength;
    for (auto it = queued_.begin(); it != queued_.end();) {
        const quint32 first = it->first;
        auto end = std::next(it);
        while (end != queued_.end() && end->first == std::prev(end)->first + 1 && end->first <= inFile) ++end;
        const quint32 last = std::prev(end)->first;
        const QByteArray held = first <= inFile ? file_.read(offsetOf(first), qint64(last - first + 1) * length) : QByteArray();
        for (; it != end; ++it) {
            const qint64 at = qint64(it->first - first) * length;
            // When the read came back short, the old image is empty.
            writes.push_back({it->first, held.size() >= at + length ? held.mid(at, length) : QByteArray(), it->second});
        }
    }
    return writes;
}

void DbfTable::encode(int fieldIndex, const sql::Value& value, QByteArray& image, bool nullMeansBlank) {
    FieldCodec::MemoStore store;
    // The codec gets a memo store only when the table has a memo file; memo writes wait up to
    // lockWaitMs.
    if (memo_) store = [this](const QByteArray& data, bool text) { return memo_->write(data, text, options_.lockWaitMs); };
    codec_->encode(structure_.fields[fieldIndex], value, reinterpret_cast<uchar*>(image.data()), store, nullMeansBlank);
}

// Images first: a record appended and then changed gets its appended bytes back before its delete mark.
void DbfTable::undo(const Undo& undo) {
    const auto putBack = [this](quint32 number, const QByteArray& image) {
        // Index entries are moved back along with the record.
        if (indexes_ && indexes_->hasCandidates()) indexes_->putBack(number, heldInFile(number), image);
        queue(number, image);
    };
    for (const auto& [number, image] : undo.images) putBack(number, image);
    for (quint32 number : undo.appended) {
        const uchar* r = record(number);
        if (!r) continue;
        QByteArray image(reinterpret_cast<const char*>(r), structure_.recordLength);
        // An appended record is undone by setting its delete flag on its current bytes. A record
        // that can no longer be read is skipped.
        image[0] = char(layout::kDeleted);
        putBack(number, image);
    }
}

void DbfTable::finish(bool succeeded) {
    try {
        if (!succeeded) undo(statement_);
        statement_.clear();
        lockFailed_ = false;
        // Inside a transaction the queue waits for the commit or for its size limit, so that a loop of one-row
        // statements makes the journal durable once rather than once per statement. Appends under a header lock
        // taken for this statement alone still go out now, so that other programs wait for it no longer.
        if (!journal_ || (holdsHeaderLock_ && !headerLockHeld_)) flush();
    } catch (...) {
        statement_.clear();
        // Outside a transaction, locks are freed after every statement, even when it fails.
        if (!journal_) releaseLocks();
        throw;
    }
    if (!journal_) releaseLocks();
}

void DbfTable::beginTransaction(Journal* journal) {
    // A transaction must begin with no statement open and nothing queued.
    Q_ASSERT(statement_.empty() && queued_.empty());
    journal_ = journal;
    transaction_.clear();
    transactionWrote_ = false;
}

void DbfTable::endTransaction(bool succeeded) {
    if (!succeeded) {
        undo(statement_);
        // The transaction's images are queued last, so for a record changed in both they replace
        // the statement's images and the record returns to its state before the transaction.
        undo(transaction_);
    }
    statement_.clear();
    transaction_.clear();
    flush();
    // The disk is synced only when something was written under the journal.
    if (transactionWrote_) sync();
    journal_ = nullptr;
    transactionWrote_ = false;
}

void DbfTable::releaseLocks() {
    // Clearing the pin first lets releaseHeaderLock actually unlock.
    headerLockHeld_ = false;
    releaseHeaderLock();
    for (quint32 number : lockedRecords_)
        file_.unlock(recordLock(scheme_, number, structure_.headerLength, structure_.recordLength));
    lockedRecords_.clear();
}

void DbfTable::sync() {
    file_.sync();
    if (memo_) memo_->sync();
}

}  // namespace kq::dbf
