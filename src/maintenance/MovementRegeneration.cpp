/*
 * Inserts the missing FILANCA movements of invoice items. The items are read in invoice order, and
 * the operation's existing movements are loaded once into a set of trimmed invoice/product keys.
 * Each item missing from the set is checked again against the table. Its row is then built from
 * the item and its invoice header, and appended with the next running key. RunningKey holds the
 * last key read and rereads it when the next one is already taken. Outside a caller's transaction,
 * each insert commits on its own, so a failing item leaves the earlier inserts in place.
 */
#include "maintenance/MovementRegeneration.h"

#include "base/Error.h"
#include "sql/Connection.h"

#include <QSet>
#include <optional>

namespace kq::maintenance {
namespace {

struct Tables {
    QString items;
    QString headers;
    QString operation;
};

// Any kind other than Entries maps to the exit tables.
Tables tablesOf(InvoiceKind kind) {
    if (kind == InvoiceKind::Entries) return {QStringLiteral("ARQ_ENT1"), QStringLiteral("arq_ent"), QStringLiteral("E")};
    return {QStringLiteral("ARQ_SAI1"), QStringLiteral("arq_sai"), QStringLiteral("S")};
}

QList<sql::Row> invoiceItems(sql::Connection& connection, const Tables& tables, const QDate& from) {
    sql::Params params;
    QString where;
    // An invalid date leaves the WHERE clause off, so every item is read.
    if (from.isValid()) {
        params.set(QStringLiteral("DESDE"), from);
        where = QStringLiteral(" WHERE DTEN >= :DESDE");
    }
    // The rest of the file reads these columns by index: 0 invoice, 1 product, 2 description, 3
    // quantity, 4 unit price, 5 total, 6 unit, 7 CFOP, 8 CST, 9 date.
    auto rows = connection.query(QStringLiteral("SELECT nr_nf, codig, descr, qtd, unitario, total, UNI, CFOP, CST, DTEN "
                                                "FROM %1%2 ORDER BY NR_NF")
                                     .arg(tables.items, where),
                                 params);
    QList<sql::Row> items;
    sql::Row row;
    while (rows->fetch(row)) items << row;
    return items;
}

std::int64_t firstInteger(sql::Connection& connection, const QString& statement, const sql::Params& params) {
    auto rows = connection.query(statement, params);
    sql::Row row;
    // With no row the answer is 0. An empty FILANCA thus gives a last key of 0.
    return rows->fetch(row) ? row[0].toInt() : 0;
}

// The running key: the table's highest, plus one. A key taken since it was last read is read again.
class RunningKey {
public:
    // The highest key is read once here; later reads happen only when a candidate is found taken.
    explicit RunningKey(sql::Connection& connection) : connection_(connection) { readLast(); }
    QString next() {
        sql::Params params;
        // The candidate follows the last key known, zero-padded to seven digits: a last key of 41
        // gives "0000042", and an empty table gives "0000001".
        params.set(QStringLiteral("CHAV"), text(last_ + 1));
        // A taken candidate means another writer appended meanwhile. Rereading the maximum skips
        // every key taken since the last read.
        if (firstInteger(connection_, QStringLiteral("SELECT COUNT(*) FROM FILANCA WHERE CHAV = :CHAV"), params) > 0)
            readLast();
        // last_ advances here, so the next call never offers the same key again.
        return text(++last_);
    }

private:
    void readLast() {
        last_ = firstInteger(connection_, QStringLiteral("SELECT chav FROM FILANCA ORDER BY chav DESC LIMIT 1"), {});
    }
    static QString text(std::int64_t key) { return QStringLiteral("%1").arg(key, 7, 10, QLatin1Char('0')); }

