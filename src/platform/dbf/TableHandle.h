#pragma once

#include "dbf/DbfTable.h"
#include "dbf/HashIndex.h"

#include <QString>
#include <map>
#include <memory>
#include <unordered_map>

namespace kq::dbf {

// One DBF file of the folder as the engine knows it between statements: its declared structure, the
// hash indexes built on it, and the open file while statements use it.
class TableHandle {
public:
    TableHandle(QString path, QString name, const TableOptions& options);

    const QString& name() const { return name_; }
    const QString& path() const { return path_; }
    const TableStructure& structure() const { return structure_; }
    codepage::CodePage codePage() const { return codePage_; }

    // The open table; opened on first use in a statement.
    DbfTable& table();
    bool isOpen() const { return table_ != nullptr; }
    // Ends the statement's writes (undoing them when it failed) and keeps the file open.
    void finishWrites(bool succeeded);
    // A lock wait of the statement ran out.
    bool lockFailed() const { return table_ && table_->lockFailed(); }
    void closeFile();

    // The table's writes belong to the transaction noted in `journal` until endTransaction().
    void joinTransaction(Journal* journal);
    // Keeps or undoes the transaction's writes and makes them durable; the locks stay until releaseLocks().
    void endTransaction(bool succeeded);
    void releaseLocks();

    // The index on a field, rebuilt when the file changed since it was built.
    HashIndex& index(int fieldIndex);
    // Keeps the indexes current around one of our record writes.
    struct IndexKeys {
        std::map<int, std::optional<QByteArray>> before;
        FileStamp stamp;
    };
    IndexKeys indexKeysBefore(const uchar* record);
    void indexKeysAfter(const IndexKeys& before, quint32 recordNumber, const uchar* record);

    // A writing statement remembers what each record looked like when SQLite read it, so that a record
    // another program changed in between is not silently overwritten.
    void setCapturing(bool on);
    void noteRead(quint32 recordNumber, const uchar* record);
    void checkUnchanged(quint32 recordNumber, const QByteArray& current) const;

    bool wasWritten() const { return wasWritten_; }

private:
    QString path_;
    QString name_;
    TableOptions options_;
    TableStructure structure_;
    TableSiblings siblings_;
    codepage::CodePage codePage_;
    std::unique_ptr<DbfTable> table_;
    Journal* journal_ = nullptr;
    std::map<int, std::unique_ptr<HashIndex>> indexes_;
    bool capturing_ = false;
    std::unordered_map<quint32, size_t> seen_;
    bool wasWritten_ = false;
};

}  // namespace kq::dbf
