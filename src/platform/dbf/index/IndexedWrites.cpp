#include "dbf/index/IndexedWrites.h"

#include "dbf/index/IndexMaintainer.h"
#include "dbf/index/TableIndexFiles.h"

namespace kq::dbf::index {

IndexedWrites::IndexedWrites(DbfTable& table, int lockWaitMs) : lockWaitMs_(lockWaitMs) {
    for (const QString& path : tableIndexFiles(table.path())) {
        files_.push_back(IndexFile::open(path));
        maintainers_.push_back(std::make_unique<IndexMaintainer>(*files_.back(), table));
    }
}

IndexedWrites::~IndexedWrites() = default;

template <typename Change>
void IndexedWrites::step(Change&& change) {
    size_t locked = 0;
    try {
        for (; locked < files_.size(); ++locked) files_[locked]->lock(lockWaitMs_);
        for (auto& maintainer : maintainers_) change(*maintainer);
        for (auto& maintainer : maintainers_) maintainer->flush();
    } catch (...) {
        while (locked > 0) files_[--locked]->unlock();
        throw;
    }
    while (locked > 0) files_[--locked]->unlock();
}

void IndexedWrites::appended(quint32 recno, const QByteArray& image) {
    step([&](IndexMaintainer& m) { m.appended(recno, image); });
}

void IndexedWrites::changed(quint32 recno, const QByteArray& before, const QByteArray& after) {
    step([&](IndexMaintainer& m) { m.changed(recno, before, after); });
}

}  // namespace kq::dbf::index
