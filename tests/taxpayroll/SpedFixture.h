/*
 * Builds EFD ICMS/IPI sources in memory as Latin-1 bytes with CRLF line ends. icmsBlockZero gives
 * the opening block, icmsDocument turns one IcmsDocument into a C100 register followed by one C190
 * per line value, and icmsSource joins these documents between the C001 line and the closing
 * registers. linesOf and registersOf read a generated file back and pick out the lines of one
 * register code, so that tests can compare fields.
 */
#pragma once

#include "TestFiles.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// Small EFD ICMS/IPI sources written in a temporary folder (writeFile of TestFiles.h), and the lines of a
// generated file.
namespace kq::test {

struct IcmsDocument {
    QString number = QStringLiteral("1");
    QString model = QStringLiteral("65");
    QString situation = QStringLiteral("00");
    QString date = QStringLiteral("05032024");
    QString total = QStringLiteral("100,00");
    QString discount;
    QString payment = QStringLiteral("0");
    QString icmsBase = QStringLiteral("100,00");
    // Each value goes into one C190 line, where it is written in two fields.
    QStringList lineValues = {QStringLiteral("100,00")};  // one C190 each
};

}  // namespace kq::test

// Lets IcmsDocument be used as a QTest data column.
Q_DECLARE_METATYPE(kq::test::IcmsDocument)

namespace kq::test {

// `extra` is placed after the last 0400 line and before 0990; the 0990 line is fixed text and does
// not change with what extra holds.
inline QByteArray icmsBlockZero(const QByteArray& extra = {}) {
    return "|0000|017|0|01032024|31032024|EMPRESA A\xC7\xC3O LTDA|11222333000181||SP|123456789|3550308|||A|0|\r\n"
           "|0001|0|\r\n"
           "|0005|FANTASIA|01001000|RUA A|10||CENTRO|1133334444||a@b.c|\r\n"
           "|0150|P1|CLIENTE UM|1058|11222333000181|||3550308||RUA B|1||CENTRO|\r\n"
           "|0150|P2|PESSOA|1058||12345678909||||||||\r\n"
           "|0190|UN|UNIDADE|\r\n"
           "|0200|I1|ITEM UM|789||UN|00|22030000||22||18,00||\r\n"
           "|0200|I2|ITEM DOIS|||UN|00|22030000||22||||\r\n"
           "|0400|A|NATUREZA A|\r\n"
           "|0400|B|NATUREZA B|\r\n" +
           extra + "|0990|12|\r\n";
}

inline QByteArray icmsDocument(const IcmsDocument& d) {
    // The codes are compared as strings, which orders two-digit codes correctly: situation "03"
    // with an empty total takes the short form, while "03" with "100,00" gets the full register
    // and its C190 lines.
    const bool cancelled = d.situation >= QLatin1String("02") && d.situation <= QLatin1String("05") && d.total.isEmpty();
    QByteArray text;
    if (cancelled) {
        // The short form has no participant, date or value: a key of 44 '3' characters followed by
        // 21 empty fields.
        text = "|C100|1|0||" + d.model.toLatin1() + "|" + d.situation.toLatin1() + "|1|" + d.number.toLatin1() + "|" +
               QByteArray(44, '3') + QByteArray(21, '|') + "\r\n";
        return text;
    }
    // The full form names participant P1 from the 0150 lines, uses d.date as both dates, and
    // writes the total twice.
    text = "|C100|0|1|P1|" + d.model.toLatin1() + "|" + d.situation.toLatin1() + "|1|" + d.number.toLatin1() + "||" +
           d.date.toLatin1() + "|" + d.date.toLatin1() + "|" + d.total.toLatin1() + "|" + d.payment.toLatin1() + "|" +
           d.discount.toLatin1() + "|0|" + d.total.toLatin1() + "|9|0|0|0|" + d.icmsBase.toLatin1() +
           "|18,00|0|0|0|0|0|0|0|\r\n";
    for (const QString& value : d.lineValues) {
        text += "|C190|000|5102|18,00|" + value.toLatin1() + "|" + value.toLatin1() + "|0|0|0|0|0||\r\n";
    }
    return text;
}

inline QByteArray icmsSource(const QList<IcmsDocument>& documents) {
    // The closing counts are fixed at zero whatever the number of documents.
    QByteArray text = icmsBlockZero() + "|C001|0|\r\n";
    for (const IcmsDocument& d : documents) text += icmsDocument(d);
    return text + "|C990|0|\r\n|9001|0|\r\n|9990|0|\r\n|9999|0|\r\n";
}

inline QList<QByteArray> linesOf(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty list, so a comparison fails on its contents
    // rather than stopping the test.
    if (!file.open(QIODevice::ReadOnly)) return {};
    // A file that ends with a newline splits into one final empty element, which is removed; the
    // '\r' of each line is then chopped, so "a\r\nb\r\n" gives ["a", "b"].
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r')) line.chop(1);
    }
    return lines;
}

inline QList<QByteArray> registersOf(const QList<QByteArray>& lines, const QByteArray& code) {
    QList<QByteArray> found;
    for (const QByteArray& line : lines) {
        // The code is matched between its pipes, so "C1" matches neither "|C100|" nor "|C190|".
        if (line.startsWith(QByteArray("|" + code + "|"))) found.append(line);
    }
    return found;
}

}  // namespace kq::test
