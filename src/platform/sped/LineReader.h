#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QIODevice;

namespace kq::sped {

// Reads a text file line by line through a fixed buffer, so that memory does not grow with the file.
class LineReader {
public:
    explicit LineReader(QIODevice& device);

    // The next line without its line end; the view lasts until the next call. False at the end of the file.
    bool next(QByteArrayView& line);
    // 1 for the first line.
    qint64 lineNumber() const { return lineNumber_; }
    // The end of the last line read: "\r\n", "\n", or empty for a last line without one.
    QByteArrayView lineEnd() const { return lineEnd_; }

private:
    bool fill();

    QIODevice& device_;
    QByteArray buffer_;
    qsizetype begin_ = 0;
    qsizetype end_ = 0;
    bool atEnd_ = false;
    qint64 lineNumber_ = 0;
    QByteArrayView lineEnd_;
};

}  // namespace kq::sped
