/*
 * Writes an EFD-Contribuições file as a stream. Every line passes through writeLine, which frames
 * and encodes it, writes it at once, and counts it per code, per block and in total. openBlock and
 * finish move forward through kBlockOrder using nextBlock_, and write each skipped block as an
 * X001/X990 pair. Block 9 is built from the per-code counts. The calls must come in file order:
 * writeOpening, then the blocks, then finish.
 */
#include "sped/ContribWriter.h"

#include "base/Error.h"
#include "sped/ContribLayout.h"

#include <QIODevice>

namespace kq::sped {

namespace {

QString blockCode(char block, const char* suffix) { return QLatin1Char(block) + QLatin1String(suffix); }

}  // namespace

ContribWriter::ContribWriter(QIODevice& out) : out_(out) {}

void ContribWriter::writeLine(const QString& code, const QStringList& fields) {
    // The size is exact. For example, code "C100" with fields {"1", "ab"} gives 8 + 2 + 3 = 13
    // bytes, which is "|C100|1|ab|" followed by CR LF.
    qsizetype size = code.size() + 4;  // "|" code "|" ... CR LF
    for (const QString& field : fields) size += field.size() + 1;
    line_.resize(size);
    char* out = line_.data();
    *out++ = '|';
    // The code's characters are written as their low byte without any check.
    for (QChar c : code) *out++ = char(c.unicode());
    *out++ = '|';
    for (const QString& field : fields) {
        for (QChar c : field) {
            const char16_t u = c.unicode();
            // Any other character up to 0xFF is written as its ISO-8859-1 byte. When the throw
            // happens, nothing has been written for this line.
            if (u == u'|' || u == u'\r' || u == u'\n' || u > 0xFF) {
                throw Error(QStringLiteral("Registro %1: o valor \"%2\" tem um caractere que o arquivo não aceita (\"%3\")")
                                .arg(code, field, QString(c)));
            }
            *out++ = char(u);
        }
        *out++ = '|';
    }
    *out++ = '\r';
    *out++ = '\n';
    if (out_.write(line_) != line_.size()) {
        throw Error(QStringLiteral("Erro ao gravar o arquivo SPED: %1").arg(out_.errorString()));
    }
    // A code's first line appends it to codeOrder_, so block 9 lists the codes in the order they
    // first appeared.
    auto count = counts_.find(code);
    if (count == counts_.end()) {
        codeOrder_.append(code);
        count = counts_.insert(code, 0);
    }
    ++*count;
    ++blockLines_;
    ++totalLines_;
}

void ContribWriter::writeOpening(const QStringList& fields) {
    if (totalLines_ != 0) throw Error(QStringLiteral("O registro 0000 deve ser a primeira linha do arquivo"));
    writeLine(QStringLiteral("0000"), fields);
}

void ContribWriter::writeEmptyBlocksBefore(int blockPosition) {
    // Each pass writes one empty block. The openBlock call advances nextBlock_, which ends the
    // loop at blockPosition.
    while (nextBlock_ < blockPosition) {
        openBlock(kBlockOrder[nextBlock_], false);
        closeBlock();
    }
}

void ContribWriter::openBlock(char block, bool withData) {
    const int position = blockIndex(block);
    // Block 9 is turned away because finish() writes it.
    if (finished_ || position < 0 || position < nextBlock_ || block == '9') {
        throw Error(QStringLiteral("Bloco %1 fora da ordem do arquivo").arg(QLatin1Char(block)));
    }
    // The open block closes before the skipped blocks are written, so their lines follow its X990.
    if (openBlock_) closeBlock();
    writeEmptyBlocksBefore(position);
    openBlock_ = block;
    nextBlock_ = position + 1;
    // Keeping the count in block 0 makes 0990 include 0000.
    if (block != '0') blockLines_ = 0;  // block 0 also counts 0000
    writeLine(blockCode(block, "001"), {withData ? QStringLiteral("0") : QStringLiteral("1")});
}

void ContribWriter::write(const QString& code, const QStringList& fields) {
    if (!openBlock_ || code.isEmpty() || code.front() != QLatin1Char(openBlock_)) {
        throw Error(QStringLiteral("Registro %1 fora do seu bloco").arg(code));
    }
    writeLine(code, fields);
}

void ContribWriter::closeBlock() {
    if (!openBlock_) return;
    const char block = openBlock_;
    // The +1 counts the X990 line itself. For example, C001, C010, C100 and C175 give blockLines_
    // 4, so C990 reads 5.
    writeLine(blockCode(block, "990"), {QString::number(blockLines_ + 1)});
    openBlock_ = 0;
    blockLines_ = 0;
}

void ContribWriter::writeClosingBlock() {
    // blockLines_ restarts so that block 9 counts from 9001.
    blockLines_ = 0;
    writeLine(QStringLiteral("9001"), {QStringLiteral("0")});
    const QStringList closing = {QStringLiteral("9900"), QStringLiteral("9990"), QStringLiteral("9999")};
    QStringList codes = codeOrder_;
    for (const QString& code : closing) {
        // 9900, 9990 and 9999 are added when not yet written, so each of them gets its own 9900
        // line.
        if (!codes.contains(code)) codes.append(code);
    }
    const qint64 lines9900 = codes.size();
    for (const QString& code : codes) {
        // The count for 9900 is the number of 9900 lines, codes.size(). 9990 and 9999 have not
        // been written yet, so qMax gives them 1.
        const qint64 count = code == QLatin1String("9900") ? lines9900 : qMax<qint64>(1, counts_.value(code));
        writeLine(QStringLiteral("9900"), {code, QString::number(count)});
    }
    // The +2 adds 9990 and 9999 to the block's lines so far. For example, 9001 plus 10 lines of
    // 9900 gives 11, so 9990 reads 13.
    writeLine(QStringLiteral("9990"), {QString::number(blockLines_ + 2)});
    // The +1 counts the 9999 line itself.
    writeLine(QStringLiteral("9999"), {QString::number(totalLines_ + 1)});
}

void ContribWriter::finish() {
    // A second call does nothing, so block 9 is written once.
    if (finished_) return;
    if (openBlock_) closeBlock();
    writeEmptyBlocksBefore(blockIndex('9'));
    writeClosingBlock();
    finished_ = true;
}

}  // namespace kq::sped
