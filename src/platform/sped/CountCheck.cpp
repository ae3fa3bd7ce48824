/*
 * Checks the block structure and line counts of an EFD-Contribuições file: onLine is called once
 * per line in file order, then finish once after the last line. onLine updates the counters before
 * any check runs, so the count a closing line is compared with already includes that line. It
 * calls onBlockChange when the first letter of the code changes and onBlockEnd on each X990. 9900
 * claims are only stored here and compared in finish, once every register is counted.
 */
#include "sped/CountCheck.h"

#include "sped/ContribLayout.h"
#include "sped/SpedText.h"

namespace kq::sped {

namespace {

QString text(QByteArrayView bytes) { return decodeField(bytes); }

QByteArrayView fieldOr(const QList<QByteArrayView>& fields, int index) {
    return index < fields.size() ? fields[index] : QByteArrayView();
}

}  // namespace

void CountCheck::compareCount(qint64 lineNumber, const QString& code, QByteArrayView claimed, qint64 actual,
                              FindingList& findings) const {
    bool ok = false;
    // An empty or non-numeric field fails the parse and is reported like a wrong count, quoting
    // the field as it stands.
    const qint64 value = claimed.toByteArray().toLongLong(&ok);
    if (ok && value == actual) return;
    findings.add({lineNumber, code, {},
                     QStringLiteral("informa %1 linhas, mas o arquivo tem %2").arg(text(claimed)).arg(actual)});
}

void CountCheck::onBlockChange(qint64 lineNumber, char block, const QString& code, FindingList& findings) {
    // block_ is 0 before the first line, so the first change is never reported here; block 9 is
    // exempt because its last line is 9999, not 9990.
    if (block_ && !lastCode_.endsWith(QLatin1String("990")) && block_ != '9') {
        findings.add({lineNumber, code, {},
                         QStringLiteral("o bloco %1 não foi encerrado pelo registro %1990").arg(QLatin1Char(block_))});
    }
    const int position = blockIndex(block);
    if (position < 0) {
        findings.add({lineNumber, code, {}, QStringLiteral("registro de um bloco que não existe")});
    } else if (position <= highestBlock_) {
        findings.add({lineNumber, code, {}, QStringLiteral("bloco %1 fora da ordem dos blocos").arg(QLatin1Char(block))});
    }
    highestBlock_ = qMax(highestBlock_, position);
    // 0000 comes before 0001, so it is accepted as the first line of block 0.
    const bool opensBlock = code.endsWith(QLatin1String("001")) || code == QLatin1String("0000");
    if (!opensBlock) {
        findings.add({lineNumber, code, {},
                         QStringLiteral("o bloco %1 deve começar pelo registro %1001").arg(QLatin1Char(block))});
    }
    if (!seenBlocks_.contains(QLatin1Char(block))) seenBlocks_.append(QLatin1Char(block));
    block_ = block;
}

void CountCheck::onBlockEnd(qint64 lineNumber, char block, const QList<QByteArrayView>& fields,
                            FindingList& findings) {
    const QString code = text(fields[0]);
    compareCount(lineNumber, code, fieldOr(fields, 1), blockLines_.value(block), findings);
    // The X990 count includes X001 and X990, and in block 0 also 0000, so these are taken off:
    // 0000, 0001, 0990 gives 3 - 2 - 1 = 0 own lines.
    const qint64 ownLines = blockLines_.value(block) - 2 - (registerCounts_.contains(QStringLiteral("0000")) && block == '0');
    const QByteArray movement = blockMovement_.value(block);
    if (movement == "1" && ownLines > 0) {
        findings.add({lineNumber, code, {},
                         QStringLiteral("o bloco %1 declara IND_MOV 1 (sem dados), mas tem registros").arg(QLatin1Char(block))});
    } else if (movement == "0" && ownLines == 0) {
        findings.add({lineNumber, code, {},
                         QStringLiteral("o bloco %1 declara IND_MOV 0 (com dados), mas não tem registros").arg(QLatin1Char(block))});
    }
}

void CountCheck::onLine(qint64 lineNumber, const QString& code, const QList<QByteArrayView>& fields,
                        FindingList& findings) {
    // The block is the first character of the register code; an empty code gives '\0'.
    const char block = fields[0].isEmpty() ? '\0' : fields[0].front();
    if (block != block_) onBlockChange(lineNumber, block, code, findings);
    // Counted before the checks below, so 9990, 9999 and each X990 see their own line in the
    // counts.
    ++registerCounts_[code];
    ++blockLines_[block];
    ++totalLines_;
    if (code.size() == 4 && code.endsWith(QLatin1String("001"))) blockMovement_[block] = fieldOr(fields, 1).toByteArray();
    if (code == QLatin1String("9900")) {
        bool ok = false;
        const qint64 count = fieldOr(fields, 2).toByteArray().toLongLong(&ok);
        // An unreadable count is kept as -1, which matches no count in finish; every claim is
        // kept, so a second 9900 for a register can be reported.
        claims9900_[text(fieldOr(fields, 1))].append({lineNumber, ok ? count : -1});
    } else if (code == QLatin1String("9990")) {
        // blockLines_ already holds 9990 itself and 9999 is still to come: 9001, three 9900 and
        // 9990 give 5, plus 1 for 9999, so 6.
        compareCount(lineNumber, code, fieldOr(fields, 1), blockLines_.value('9') + 1, findings);
    } else if (code == QLatin1String("9999")) {
        compareCount(lineNumber, code, fieldOr(fields, 1), totalLines_, findings);
    } else if (code.size() == 4 && code.endsWith(QLatin1String("990"))) {
        onBlockEnd(lineNumber, block, fields, findings);
    }
    lastCode_ = code;
}

void CountCheck::finish(FindingList& findings) const {
    for (const char* b = kBlockOrder; *b; ++b) {
        const bool optional = oldLayout_ && (*b == 'I' || *b == 'P');
        if (!optional && !seenBlocks_.contains(QLatin1Char(*b))) {
            findings.add({0, {}, {}, QStringLiteral("o bloco %1 não está no arquivo").arg(QLatin1Char(*b))});
        }
    }
    if (lastCode_ != QLatin1String("9999")) {
        findings.add({0, {}, {}, QStringLiteral("o arquivo deve terminar pelo registro 9999")});
    }
    for (auto it = registerCounts_.cbegin(); it != registerCounts_.cend(); ++it) {
        if (!claims9900_.contains(it.key())) {
            findings.add({0, QStringLiteral("9900"), {},
                             QStringLiteral("falta a linha 9900 do registro %1 (%2 linhas)").arg(it.key()).arg(it.value())});
        }
    }
    for (auto it = claims9900_.cbegin(); it != claims9900_.cend(); ++it) {
        // A code claimed in 9900 that never appeared counts 0, so only a claim of 0 passes for it.
        const qint64 actual = registerCounts_.value(it.key());
        for (qsizetype i = 0; i < it.value().size(); ++i) {
            const Claim& claim = it.value()[i];
            // Only the first claim of a code is compared with the count; each later one is
            // reported as a repeat.
            if (i > 0) {
                findings.add({claim.line, QStringLiteral("9900"), QStringLiteral("REG_BLC"),
                                 QStringLiteral("registro %1 repetido no bloco 9").arg(it.key())});
            } else if (claim.count != actual) {
                findings.add({claim.line, QStringLiteral("9900"), QStringLiteral("QTD_REG_BLC"),
                                 QStringLiteral("o registro %1 tem %2 linhas no arquivo, e não %3")
                                     .arg(it.key()).arg(actual).arg(claim.count)});
            }
        }
    }
}

}  // namespace kq::sped
