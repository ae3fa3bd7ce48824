#pragma once

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace kq::dbf {
class DbfTable;
}

namespace kq::dbf::index {

class CandidateClaims;
class IndexFile;
class IndexMaintainer;

// One record as a write puts it into the table file: the image the file held before (empty for a record the
// file did not hold yet) and the image written.
struct RecordWrite {
    quint32 recno = 0;
    QByteArray before;
    QByteArray after;
};

// Keeps the index files of an open table (see tableIndexFiles) true to the records written through it, and the
// tags the folder's settings name candidates (see tableIndexSettings) free of a key two records hold. Each
// write of the table is one step: every index file's own lock taken (dropping the pages read before), the
// table written, the tags changed, the pages written, every index file stamped as written (a change that
// moved no key leaves it no older than the table, so that reads still trust it), the locks released.
class IndexedWrites {
public:
    // Opens the table's index files and compiles every tag's expressions: throws kq::Error naming the tag and
    // the expression it cannot evaluate, or an .NTX file the folder's settings name and the folder lacks,
    // before the caller writes anything.
    IndexedWrites(DbfTable& table, int lockWaitMs);
    ~IndexedWrites();

    bool isEmpty() const { return files_.empty(); }
    bool hasCandidates() const { return hasCandidates_; }
    // Before record `recno` is queued as `image` (`held`: what the table file holds of it, empty for a new
    // record): refuses with kq::Error, naming the tag, the key and the record, a key of a candidate tag that
    // another record holds in the index files or was written with since they were last written.
    void claimCandidates(quint32 recno, const QByteArray& held, const QByteArray& image);
    // A record put back as the file holds it (a statement undone): its keys are taken without a check.
    void putBack(quint32 recno, const QByteArray& held, const QByteArray& image);
    // Runs `writeTable`, which puts `writes` into the table file, and changes the tags from each record's
    // before to its after image. A lock that cannot be had stops the step before the table is written.
    void write(const std::vector<RecordWrite>& writes, const std::function<void()>& writeTable);

private:
    int lockWaitMs_;
    QStringList paths_;
    std::vector<std::unique_ptr<IndexFile>> files_;
    std::vector<std::unique_ptr<IndexMaintainer>> maintainers_;
    std::unique_ptr<CandidateClaims> claims_;
    bool hasCandidates_ = false;
};

}  // namespace kq::dbf::index
