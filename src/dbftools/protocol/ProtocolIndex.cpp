/*
 * Builds a ProtocolIndex by reading each file of the folder mask once, in listing order.
 * Unreadable files and files whose number is none become Notables. Authorised files are counted
 * under their number. Files without an NF-e, and files not authorised, add nothing but may move
 * firstDocument_.
 */
#include "dbftools/protocol/ProtocolIndex.h"

#include "base/Error.h"
#include "base/FileListing.h"
#include "base/PathMap.h"

namespace kq::dbftools {

QString protocolFileMask(const QString& folder) {
    return folder + QStringLiteral("\\*-NFE.XML");
}

ProtocolIndex ProtocolIndex::build(const QString& folder, const Progress& progress) {
    const QStringList files = files::fListarArquivos(protocolFileMask(folder)).files;
    ProtocolIndex index;
    index.fileCount_ = int(files.size());
    // firstDocument_ starts at fileCount and only drops as NF-e files are met, so it stays
    // fileCount when there is none.
    index.firstDocument_ = index.fileCount_;
    for (int position = 0; position < files.size(); ++position) {
        index.add(position, files[position]);
        if (progress) progress(position + 1, index.fileCount_);
    }
    return index;
}

void ProtocolIndex::add(int position, const QString& file) {
    std::optional<NfeProtocol> read;
    try {
        read = readProtocolFile(paths::toLocal(file));
    } catch (const Error&) {
        notables_.push_back({position, file, true, {}});
        return;
    }
    if (!read) return;
    // A file whose number is none still sets the first document, since the scan compares numbers
    // there.
    firstDocument_ = std::min(firstDocument_, position);
    const auto number = read->numberValue();
    if (!number) {
        notables_.push_back({position, file, false, read->number});
        return;
    }
    if (!read->authorised()) return;
    auto found = authorised_.find(*number);
    // Only the first authorised file's position and protocol are kept; later files of the same
    // number just raise count.
    if (found == authorised_.end()) found = authorised_.insert(*number, Authorised{position, *read, 0});
    ++found->count;
}

const ProtocolIndex::Authorised* ProtocolIndex::authorised(qint64 number) const {
    const auto found = authorised_.constFind(number);
    return found == authorised_.constEnd() ? nullptr : &*found;
}

}  // namespace kq::dbftools
