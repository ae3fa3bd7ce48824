#pragma once

#include <QByteArray>
#include <QString>

namespace kq::test::authority {

// The answers of the tax authorities, in the published return layouts.
struct EventFacts {
    QString tpAmb = QStringLiteral("2");
    QString cOrgao;
    QString key;        // chNFe / chCTe / chMDFe
    QString tpEvento;
    QString nSeqEvento;
    QString idLote;     // NF-e only
};

QByteArray statusAnswer(const QString& root, const QString& ns, const QString& version, const QString& tpAmb,
                        const QString& cUF);
// NF-e: retEnvEvento with lot status 128 and one retEvento; `cStat` 135/136 or a rejection.
QByteArray nfeEventAnswer(const EventFacts& facts, int cStat);
// NF-e lot rejected as a whole (no retEvento), e.g. 225 for a schema failure.
QByteArray nfeLotRejection(const EventFacts& facts, int cStat);
// CT-e 4.00 retEventoCTe / MDF-e 3.00 retEventoMDFe.
QByteArray cteEventAnswer(const EventFacts& facts, int cStat);
QByteArray mdfeEventAnswer(const EventFacts& facts, int cStat);
// retMDFe of the synchronous reception: cStat 104 with protMDFe 100 when authorised, or the rejection alone.
QByteArray mdfeSyncAnswer(const QString& tpAmb, const QString& cUF, const QString& key, const QString& digVal,
                          int cStat);

QString reason(int cStat);
QString nowText();

}  // namespace kq::test::authority
