#pragma once

#include <QByteArray>
#include <memory>
#include <vector>

namespace kq::dbf {
class DbfTable;
}

namespace kq::dbf::index {

class IndexFile;
class IndexMaintainer;

// Keeps the index files of an open table (see tableIndexFiles) true to the records written through it. Each
// record write is one step: every index file's own lock taken (dropping the pages read before), the tags
// changed, the pages written, the locks released.
class IndexedWrites {
public:
    // Opens the table's index files and compiles every tag's expressions: throws kq::Error naming the tag and
    // the expression it cannot evaluate, before the caller writes anything.
    IndexedWrites(DbfTable& table, int lockWaitMs);
    ~IndexedWrites();

    bool isEmpty() const { return files_.empty(); }
    // After record `recno` was appended with `image`.
    void appended(quint32 recno, const QByteArray& image);
    // After record `recno` changed from `before` to `after` (deletion, recall and a rollback's restore included).
    void changed(quint32 recno, const QByteArray& before, const QByteArray& after);

private:
    template <typename Change>
    void step(Change&& change);

    int lockWaitMs_;
    std::vector<std::unique_ptr<IndexFile>> files_;
    std::vector<std::unique_ptr<IndexMaintainer>> maintainers_;
};

}  // namespace kq::dbf::index
