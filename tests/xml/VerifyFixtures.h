#pragma once

#include "NfeFixture.h"

#include <QDir>
#include <QFile>
#include <QStringList>

// Folders of small NF-e/NFC-e files for the verification: each document described in one line
// "model;number;status;total;received;emitted" (dates yyyy-mm-dd, status "0" for a file without protocol,
// an empty receipt for a protocol without its date). The number is the NFC-e's cNF or the NF-e's nNF, the
// other field gets a value that must never show. Files are named in the order given ("0001.xml" ...), which
// is the reading order, and each carries its position in the last digits of its key.
namespace kq::test {

inline QString fixtureKey(int position) {
    return QStringLiteral("3526111234567800019565001000000001") + QString::number(position).rightJustified(10, u'0');
}

inline QByteArray verificationDocument(const QString& line, int position) {
    const QStringList f = line.split(u';');
    NfeFixture doc;
    doc.model = f.at(0);
    if (doc.model == u"55") {
        doc.number = f.at(1);
        doc.code = QStringLiteral("88888888");
    } else {
        doc.code = f.at(1);
        doc.number = QStringLiteral("999999");
    }
    doc.status = f.at(2);
    doc.withProtocol = doc.status != u"0";
    doc.received = f.at(4).isEmpty() ? QString() : f.at(4) + QStringLiteral("T12:00:00-03:00");
    doc.emitted = f.at(5) + QStringLiteral("T11:00:00-03:00");
    doc.key = fixtureKey(position);
    QByteArray xml = doc.xml();
    xml.replace(QByteArrayLiteral("<vNF>8.50</vNF>"), QByteArray("<vNF>" + f.at(3).toUtf8() + "</vNF>"));
    return xml;
}

// Writes one file a line into `folder`; answers the file names.
inline QStringList writeVerificationFolder(const QString& folder, const QStringList& lines) {
    QDir().mkpath(folder);
    QStringList names;
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = QString::number(i + 1).rightJustified(4, u'0') + QStringLiteral(".xml");
        QFile file(folder + u'/' + name);
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write(verificationDocument(lines[i], i + 1));
        names << name;
    }
    return names;
}

}  // namespace kq::test
