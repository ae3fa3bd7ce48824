#pragma once

#include "dfe/WsTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace kq::dfe {

// The authority's result for one event (retEvento/infEvento).
struct EventResult {
    QString cStat;         // 135 registered and linked, 136 registered but not linked; otherwise a rejection
    QString xMotivo;
    QString key;
    QString tpEvento;
    QString nSeqEvento;
    QString nProt;
    QString dhRegEvento;
    QByteArray element;    // retEvento (NF-e), retEventoCTe or retEventoMDFe, as the record keeps it
    bool registered() const { return cStat == QLatin1String("135") || cStat == QLatin1String("136"); }
};

// The answer to an event send: the lot's status (NF-e; for CT-e and MDF-e, which send no lot, the event's
// own) and the first event result, absent when the lot was rejected as a whole.
struct EventAnswer {
    QString lotStatus;
    QString lotReason;
    std::optional<EventResult> result;
};

// Reads retEnvEvento (NF-e), retEventoCTe or retEventoMDFe. Throws kq::Error when the answer is none of them.
EventAnswer parseEventAnswer(const QByteArray& answer);

// The lines the windows and kqcli show: the lot's status and the event's status, reason, protocol and
// registration time.
QStringList eventAnswerLines(const EventAnswer& answer);

}  // namespace kq::dfe
