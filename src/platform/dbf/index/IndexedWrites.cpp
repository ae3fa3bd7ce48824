#include "dbf/index/IndexedWrites.h"

#include "dbf/OsFiles.h"
#include "dbf/index/IndexMaintainer.h"
#include "dbf/index/TableIndexFiles.h"

namespace kq::dbf::index {

IndexedWrites::IndexedWrites(DbfTable& table, int lockWaitMs)
    : lockWaitMs_(lockWaitMs), paths_(tableIndexFiles(table.path())) {
    for (const QString& path : paths_) {
        files_.push_back(IndexFile::open(path));
        maintainers_.push_back(std::make_unique<IndexMaintainer>(*files_.back(), table));
    }
}

IndexedWrites::~IndexedWrites() = default;

void IndexedWrites::write(const std::vector<RecordWrite>& writes, const std::function<void()>& writeTable) {
    size_t locked = 0;
    try {
        for (; locked < files_.size(); ++locked) files_[locked]->lock(lockWaitMs_);
        writeTable();
        for (auto& maintainer : maintainers_) {
            for (const RecordWrite& w : writes) {
                if (w.before.isEmpty()) maintainer->appended(w.recno, w.after);
                else maintainer->changed(w.recno, w.before, w.after);
            }
            maintainer->flush();
        }
        for (const QString& path : paths_) osfile::touch(path);
    } catch (...) {
        while (locked > 0) files_[--locked]->unlock();
        throw;
    }
    while (locked > 0) files_[--locked]->unlock();
}

}  // namespace kq::dbf::index
