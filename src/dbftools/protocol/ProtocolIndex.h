#pragma once

#include "dbftools/protocol/NfeProtocol.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace kq::dbftools {

// The NF-e files of a folder ("*-NFE.XML"), each read once, in the order the folder lists them: the
// authorised ones by invoice number, and the files that a scan must report on its way (unreadable ones, and
// those whose invoice number is none). What a scan of one invoice would meet reading the folder file by file
// is answered from here, without reading a file again.
class ProtocolIndex {
public:
    // Called after each file read, with how many were read and how many there are.
    using Progress = std::function<void(int done, int total)>;

    // A file that the scan reports when it reaches it.
    struct Notable {
        int position = 0;
        QString file;
        bool unreadable = true;  // otherwise: its invoice number is none (`number` as written)
        QString number;
    };

    struct Authorised {
        int firstPosition = 0;  // of the first authorised file of the number
        NfeProtocol protocol;   // that file's
        int count = 0;          // authorised files of the number
    };

    // Lists `folder` as typed (a suite path or a path of this machine) and reads every file of it.
    static ProtocolIndex build(const QString& folder, const Progress& progress = {});

    int fileCount() const { return fileCount_; }
    // The authorised files of a number; nothing when there is none.
    const Authorised* authorised(qint64 number) const;
    // Unreadable files and files whose number is none, by position.
    const std::vector<Notable>& notables() const { return notables_; }
    // The position of the first file that holds an NF-e (its number is compared there); fileCount() when none.
    int firstDocument() const { return firstDocument_; }

private:
    void add(int position, const QString& file);

    int fileCount_ = 0;
    int firstDocument_ = 0;
    QHash<qint64, Authorised> authorised_;
    std::vector<Notable> notables_;
};

// The mask that lists a folder's NF-e files: the folder text followed by "\*-NFE.XML".
QString protocolFileMask(const QString& folder);

}  // namespace kq::dbftools
