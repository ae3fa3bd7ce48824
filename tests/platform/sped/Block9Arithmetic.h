#pragma once

#include <QFile>
#include <QHash>
#include <QList>
#include <QStringList>

// The count rules of block 9 and of every X990, redone from the lines of a file independently of the
// validator: answers the lines whose count is wrong (empty when all are right).
namespace kq::test {

inline QStringList block9Mismatches(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("cannot open ") + path};
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QHash<QByteArray, int> perRegister;
    QHash<char, int> perBlock;
    for (QByteArray& line : lines) {
        if (line.endsWith('\r')) line.chop(1);
        const QByteArray code = line.mid(1, 4);
        ++perRegister[code];
        ++perBlock[code.at(0)];
    }
    QStringList wrong;
    int declared9900 = 0;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> f = line.split('|');  // f[0] is empty, f[1] the register
        const QByteArray code = f.value(1);
        int expected = -1;
        int claimed = f.value(2).toInt();
        if (code == "9900") {
            ++declared9900;
            claimed = f.value(3).toInt();
            expected = perRegister.value(f.value(2));
        } else if (code == "9990") {
            expected = perBlock.value('9');
        } else if (code == "9999") {
            expected = int(lines.size());
        } else if (code.endsWith("990")) {
            expected = perBlock.value(code.at(0));
        }
        if (expected >= 0 && expected != claimed) wrong.append(QString::fromLatin1(line));
    }
    if (declared9900 != perRegister.size()) wrong.append(QStringLiteral("9900 lines: %1 for %2 registers").arg(declared9900).arg(perRegister.size()));
    return wrong;
}

}  // namespace kq::test
