#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace kq::sql {
class Connection;
}

namespace kq::maintenance {

// An entry invoice of "ARQ_ENT" and its supplier from "arqcli".
struct EntryInvoice {
    QString number;        // "NR_NF"
    QString taxNumber;     // "CGC1"
    QString supplierCode;  // "CODIGO" of the first "arqcli" row whose "cgc" contains the tax number
    QString supplierName;  // its "COMERC"
};

// The one "ARQ_ENT" invoice numbered `number`; nothing when there is none, or more than one (two suppliers'
// invoices of one number).
std::optional<EntryInvoice> findEntryInvoice(sql::Connection& connection, const QString& number);

// A row of the entry item grid: texts cut to the grid's widths.
struct EntryItem {
    QString code;         // 13
    QString description;  // 200
    QString cst;          // 4
    QString cfop;         // 4
    QString seq;          // 3
};

inline constexpr int kEntryCstWidth = 4;
inline constexpr int kEntryCfopWidth = 4;

// The "ARQ_ENT1" items of invoice `number`, in the order the table gives them.
QList<EntryItem> loadEntryItems(sql::Connection& connection, const QString& number);

// Writes "CST" and "CFOP" of each of `items` to the "ARQ_ENT1" row of invoice `number` whose "SEQ" is the item's
// sequence number (as a number), one statement per item; a failure leaves the items before it written.
// Answers the rows changed.
int saveEntryItems(sql::Connection& connection, const QString& number, const QList<EntryItem>& items);

inline const QString kEntryInvoiceNotFound = QStringLiteral("NOTA NÃO ENCONTRADA");

}  // namespace kq::maintenance
