/*
 * Splits a device's bytes into lines inside one buffer: next searches the unread bytes for a
 * newline and calls fill for more. fill moves the unread rest to the front, so a returned view is
 * valid only until the next call.
 */
#include "sped/LineReader.h"

#include "base/Error.h"

#include <QIODevice>
#include <cstring>

namespace kq::sped {

namespace {
constexpr qsizetype kChunk = 1 << 20;
}

LineReader::LineReader(QIODevice& device) : device_(device) { buffer_.resize(kChunk); }

// Moves the unread rest to the front and reads more behind it; false when nothing more was read.
bool LineReader::fill() {
    if (atEnd_) return false;
    const qsizetype rest = end_ - begin_;
    if (begin_ > 0 && rest > 0) std::memmove(buffer_.data(), buffer_.constData() + begin_, size_t(rest));
    begin_ = 0;
    end_ = rest;
    // The buffer grows only when less than half a chunk is free, so its size follows the longest
    // line, not the file.
    if (buffer_.size() - end_ < kChunk / 2) buffer_.resize(buffer_.size() + kChunk);
    const qint64 got = device_.read(buffer_.data() + end_, buffer_.size() - end_);
    if (got < 0) throw Error(QStringLiteral("Erro ao ler o arquivo: %1").arg(device_.errorString()));
    if (got == 0) {
        atEnd_ = true;
        return false;
    }
    end_ += got;
    return true;
}

bool LineReader::next(QByteArrayView& line) {
    qsizetype searchFrom = begin_;
    for (;;) {
        const char* data = buffer_.constData();
        const void* found = std::memchr(data + searchFrom, '\n', size_t(end_ - searchFrom));
        if (found) {
            const qsizetype newline = static_cast<const char*>(found) - data;
            // A \r is taken off only inside the current line, never from before begin_.
            const bool cr = newline > begin_ && data[newline - 1] == '\r';
            const qsizetype lineEnd = cr ? newline - 1 : newline;
            line = QByteArrayView(data + begin_, lineEnd - begin_);
            lineEnd_ = cr ? QByteArrayView("\r\n") : QByteArrayView("\n");
            begin_ = newline + 1;
            ++lineNumber_;
            return true;
        }
        const qsizetype scanned = end_ - begin_;
        if (!fill()) break;
        // fill moved the unread bytes to offset 0, so the search resumes after the bytes already
        // scanned.
        searchFrom = begin_ + scanned;
    }
    if (begin_ >= end_) return false;
    line = QByteArrayView(buffer_.constData() + begin_, end_ - begin_);
    lineEnd_ = {};
    begin_ = end_;
    ++lineNumber_;
    return true;
}

}  // namespace kq::sped
