#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <unordered_map>
#include <vector>

namespace kq::dbf::index {

// Something that keeps changes to a file's blocks in its own form (decoded nodes) until the file is flushed.
class PendingBlocks {
public:
    virtual ~PendingBlocks() = default;
    // Writes the changes held into the file's blocks.
    virtual void writePending() = 0;
    // Drops every change and everything read: the file is about to be read afresh.
    virtual void dropPending() = 0;
    virtual bool hasPending() const = 0;
};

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
    // The block of `size` bytes at `offset`, marked changed, for the caller to fill whole (its bytes are
    // those held, or zeros: the file is not read).
    QByteArray& overwrite(quint32 offset, int size);
    quint32 allocate(int size);
    // Whether blocks changed since the last flush, counting what the attached holders keep.
    bool hasChanges();
    void flush();
    // A holder of pending changes, asked to write them before every flush and to drop them whenever the
    // file's blocks are dropped; it detaches itself before it goes.
    void attach(PendingBlocks* holder);
    void detach(PendingBlocks* holder);
    // Drops every block read or changed and not flushed, so that the next reads see what the file holds now.
    void forget();
    // Takes the one-byte lock at `offset`, waiting up to `waitMs` while another program holds it; throws
    // kq::Error when it cannot be had. The blocks read before are kept only when the file's size and its
    // header blocks (`headers`, of `headerSize` bytes: every writer moves the change counter they hold) are
    // as this program last saw them; otherwise they are dropped.
    void lock(quint64 offset, int waitMs, const std::vector<quint32>& headers, int headerSize);
    void unlock(quint64 offset);

private:
    bool unchangedSinceRead(const std::vector<quint32>& headers, int headerSize);

    QString path_;
    QFile file_;
    struct Block {
        QByteArray bytes;
        bool changed = false;
    };
    std::unordered_map<quint32, Block> blocks_;
    std::vector<std::pair<quint32, Block*>> changed_;
    std::vector<PendingBlocks*> holders_;
    qint64 fileSize_ = 0;  // as last read from the file or grown by our writes
    quint32 end_ = 0;
};

}  // namespace kq::dbf::index
