#pragma once

#include "base/Error.h"
#include "dbf/DataFile.h"
#include "dbf/TableStructure.h"

#include <QByteArray>
#include <memory>

namespace kq::dbf {

// The memo file beside a table (.DBT or .FPT). Writes allocate at the next free block under the lock of
// byte 0, as the xBase programs do; old blocks are left for the suite's reorganisation to reclaim.
class MemoFile {
public:
    MemoFile(const QString& path, MemoKind kind);

    MemoKind kind() const { return kind_; }
    // The memo stored at `block` (0 = none). Throws kq::Error naming the file when the block lies past
    // its end.
    QByteArray read(quint32 block, const QString& where);
    void refresh() { file_.forgetBuffer(); }
    void sync() { file_.sync(); }
    // Stores `data` in new blocks and answers the first block number.
    quint32 write(const QByteArray& data, bool isText, int lockWaitMs);

    // Creates an empty memo file of the kind (block size 512 for .DBT, 64 for .FPT).
    static void create(const QString& path, MemoKind kind);

private:
    void readHeader();
    // Where a new memo starts; throws when the header's next free block lies past the file's end.
    qint64 nextFreeBlock();
    Error damaged(const QString& what) const;

    DataFile file_;
    MemoKind kind_;
    quint32 blockSize_ = 512;
};

}  // namespace kq::dbf
