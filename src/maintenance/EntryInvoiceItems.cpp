/*
 * Reads and writes the entry invoice editor's data. findEntryInvoice locates one ARQ_ENT invoice
 * and attaches its supplier, loadEntryItems fills grid rows from ARQ_ENT1, and saveEntryItems
 * writes the edited CST and CFOP back, matching rows by SEQ. All three key on NR_NF through
 * invoiceParam.
 */
#include "maintenance/EntryInvoiceItems.h"

#include "sql/Connection.h"

namespace kq::maintenance {
namespace {

sql::Params invoiceParam(const QString& number) {
    sql::Params params;
    params.set(QStringLiteral("NR_NF"), number);
    return params;
}

void findSupplier(sql::Connection& connection, EntryInvoice& invoice) {
    sql::Params params;
    // The tax number is wrapped in % so any arqcli cgc that contains it matches, whatever
    // surrounds it.
    params.set(QStringLiteral("CGC"), QString(u'%' + invoice.taxNumber + u'%'));
    auto rows = connection.query(QStringLiteral("SELECT CODIGO, COMERC FROM arqcli WHERE cgc LIKE :CGC"), params);
    sql::Row row;
    // With no match, the supplier code and name stay empty.
    if (!rows->fetch(row)) return;
    invoice.supplierCode = row[0].toText().trimmed();
    invoice.supplierName = row[1].toText().trimmed();
}

}  // namespace

std::optional<EntryInvoice> findEntryInvoice(sql::Connection& connection, const QString& number) {
    auto rows = connection.query(QStringLiteral("SELECT NR_NF, CGC1 FROM ARQ_ENT WHERE NR_NF = :NR_NF"), invoiceParam(number));
    sql::Row row;
    if (!rows->fetch(row)) return std::nullopt;
    // The number is kept as stored; the tax number is trimmed before the LIKE search.
    EntryInvoice invoice{row[0].toText(), row[1].toText().trimmed(), {}, {}};
    // A second row with the same number makes the invoice ambiguous, so nothing is answered.
    if (rows->fetch(row)) return std::nullopt;
    findSupplier(connection, invoice);
    return invoice;
}

QList<EntryItem> loadEntryItems(sql::Connection& connection, const QString& number) {
    auto rows = connection.query(QStringLiteral("SELECT CODIG, DESCR, CST, CFOP, SEQ FROM ARQ_ENT1 WHERE NR_NF = :NR_NF"),
                                 invoiceParam(number));
    QList<EntryItem> items;
    sql::Row row;
    while (rows->fetch(row))
        items.append({row[0].toText().left(13), row[1].toText().left(200), row[2].toText().left(kEntryCstWidth),
                      row[3].toText().left(kEntryCfopWidth), row[4].toText().trimmed().left(3)});
    return items;
}

int saveEntryItems(sql::Connection& connection, const QString& number, const QList<EntryItem>& items) {
    // One parameter set serves every item: NR_NF stays, and each item overwrites SEQ, CFOP and
    // CST.
    sql::Params params = invoiceParam(number);
    int changed = 0;
    for (const EntryItem& item : items) {
        bool isNumber = false;
        // SEQ text such as " 12" parses to 12; text that is no number binds a null, and SEQ = NULL
        // matches no row, so that item changes nothing.
        const int seq = item.seq.trimmed().toInt(&isNumber);
        params.set(QStringLiteral("SEQ"), isNumber ? sql::Value(seq) : sql::Value());
        params.set(QStringLiteral("CFOP"), item.cfop);
        params.set(QStringLiteral("CST"), item.cst);
        changed += int(connection.execute(
            QStringLiteral("UPDATE ARQ_ENT1 SET CFOP = :CFOP, CST = :CST WHERE NR_NF = :NR_NF AND SEQ = :SEQ"), params));
    }
    return changed;
}

}  // namespace kq::maintenance
