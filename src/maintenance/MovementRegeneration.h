#pragma once

#include "maintenance/RunCounts.h"

#include <QDate>

namespace kq::sql {
class Connection;
}

namespace kq::maintenance {

enum class InvoiceKind { Entries, Exits };

// "GERAR FILANCA": inserts the "FILANCA" movement of every item of the entry ("ARQ_ENT1"/"arq_ent", operation
// "E") or exit ("ARQ_SAI1"/"arq_sai", operation "S") invoices that has none, items dated from `from` on (every
// item when `from` is invalid). A movement is present when one of the same invoice number, product and
// operation exists: entry numbers are the suppliers' and exit numbers ours, so they meet. Each row is its own
// statement: a failure keeps the rows inserted before, and a new run goes on where it stopped. Each new key
// is checked against the table just before its row is written, so a key another program took meanwhile is
// not given again. `read` counts the items examined, `written` the movements inserted.
RunCounts regenerateMovements(sql::Connection& connection, InvoiceKind kind, const QDate& from,
                              const Progress& progress = {});

inline const QString kChooseKind = QStringLiteral("DEVE ESCOLHER ENTRADA OU SAIDA");
inline const QString kRegenerationDone = QStringLiteral("PROCESSO FINALIZADO!");

}  // namespace kq::maintenance
