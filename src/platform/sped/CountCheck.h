#pragma once

#include "sped/Finding.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

namespace kq::sped {

// Follows the blocks and the line counts of an EFD-Contribuições file line by line: the order of the blocks,
// X001/X990 around each block with IND_MOV matching its contents, every X990, every 9900, 9990 and 9999.
class CountCheck {
public:
    // `fields` are the line's fields, register code first; `code` is that code as text.
    void onLine(qint64 lineNumber, const QString& code, const QList<QByteArrayView>& fields, FindingList& findings);
    // Layouts 1.00 to 2.00 (codes 001 and 002) had no blocks I and P.
    void setOldLayout(bool old) { oldLayout_ = old; }
    // The checks that need the whole file.
    void finish(FindingList& findings) const;

private:
    struct Claim {
        qint64 line;
        qint64 count;
    };
    void onBlockChange(qint64 lineNumber, char block, const QString& code, FindingList& findings);
    void onBlockEnd(qint64 lineNumber, char block, const QList<QByteArrayView>& fields, FindingList& findings);
    void compareCount(qint64 lineNumber, const QString& code, QByteArrayView claimed, qint64 actual,
                      FindingList& findings) const;

    QHash<QString, qint64> registerCounts_;
    QHash<char, qint64> blockLines_;
    QHash<char, QByteArray> blockMovement_;  // IND_MOV of X001
    QHash<QString, QList<Claim>> claims9900_;
    QString lastCode_;
    char block_ = 0;
    int highestBlock_ = -1;
    QString seenBlocks_;
    qint64 totalLines_ = 0;
    bool oldLayout_ = false;
};

}  // namespace kq::sped
