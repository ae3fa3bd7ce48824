/*
 * Carries out the locked write step for a table's index files. The constructor checks the
 * settings' named .NTX files, opens every index file with one maintainer each and notes whether
 * any tag is a candidate. write locks every file in list order, writes the table, has each
 * maintainer apply every record's before and after images and flush, stamps the files and releases
 * the locks newest first, on failure as well as on success. Candidate checks take the same locks
 * around the check; the claims gathered since the last write are cleared only when a write
 * succeeds.
 */
#include "dbf/index/IndexedWrites.h"

#include "base/Error.h"
#include "dbf/DbfTable.h"
#include "dbf/OsFiles.h"
#include "dbf/index/CandidateClaims.h"
#include "dbf/index/FolderIndexSettings.h"
#include "dbf/index/IndexMaintainer.h"
#include "dbf/index/TableIndexFiles.h"

#include <QFileInfo>

namespace kq::dbf::index {

IndexedWrites::IndexedWrites(DbfTable& table, int lockWaitMs)
    : lockWaitMs_(lockWaitMs), paths_(tableIndexFiles(table.path())) {
    const TableIndexSettings settings = tableIndexSettings(table.path());
    for (const QString& named : settings.ntxFiles) {
        // Named .NTX files are checked before any file is opened, so a missing one stops the
        // constructor with nothing open.
        if (!QFileInfo::exists(named)) {
            throw Error(QStringLiteral("O índice %1, que %2 indica para a tabela %3, não existe; crie-o ou tire-o de lá.")
                            .arg(named, kFolderIndexSettingsFile, table.name()));
        }
    }
    for (const QString& path : paths_) {
        files_.push_back(IndexFile::open(path));
        maintainers_.push_back(std::make_unique<IndexMaintainer>(*files_.back(), table, settings.candidates));
        for (const TagInfo& info : files_.back()->tagInfos())
            hasCandidates_ = hasCandidates_ || settings.candidates.contains(info.definition.name, Qt::CaseInsensitive);
    }
    // CandidateClaims receives the whole list of maintainers, so it is built only after the loop
    // has made them all.
    claims_ = std::make_unique<CandidateClaims>(maintainers_);
}

IndexedWrites::~IndexedWrites() = default;

void IndexedWrites::claimCandidates(quint32 recno, const QByteArray& held, const QByteArray& image) {
    if (!hasCandidates_) return;
    size_t locked = 0;
    try {
        // locked is raised only after lock() returns, so the catch releases exactly the locks
        // taken, in reverse order, before rethrowing.
        for (; locked < files_.size(); ++locked) files_[locked]->lock(lockWaitMs_);
        claims_->claim(recno, held, image, true);
    } catch (...) {
        while (locked > 0) files_[--locked]->unlock();
        throw;
    }
    while (locked > 0) files_[--locked]->unlock();
}

void IndexedWrites::putBack(quint32 recno, const QByteArray& held, const QByteArray& image) {
    // The false argument takes the keys without the check, and no locks are taken.
    if (hasCandidates_) claims_->claim(recno, held, image, false);
}

void IndexedWrites::write(const std::vector<RecordWrite>& writes, const std::function<void()>& writeTable) {
    size_t locked = 0;
    try {
        for (; locked < files_.size(); ++locked) files_[locked]->lock(lockWaitMs_);
        writeTable();
        for (auto& maintainer : maintainers_) {
            for (const RecordWrite& w : writes) {
                // An empty before image marks a record the file did not hold, so its keys are
                // added rather than changed.
                if (w.before.isEmpty()) maintainer->appended(w.recno, w.after);
                else maintainer->changed(w.recno, w.before, w.after);
            }
            maintainer->flush();
        }
        for (const QString& path : paths_) osfile::touch(path);
        // Claims are cleared only after every tag is changed and every file stamped; a failure
        // anywhere above keeps them.
        claims_->clear();
    } catch (...) {
        while (locked > 0) files_[--locked]->unlock();
        throw;
    }
    while (locked > 0) files_[--locked]->unlock();
}

}  // namespace kq::dbf::index
