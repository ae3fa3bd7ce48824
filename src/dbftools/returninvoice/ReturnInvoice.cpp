/*
 * Builds a return invoice from the items of an entry invoice. It first reads the ARQ_ENT1 items,
 * the customer and the total, all outside any transaction. Then, inside one transaction, it
 * reserves ARQ_SAI for append, takes the next nr_nf and dupli, checks that ARQ_SAI1 holds no stray
 * items under that number, and inserts the header and one ARQ_SAI1 row per item. The
 * anonymous-namespace helpers each run one query, and the generator calls them in this order. The
 * commit is reached only after every insert has succeeded.
 */
#include "dbftools/returninvoice/ReturnInvoice.h"

#include "base/Error.h"
#include "dbf/FolderConnection.h"
#include "dbftools/returninvoice/ReturnRows.h"
#include "dbftools/returninvoice/ReturnTexts.h"
#include "sql/Query.h"

#include <vector>

namespace kq::returninvoice {

namespace {

// Appended to the messages of a failed append reservation or a failed insert, so the user learns
// that the invoice was not saved.
const QString kNothingWritten = QStringLiteral("\nA nota de devolução não foi gerada: nada foi gravado.");

// Pads with zeros to six places, so 42 becomes "000042"; a number of more than six digits keeps
// all its digits.
QString sixDigits(std::int64_t n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }

// Parses the stored column after trimming, so " 000120" gives 120. Text that is not a whole number
// throws, because no next number can be derived from it.
std::int64_t storedNumber(const QString& text, const QString& column) {
    bool ok = false;
    const std::int64_t n = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw Error(QStringLiteral("O último %1 de ARQ_SAI, \"%2\", não é um número: não há como numerar a nota")
                        .arg(column, text));
    return n;
}

// The next invoice and duplicate numbers: those of the largest stored invoice plus one; 000001 and 000001
// for an empty table.
std::pair<QString, QString> nextNumbers(sql::Connection& connection) {
    // Only the first row is read; it is taken as the largest nr_nf. dupli comes from that same
    // row, not from the largest dupli: nr_nf "000120" with dupli "000087" gives "000121" and
    // "000088".
    sql::Query last(connection, QStringLiteral("SELECT nr_nf, dupli FROM ARQ_SAI ORDER BY nr_nf DESC"));
    last.open();
    if (last.eof()) return {sixDigits(1), sixDigits(1)};
    return {sixDigits(storedNumber(last.text(QStringLiteral("nr_nf")), QStringLiteral("nr_nf")) + 1),
            sixDigits(storedNumber(last.text(QStringLiteral("dupli")), QStringLiteral("dupli")) + 1)};
}

// Refuses a freshly allocated number whose items already exist in ARQ_SAI1 while its header is
// absent from ARQ_SAI. It throws before any insert, and its own message already says nothing was
// written.
void requireNoItems(sql::Connection& connection, const QString& number) {
    sql::Query items(connection, QStringLiteral("SELECT COUNT(*) AS N FROM ARQ_SAI1 WHERE nr_nf = :NR_NF"));
    items.bindText(QStringLiteral("NR_NF"), number);
    items.open();
    if (items.integer(QStringLiteral("N")) > 0)
        throw Error(QStringLiteral("ARQ_SAI1 já tem itens da nota %1, que não está em ARQ_SAI. Nada foi gravado: "
                                   "confira essa nota no sistema antes de gerar a devolução.")
                        .arg(number));
}

// A failed insert is rethrown with kErrorPrefix before the engine's text and kNothingWritten after
// it.
void insertRow(sql::Connection& connection, const QString& table, const ColumnValues& row) {
    const InsertStatement insert = insertStatement(table, row);
    try {
        connection.execute(insert.sql, insert.params);
    } catch (const Error& e) {
        throw Error(kErrorPrefix + e.message() + kNothingWritten);
    }
}

// Sets cgc from the first row's CGC1, so the header carries the value as ARQ_ENT1 stores it. When
// there are no rows, cgc is left as it was and the vector comes back empty.
std::vector<EntryItem> entryItems(sql::Connection& connection, const ReturnRequest& request, QString& cgc) {
    sql::Query items(connection, QStringLiteral("SELECT * FROM ARQ_ENT1 WHERE NR_NF = :NR_NF AND CGC1 = :CGC1"));
    items.bindText(QStringLiteral("NR_NF"), request.entryNumber);
    items.bindText(QStringLiteral("CGC1"), request.cgc);
    std::vector<EntryItem> read;
    for (items.open(); !items.eof(); items.next()) {
        if (read.empty()) cgc = items.text(QStringLiteral("CGC1"));
        read.push_back(EntryItem::fromRow(items));
    }
    return read;
}

// Matches the customer by exact CGC. When none matches, code, name and state stay empty and the
// invoice is still written.
void readCustomer(sql::Connection& connection, HeaderData& header) {
    sql::Query customer(connection, QStringLiteral("SELECT CODIGO, COMERC, UF FROM ARQCLIC WHERE CGC = :CGC"));
    customer.bindText(QStringLiteral("CGC"), header.cgc);
    customer.open();
    if (customer.eof()) return;
    header.customerCode = customer.text(QStringLiteral("CODIGO"));
    header.customerName = customer.text(QStringLiteral("COMERC"));
    header.customerState = customer.text(QStringLiteral("UF"));
}

// Gives an empty pair for a product missing from ITENS, so that item row gets blank cstpis and
// cstcofins.
std::pair<QString, QString> productPisCofins(sql::Connection& connection, const QString& code) {
    sql::Query product(connection, QStringLiteral("SELECT cstpis, cstcofins FROM ITENS WHERE codig = :CODIG"));
    product.bindText(QStringLiteral("CODIG"), code);
    product.open();
    if (product.eof()) return {};
    return {product.text(QStringLiteral("cstpis")), product.text(QStringLiteral("cstcofins"))};
}

// Copies only what the request holds; number, dupli, customer fields, cgc and total are filled in
// later by the generator.
HeaderData headerData(const ReturnRequest& request, const QDateTime& now) {
    HeaderData header;
    header.entryFieldText = request.entryFieldText;
    header.paymentCode = request.paymentCode;
    header.paymentName = request.paymentName;
    header.paymentKind = request.paymentKind;
    header.cfop = request.cfop;
    header.model = request.model;
    header.now = now;
    return header;
}

}  // namespace

ReturnResult generateReturnInvoice(dbf::FolderConnection& connection, const ReturnRequest& request,
                                   const QDateTime& now) {
    ReturnResult result;
    HeaderData header = headerData(request, now);
    const std::vector<EntryItem> entries = entryItems(connection, request, header.cgc);
    // With no entry items it returns with itemsFound false, before any transaction or lock is
    // taken.
    if (entries.empty()) return result;
    result.itemsFound = true;
    readCustomer(connection, header);
    // Sums the unrounded item totals and rounds only once, so 1.004 + 1.004 gives 2.01, while the
    // items rounded one by one would give 2.00.
    Decimal total;
    for (const EntryItem& entry : entries) total += entry.total;
    header.total = total.rounded(2);

    // Opened before the reservation, so every step up to the commit falls inside it.
    sql::Transaction transaction(connection);
    try {
        connection.reserveForAppend(QStringLiteral("ARQ_SAI"));
    } catch (const Error& e) {
        throw Error(e.message() + kNothingWritten);
    }
    // Read only while the append reservation is held, so the number taken and the header appended
    // belong to the same reservation.
    std::tie(header.number, header.dupli) = nextNumbers(connection);
    requireNoItems(connection, header.number);
    insertRow(connection, QStringLiteral("ARQ_SAI"), headerRow(header));
    // Items are numbered 1, 2, 3… in the order ARQ_ENT1 returned them.
    int seq = 0;
    for (const EntryItem& entry : entries) {
        const ReturnItem item = makeReturnItem(entry, request.cfop, ++seq);
        const auto [cstPis, cstCofins] = productPisCofins(connection, item.code);
        insertRow(connection, QStringLiteral("ARQ_SAI1"), itemRow(item, header, cstPis, cstCofins));
        result.itemCodes << item.code;
    }
    transaction.commit();
    result.number = header.number;
    result.dupli = header.dupli;
    return result;
}

}  // namespace kq::returninvoice
