#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace kq::sped {

// Writes an EFD-Contribuições file as its registers arrive: "|" framing, ISO-8859-1, CR LF after every line.
// It opens and closes the blocks in the published order, writes every block the caller skips as a block
// without data (X001 with IND_MOV 1, X990), keeps the line counts and ends the file with block 9. Only the
// counts are kept in memory, so memory does not grow with the file.
class ContribWriter {
public:
    explicit ContribWriter(QIODevice& out);

    // Register 0000: the first line of the file, counted in block 0.
    void writeOpening(const QStringList& fields);
    // Writes X001 of the block ("0", "A", "C"...; IND_MOV 0 with data, 1 without), after closing the open
    // block and writing the skipped blocks empty. Throws kq::Error for a block out of order.
    void openBlock(char block, bool withData);
    // A register of the open block: its code and the fields after it. Throws kq::Error when the register
    // does not belong to the open block or a field holds a separator, a line break or a character that
    // ISO-8859-1 cannot hold.
    void write(const QString& code, const QStringList& fields);
    // Writes X990 of the open block.
    void closeBlock();
    // Closes the open block, writes the remaining blocks empty, then block 9.
    void finish();

    qint64 linesWritten() const { return totalLines_; }
    bool finished() const { return finished_; }

private:
    void writeLine(const QString& code, const QStringList& fields);
    void writeEmptyBlocksBefore(int blockPosition);
    void writeClosingBlock();

    QIODevice& out_;
    QHash<QString, qint64> counts_;
    QStringList codeOrder_;  // codes in the order of their first line
    int nextBlock_ = 0;      // position in kBlockOrder of the next block to open
    char openBlock_ = 0;
    qint64 blockLines_ = 0;
    qint64 totalLines_ = 0;
    bool finished_ = false;
    QByteArray line_;
};

}  // namespace kq::sped
