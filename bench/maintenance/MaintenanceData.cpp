/*
 * Writes the benchmark's extra DBF tables into a folder that already holds the generated
 * movements. One set is a product table where every so many codes carry a second, older row from
 * another supplier. The other is a pair of invoice item and header tables built from the folder's
 * entry movements, with some invoice numbers replaced so that no movement matches them. Both go
 * through rewrite, which deletes the old table file and writes every row with a TableWriter.
 */
#include "MaintenanceData.h"

#include "base/Decimal.h"
#include "dbf/FolderConnection.h"
#include "demo/DemoStockLayouts.h"
#include "demo/DemoTableWriter.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace kq::bench {
namespace {

using demo::Row;

// A table file written anew with `rows`.
void rewrite(const QString& folder, const QString& name, const QString& layout, const QList<Row>& rows) {
    // Both spellings of the extension are removed, so that on a case-sensitive file system no old
    // file of the other case stays beside the new one.
    QFile::remove(QDir(folder).filePath(name + QStringLiteral(".dbf")));
    QFile::remove(QDir(folder).filePath(name + QStringLiteral(".DBF")));
    demo::TableWriter writer(folder, name, layout);
    for (const Row& row : rows) writer.add(row);
    writer.write();
}

// Right-justified with spaces to the 13 characters of CODIG: 42 becomes eleven spaces followed by
// "42".
QString code13(int n) { return QString::number(n).rightJustified(13, u' '); }

}  // namespace

void writeProductsWithDuplicates(const QString& folder, int products, int duplicateEvery) {
    QList<Row> rows;
    const auto product = [](int n, const QDate& bought, const QString& cgc) {
        return Row{{QStringLiteral("CODIG"), code13(n)}, {QStringLiteral("DESCR"), QStringLiteral("PRODUTO %1").arg(n)},
                   {QStringLiteral("QUANT"), 0}, {QStringLiteral("ATIVO"), QStringLiteral("S")},
                   {QStringLiteral("DTCOM"), bought}, {QStringLiteral("CGC"), cgc}};
    };
    // With duplicateEvery 10 and 50,000 products, codes 10, 20, and so on get a second row, for
    // 55,000 rows in all. Purchase dates cycle through 2023 by n % 365, so code 365 falls on 1
    // January again.
    for (int n = 1; n <= products; ++n) {
        rows << product(n, QDate(2023, 1, 1).addDays(n % 365), QStringLiteral("11111111000111"));
        if (n % duplicateEvery == 0) rows << product(n, QDate(2020, 1, 1), QStringLiteral("22222222000122"));
    }
    rewrite(folder, QStringLiteral("ITENS"),
            QStringLiteral("CODIG C13, DESCR C60, QUANT N14.4, ATIVO C1, DTCOM D, CGC C18"), rows);
}

int writeEntryItems(const QString& folder, int items, int missingEvery) {
    dbf::FolderConnection connection(dbf::FolderConnection::connectionString(folder));
    connection.open();
    auto movements = connection.query(
        QStringLiteral("SELECT NRNF, CODIG, DESCR, QUANT, UNITA, TOTAL, DATA FROM FILANCA WHERE OPERA = 'E' LIMIT %1").arg(items), {});
    QList<Row> itemRows;
    QList<Row> invoices;
    QSet<QString> numbers;
    int missing = 0;
    sql::Row m;
    while (movements->fetch(m)) {
        QString number = m[0].toText();
        // The size is taken before the row is added, so the first item is always replaced. With
        // missingEvery 10, the 1st, 11th and 21st items get 900001, 900002 and 900003.
        if (itemRows.size() % missingEvery == 0) {
            number = QString::number(900000 + ++missing);
        }
        itemRows << Row{{QStringLiteral("NR_NF"), number}, {QStringLiteral("CGC1"), QStringLiteral("11111111000111")},
                        {QStringLiteral("SEQ"), 1}, {QStringLiteral("CODIG"), m[1]}, {QStringLiteral("DESCR"), m[2]},
                        {QStringLiteral("UNI"), QStringLiteral("UN")}, {QStringLiteral("QTD"), m[3]},
                        {QStringLiteral("UNITARIO"), m[4]}, {QStringLiteral("TOTAL"), m[5]},
                        {QStringLiteral("CFOP"), QStringLiteral("1102")}, {QStringLiteral("CST"), QStringLiteral("000")},
                        {QStringLiteral("DTEN"), m[6]}};
        // Each distinct number gets one header, made-up numbers included, so every item finds its
        // invoice even when its movement is missing.
        if (!numbers.contains(number)) {
            numbers.insert(number);
            invoices << Row{{QStringLiteral("NR_NF"), number}, {QStringLiteral("CODIGO"), QStringLiteral("00001")},
                            {QStringLiteral("FIRMA"), QStringLiteral("FORNECEDOR DE DEMONSTRAÇÃO")},
                            {QStringLiteral("CGC1"), QStringLiteral("11111111000111")}, {QStringLiteral("DTENT"), m[6]}};
        }
    }
    connection.close();
    rewrite(folder, QStringLiteral("ARQ_ENT1"), demo::stock::invoiceItems(), itemRows);
    rewrite(folder, QStringLiteral("arq_ent"), demo::stock::invoiceHeaders(), invoices);
    return missing;
}

}  // namespace kq::bench
