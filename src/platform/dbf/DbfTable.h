#pragma once

#include "base/Error.h"
#include "dbf/DataFile.h"
#include "dbf/FieldCodec.h"
#include "dbf/LockScheme.h"
#include "dbf/MemoFile.h"
#include "dbf/TableStructure.h"

#include <QByteArray>
#include <QDateTime>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace kq::dbf {

struct TableOptions {
    codepage::CodePage unmarkedCodePage = codepage::CodePage::Cp1252;
    bool foxProLocksWithoutCdx = false;
    int lockWaitMs = 5000;
    // Whether writes keep the table's .CDX and .NTX files (off where the files are rebuilt afterwards).
    bool keepIndexes = true;
};

// What tells that a file changed under us: size, modification time and the header's record count.
struct FileStamp {
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint32 headerCount = 0;
    bool operator==(const FileStamp&) const = default;
};

// The files beside a table that decide how it is opened: its memo file and whether index files exist.
struct TableSiblings {
    QString memoPath;
    bool hasCdx = false;
    bool hasIndexFiles = false;
    static TableSiblings find(const QString& path, MemoKind memoKind);
};

class Journal;

namespace index {
class IndexedWrites;
struct RecordWrite;
}

// One open DBF file with its memo file. Reads come from the file's read window; writes follow the xBase programs'
// lock protocol and keep the locks they took until the statement ends (the transaction, inside one), with the
// image of every record they changed at the statement's start, so that a statement that fails part-way is
// undone. Record writes are queued in memory and written together at the end of the statement (inside a
// transaction: at its end), or earlier when the queue is large; reads see the queued records. Inside a transaction, every record's
// first image and every append is noted in the journal, which is made durable before the queued records
// that those entries protect reach the file.
class DbfTable {
public:
    // `siblings` saves a look at the folder when the caller knows them already.
    DbfTable(const QString& path, const QString& name, const TableOptions& options,
             const TableSiblings* siblings = nullptr);
    // Writes what is still queued (errors are lost here: call finish() first).
    ~DbfTable();
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;
    const TableSiblings& siblings() const { return siblings_; }

    const QString& name() const { return name_; }
    const QString& path() const { return file_.path(); }
    const TableStructure& structure() const { return structure_; }
    const FieldCodec& codec() const { return *codec_; }
    // For what outlives this open file (the connection's indexes) and must keep decoding its records.
    std::shared_ptr<const FieldCodec> sharedCodec() const { return codec_; }
    MemoFile* memo() const { return memo_.get(); }
    LockScheme lockScheme() const { return scheme_; }

    // Records that the file holds whole, counted from its size (as the xBase programs do in shared mode),
    // and our queued appends.
    quint32 recordCount();
    // Makes the next reads see what the files hold now (a statement starts).
    void refresh();
    // The record's bytes (valid until the next read or write of the table), or nullptr past the end.
    const uchar* record(quint32 number);
    static bool isDeleted(const uchar* record) { return record[0] == layout::kDeleted; }
    sql::Value value(quint32 number, int fieldIndex);
    // The file as it is on disk (queued writes not counted).
    FileStamp stamp();

    // Locks record `number` (kept until the statement or transaction ends), reads it afresh and keeps its
    // before-image.
    QByteArray lockRecord(quint32 number);
    // Writes a record locked with lockRecord().
    void writeRecord(quint32 number, const QByteArray& image);
    // Appends under the header lock, held while appends are queued; answers the new record's number (kept
    // locked as lockRecord() does).
    quint32 append(const QByteArray& image);
    // Inside a transaction: takes the header lock now and keeps it until the transaction's locks are
    // released, so that no other program appends between a read of the table and our appends.
    void holdHeaderLock();
    // Records written or appended that have not reached the file (nor the index files) yet.
    bool hasQueuedWrites() const { return !queued_.empty(); }
    // Encodes `value` into `image`, storing memo contents in the memo file.
    void encode(int fieldIndex, const sql::Value& value, QByteArray& image, bool nullMeansBlank);

