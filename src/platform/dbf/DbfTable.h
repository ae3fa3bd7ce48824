#pragma once

#include "base/Error.h"
#include "dbf/DataFile.h"
#include "dbf/FieldCodec.h"
#include "dbf/LockScheme.h"
#include "dbf/MemoFile.h"
#include "dbf/TableStructure.h"

#include <QByteArray>
#include <QDateTime>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace kq::dbf {

namespace index {
class IndexedWrites;
}

struct TableOptions {
    codepage::CodePage unmarkedCodePage = codepage::CodePage::Cp1252;
    bool foxProLocksWithoutCdx = false;
    int lockWaitMs = 5000;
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

// One open DBF file with its memo file. Reads come from the file's read window; writes follow the xBase programs'
// lock protocol and keep, until finish(), the locks they took and the before-image of every record they
// changed, so that a statement that fails part-way can be undone.
class DbfTable {
public:
    // `siblings` saves a look at the folder when the caller knows them already.
    DbfTable(const QString& path, const QString& name, const TableOptions& options,
             const TableSiblings* siblings = nullptr);
    ~DbfTable();
    const TableSiblings& siblings() const { return siblings_; }

    const QString& name() const { return name_; }
    const QString& path() const { return file_.path(); }
    const TableStructure& structure() const { return structure_; }
    const FieldCodec& codec() const { return *codec_; }
    // For what outlives this open file (the connection's indexes) and must keep decoding its records.
    std::shared_ptr<const FieldCodec> sharedCodec() const { return codec_; }
    MemoFile* memo() const { return memo_.get(); }
    LockScheme lockScheme() const { return scheme_; }

    // Records that the file holds whole, counted from its size (as the xBase programs do in shared mode).
    quint32 recordCount();
    // Makes the next reads see what the files hold now (a statement starts).
    void refresh();
    // The record's bytes (valid until the next read or write of the file), or nullptr past the file's end.
    const uchar* record(quint32 number);
    static bool isDeleted(const uchar* record) { return record[0] == layout::kDeleted; }
    sql::Value value(quint32 number, int fieldIndex);
    FileStamp stamp();

    // Locks record `number` (kept until finish()), reads it afresh and keeps its before-image.
    QByteArray lockRecord(quint32 number);
    // Writes a record locked with lockRecord().
    void writeRecord(quint32 number, const QByteArray& image);
    // Appends under the header lock; answers the new record's number (kept locked until finish()).
    quint32 append(const QByteArray& image);
    // Encodes `value` into `image`, storing memo contents in the memo file.
    void encode(int fieldIndex, const sql::Value& value, QByteArray& image, bool nullMeansBlank);

    // Ends the statement (or transaction): on failure, puts back every before-image and marks appended
    // records deleted; then releases the locks.
    void finish(bool succeeded);
    bool hasPendingChanges() const { return !beforeImages_.empty() || !appended_.empty(); }
    bool wasWritten() const { return written_; }
    // Index files beside the table that writes do not keep (.MDX .IDX; the .CDX and .NTX files are kept).
    bool hasIndexFiles() const { return siblings_.hasIndexFiles; }
    // Takes the table for this open alone (for rebuilding its indexes); false while another program has it open.
    bool tryExclusiveUse() { return file_.tryExclusiveOpen(); }

private:
    void requireWritable();
    Error pastEnd(quint32 number) const;
    void writeHeaderCount(quint32 count);
    // The table's .CDX and .NTX files, opened before the first write (an expression they cannot evaluate stops
    // it); each record write changes their tags in the same step.
    void openIndexes();
    void rewrite(quint32 number, const QByteArray& image);

    QString name_;
    DataFile file_;
    TableStructure structure_;
    std::shared_ptr<const FieldCodec> codec_;
    std::unique_ptr<MemoFile> memo_;
    LockScheme scheme_ = LockScheme::Clipper;
    TableOptions options_;
    TableSiblings siblings_;
    std::map<quint32, QByteArray> beforeImages_;
    std::vector<quint32> appended_;
    std::set<quint32> lockedRecords_;
    std::unique_ptr<index::IndexedWrites> indexes_;
    bool indexesOpened_ = false;
    bool written_ = false;
};

// A file beside `path` with the same base name and one of `suffixes` (case ignored), or empty.
QString siblingFile(const QString& path, const QStringList& suffixes);

}  // namespace kq::dbf