    sql::Connection& connection_;
    std::int64_t last_ = 0;
};

// This is the per-item lookup, used only for items absent from the preloaded set.
bool hasMovement(sql::Connection& connection, const sql::Row& item, const QString& operation) {
    sql::Params params;
    params.set(QStringLiteral("NRNF"), item[0].toText());
    params.set(QStringLiteral("CODIG"), item[1].toText());
    params.set(QStringLiteral("OPERA"), operation);
    return firstInteger(connection,
                        QStringLiteral("SELECT COUNT(*) FROM FILANCA WHERE NRNF = :NRNF AND CODIG = :CODIG AND OPERA = :OPERA"),
                        params) > 0;
}

// An invoice number and product code as the tables compare them: trailing blanks do not count.
QString movementKey(const sql::Value& invoice, const sql::Value& product) {
    // Only trailing spaces are dropped. Leading blanks stay, so " 12" and "12" remain different
    // keys.
    const auto withoutTrailingBlanks = [](const QString& text) {
        qsizetype length = text.size();
        while (length > 0 && text[length - 1] == u' ') --length;
        return text.left(length);
    };
    // The separator keeps the parts apart: invoice "1" with product "23" and invoice "12" with
    // product "3" give different keys.
    return withoutTrailingBlanks(invoice.toText()) + u'\x1f' + withoutTrailingBlanks(product.toText());
}

// The invoices and products of the operation's movements, read once: an item found there has its movement, and
// only the others are looked up one by one.
QSet<QString> presentMovements(sql::Connection& connection, const QString& operation) {
    sql::Params params;
    params.set(QStringLiteral("OPERA"), operation);
    auto rows = connection.query(QStringLiteral("SELECT NRNF, CODIG FROM FILANCA WHERE OPERA = :OPERA"), params);
    QSet<QString> present;
    sql::Row row;
    while (rows->fetch(row)) present.insert(movementKey(row[0], row[1]));
    return present;
}

sql::Row headerOf(sql::Connection& connection, const Tables& tables, const QString& invoice) {
    sql::Params params;
    params.set(QStringLiteral("NRNF"), invoice);
    auto rows = connection.query(
        QStringLiteral("SELECT codigo, firma, cgc1, DTENT FROM %1 WHERE nr_nf = :NRNF").arg(tables.headers), params);
    sql::Row row;
    // An invoice without a header row gets four empty values. Its supplier fields come out blank,
    // and its date must then come from the item.
    if (!rows->fetch(row)) row = sql::Row(4, sql::Value(QString()));
    return row;
}

QDate movementDate(const sql::Row& item, const sql::Row& header) {
    // The item's own date wins; the header's entry date is only the fallback.
    if (item[9].toDate().isValid()) return item[9].toDate();
    if (header[3].toDate().isValid()) return header[3].toDate();
    // Throwing stops the whole run. Rows appended earlier stay, because each committed on its own
    // unless a caller's transaction is open.
    throw Error(QStringLiteral("DATA INVÁLIDA: O ITEM %1 DA NOTA %2 NÃO TEM DATA E A NOTA NÃO TEM DATA DE ENTRADA. "
                               "OS MOVIMENTOS GERADOS ANTES FORAM MANTIDOS.")
                    .arg(item[1].toText().trimmed(), item[0].toText().trimmed()));
}

// Prices and quantities are kept to four decimal places, e.g. 1.23456 becomes 1.2346.
sql::Value number(const sql::Value& value) { return value.toDecimal().rounded(4); }

// `key` arrives empty from the caller; appendMovement overwrites "chav" with the real key.
sql::Params movementRow(const sql::Row& item, const sql::Row& header, const QString& operation, const QString& key) {
    const QString blank;
    // Description is cut to 60 characters and supplier name to 42. "venda" repeats the unit price,
    // and fields the items lack are blank or zero.
    const QList<std::pair<const char*, sql::Value>> values{
        {"nrnf", item[0].toText()},        {"serie", blank},         {"modelo", "55"},
        {"data", movementDate(item, header)}, {"opera", operation},     {"codig", item[1].toText()},
        {"codigc", blank},                 {"descr", item[2].toText().left(60)},
        {"quant", number(item[3])},        {"unita", number(item[4])}, {"uni", item[6].toText()},
        {"total", number(item[5])},        {"chav", key},            {"perce", 0},
        {"codfor", header[0].toText()},    {"nomfor", header[1].toText().left(42)},
        {"cgc", header[2].toText()},       {"custo", 0},             {"custoa", 0},
        {"venda", number(item[4])},        {"codven", blank},        {"venda2", 0},
        {"cfop", item[7].toText()},        {"codic", "0"},           {"cst", item[8].toText()},
        {"csts", blank},                   {"emb", blank},           {"marcador", blank}};
    sql::Params params;
    for (const auto& [name, value] : values) params.set(QString::fromLatin1(name), value);
    return params;
}

// Its marker names must match the names movementRow sets, one for one.
const QString kInsert = QStringLiteral(
    "INSERT INTO FILANCA (nrnf, serie, modelo, data, opera, codig, codigc, descr, quant, unita, uni, total, chav, "
    "perce, codfor, nomfor, cgc, custo, custoa, venda, codven, venda2, cfop, codic, cst, csts, emb, marcador) VALUES "
    "(:nrnf, :serie, :modelo, :data, :opera, :codig, :codigc, :descr, :quant, :unita, :uni, :total, :chav, :perce, "
    ":codfor, :nomfor, :cgc, :custo, :custoa, :venda, :codven, :venda2, :cfop, :codic, :cst, :csts, :emb, :marcador)");

// Writes one movement with the next running key. The key is read and the row appended while FILANCA's append
// lock is held, so no other program appends a row with the same key in between; without a transaction of the
// caller's, each row is its own short transaction and the lock is let go at once.
int appendMovement(sql::Connection& connection, RunningKey& key, sql::Params row) {
    std::optional<sql::Transaction> own;
    // An own transaction is opened only when none is active. Inside a caller's transaction, the
    // lock and the rows last until the caller commits.
    if (!connection.inTransaction()) own.emplace(connection);
    // The lock is taken before key.next(), so the check for a taken key and the insert see the
    // same table.
    connection.reserveForAppend(QStringLiteral("FILANCA"));
    row.set(QStringLiteral("chav"), key.next());
    const int written = int(connection.execute(kInsert, row));
    // The commit is reached only after the insert has succeeded.
    if (own) own->commit();
    return written;
}

}  // namespace

RunCounts regenerateMovements(sql::Connection& connection, InvoiceKind kind, const QDate& from,
                              const Progress& progress) {
    const Tables tables = tablesOf(kind);
    const QList<sql::Row> items = invoiceItems(connection, tables, from);
    // The set grows with every insert. A repeated item line with the same invoice and product
    // therefore gets a single movement.
    QSet<QString> present = presentMovements(connection, tables.operation);
    RunningKey key(connection);
    RunCounts counts;
    report(progress, 0, int(items.size()));
    for (const sql::Row& item : items) {
        const QString itemKey = movementKey(item[0], item[1]);
        // Looked up again before its row is written: another program may have written it since the table was read.
        if (!present.contains(itemKey) && !hasMovement(connection, item, tables.operation)) {
            const sql::Row header = headerOf(connection, tables, item[0].toText());
            counts.written += appendMovement(connection, key, movementRow(item, header, tables.operation, {}));
            present.insert(itemKey);
        }
        // Skipped items count as read too, so `read` ends equal to the item total.
        report(progress, ++counts.read, int(items.size()));
    }
    return counts;
}

}  // namespace kq::maintenance