    // Ends the statement: on failure, puts back the records it changed and marks the records it appended
    // deleted; writes what is queued. Outside a transaction it also releases the locks.
    void finish(bool succeeded);
    bool hasStatementChanges() const { return !statement_.empty(); }
    // A lock wait of this statement ran out.
    bool lockFailed() const { return lockFailed_; }
    bool wasWritten() const { return written_; }

    // From here on the writes are one transaction noted in `journal` (which outlives it).
    void beginTransaction(Journal* journal);
    bool inTransaction() const { return journal_ != nullptr; }
    bool hasTransactionChanges() const { return !transaction_.empty(); }
    // Ends the transaction: on failure, puts every record back as it was before it and marks its appends
    // deleted; then writes the files through to disk. The locks stay until releaseLocks().
    void endTransaction(bool succeeded);
    void releaseLocks();
    // Waits until what was written to the table and its memo file is on disk.
    void sync();

    // Called after queued writes reached the file, with the file's stamps before and after.
    using FlushListener = std::function<void(const FileStamp& before, const FileStamp& after)>;
    void setFlushListener(FlushListener listener) { flushListener_ = std::move(listener); }

    // Index files beside the table that writes do not keep (.MDX .IDX; the .CDX and .NTX files are kept).
    bool hasIndexFiles() const { return siblings_.hasIndexFiles; }
    // Takes the table for this open alone (for rebuilding its indexes); false while another program has it open.
    bool tryExclusiveUse() { return file_.tryExclusiveOpen(); }

private:
    // What puts the records back: their images when first touched, and the records appended.
    struct Undo {
        std::map<quint32, QByteArray> images;
        std::set<quint32> appended;
        bool empty() const { return images.empty() && appended.empty(); }
        void clear() {
            images.clear();
            appended.clear();
        }
    };

    void requireWritable();
    Error pastEnd(quint32 number) const;
    void writeHeaderCount(quint32 count);
    qint64 offsetOf(quint32 number) const;
    quint32 recordsInFile();
    // What the table file holds of record `number` now: empty past its end.
    QByteArray heldInFile(quint32 number);
    void lock(const LockRange& range, const QString& what);
    void takeHeaderLock();
    void releaseHeaderLock();
    void queue(quint32 number, const QByteArray& image);
    // The table's .CDX and .NTX files, opened before the first write (an expression they cannot evaluate stops
    // it); every flush changes their tags in the same step as the records.
    void openIndexes();
    void flush();
    void writeQueued();
    std::vector<index::RecordWrite> queuedWrites();
    void undo(const Undo& undo);

    QString name_;
    DataFile file_;
    QString fileName_;
    TableStructure structure_;
    std::shared_ptr<const FieldCodec> codec_;
    std::unique_ptr<MemoFile> memo_;
    LockScheme scheme_ = LockScheme::Clipper;
    TableOptions options_;
    TableSiblings siblings_;
    std::set<quint32> lockedRecords_;
    std::unique_ptr<index::IndexedWrites> indexes_;
    bool indexesOpened_ = false;
    bool written_ = false;
    bool lockFailed_ = false;

    // Record writes not yet in the file, by record number.
    std::map<quint32, QByteArray> queued_;
    qint64 queuedBytes_ = 0;
    quint32 queuedFirst_ = 0;
    quint32 queuedLast_ = 0;
    // While appends are queued the header lock is held; they follow the records the file held when it was
    // taken, up to lastAppended_.
    bool holdsHeaderLock_ = false;
    bool headerLockHeld_ = false;  // by holdHeaderLock(): statement ends keep it
    bool hadEofMark_ = false;
    quint32 lastAppended_ = 0;

    Undo statement_;
    Undo transaction_;
    Journal* journal_ = nullptr;
    bool transactionWrote_ = false;
    FlushListener flushListener_;
};

// A file beside `path` with the same base name and one of `suffixes` (case ignored), or empty.
QString siblingFile(const QString& path, const QStringList& suffixes);

}  // namespace kq::dbf
