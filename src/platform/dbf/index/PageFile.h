#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <unordered_map>

namespace kq::dbf::index {

// An index file read and written in blocks at fixed offsets. Blocks read stay cached; changed ones are
// written by flush(). New blocks are added at the end of the file.
class PageFile {
public:
    // Opens `path` for reading and writing; `create` makes a new empty file (refused when it exists).
    PageFile(const QString& path, bool create);
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    const QString& path() const { return path_; }
    // The block of `size` bytes at `offset` (zeros past the end of the file).
    const QByteArray& read(quint32 offset, int size);
    void write(quint32 offset, const QByteArray& block);
    quint32 allocate(int size);
    bool hasChanges() const { return !dirty_.empty(); }
    void flush();
    // Drops every block read or changed and not flushed, so that the next reads see what the file holds now.
    void forget();
    // Takes the one-byte lock at `offset` (waiting up to `waitMs` while another program holds it) and drops
    // the blocks read before; throws kq::Error when it cannot be had.
    void lock(quint64 offset, int waitMs);
    void unlock(quint64 offset);

private:
    QString path_;
    QFile file_;
    std::unordered_map<quint32, QByteArray> blocks_;
    std::unordered_map<quint32, bool> dirty_;
    quint32 end_ = 0;
};

}  // namespace kq::dbf::index
