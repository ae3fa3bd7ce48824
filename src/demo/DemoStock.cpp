/*
 * Fills a stock folder with demo dBase tables: products, suppliers and customers, payment types
 * and countries, entry and exit invoices with their items and stock movements, the cost table and
 * two empty update tables. writeStock calls one writer per group; each builds TableWriter objects,
 * adds rows computed from running counters and the shared samples, then calls write, which does
 * nothing for a table whose file already exists. Rows vary with their number modulo small
 * constants, which places deleted records, blank fields, duplicate products and missing movements
 * among them for the suite's checks to find.
 */
#include "demo/DemoStock.h"

#include "demo/DemoSamples.h"
#include "demo/DemoStockLayouts.h"

#include <QCryptographicHash>
#include <QDate>

namespace kq::demo {

namespace {

using namespace sample;
using sql::Value;

// Entries are numbered 1001 to 1040 and exits 1 to 60 (firstNumber + k in InvoiceWriter::write),
// with three items per entry invoice and two per exit invoice.
constexpr int kEntryInvoices = 40;
constexpr int kExitInvoices = 60;

// Rows that are the same in every demo root.
const QList<std::pair<QString, QString>> kPaymentTypes = {
    {QStringLiteral("À VISTA"), QStringLiteral("V")},           {QStringLiteral("30 DIAS"), QStringLiteral("P")},
    {QStringLiteral("30/60 DIAS"), QStringLiteral("P")},        {QStringLiteral("CARTÃO DE CRÉDITO"), QStringLiteral("P")},
    {QStringLiteral("BOLETO BANCÁRIO"), QStringLiteral("P")}};
const QList<std::pair<QString, QString>> kCountries = {
    {QStringLiteral("1058"), QStringLiteral("BRASIL")},   {QStringLiteral("0639"), QStringLiteral("ARGENTINA")},
    {QStringLiteral("5860"), QStringLiteral("PARAGUAI")}, {QStringLiteral("8451"), QStringLiteral("URUGUAI")},
    {QStringLiteral("6076"), QStringLiteral("PORTUGAL")}, {QStringLiteral("1600"), QStringLiteral("CHINA, REPÚBLICA POPULAR")}};

// Columns every product row has alike.
const Row kProductConstants = {{QStringLiteral("QUANT"), 0},
                               {QStringLiteral("CFOP"), QStringLiteral("5102")},
                               {QStringLiteral("CST"), QStringLiteral("000")},
                               {QStringLiteral("CSTS"), QStringLiteral("102")},
                               {QStringLiteral("ICMG"), 18},
                               {QStringLiteral("CSTPIS"), QStringLiteral("01")},
                               {QStringLiteral("CSTCOFINS"), QStringLiteral("01")},
                               {QStringLiteral("CEST"), QStringLiteral("1700100")}};

// Issuer CNPJ placed inside every access key that protocolText builds; it is not read from any
// person row.
const QString kIssuerCnpj = QStringLiteral("12345678000195");

// The 44-digit access key of an NF-e: the 43 digits given and their check digit (modulus 11, weights 2 to 9
// from the right).
QString accessKey(const QString& digits) {
    // Weights run 2, 3, ..., 9 and restart at 2, counting from the rightmost digit leftwards; a
    // rest of 0 or 1 gives check digit 0, otherwise 11 - rest, e.g. sum 100 gives rest 1 and digit
    // 0, sum 104 gives rest 5 and digit 6.
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i) sum += digits.at(digits.size() - 1 - i).digitValue() * (2 + i % 8);
    const int rest = sum % 11;
    return digits + QString::number(rest < 2 ? 0 : 11 - rest);
}

// The text the protocol correction stores: protocol number, access key, date and time of receipt and the
// digest in upper case, joined by blanks (109 characters).
QString protocolText(int number, const QDate& date) {
    // The 43 digits are 2 + 4 (yyMM) + 14 (CNPJ) + 5 + 9 (padded number) + 1 + 8; adding 10000000
    // keeps the last part at eight digits while number stays below 90000000, so the key reaches 44
    // digits with its check digit.
    const QString key = accessKey(QStringLiteral("27") + date.toString(QStringLiteral("yyMM")) + kIssuerCnpj +
                                  QStringLiteral("55001") + QString::number(number).rightJustified(9, u'0') + u'1' +
                                  QString::number(10000000 + number));
    // The Base64 of a SHA-1 digest is 28 characters; with the 15-character protocol number, the
    // 44-digit key, the 10-character date, the 8-character time and four blanks the text is 109
    // characters, within PROTO C120.
    const QByteArray digest = QCryptographicHash::hash(key.toLatin1(), QCryptographicHash::Sha1).toBase64().toUpper();
    return QStringLiteral("1272400%1 %2 %3 10:15:00 %4")
        .arg(number, 8, 10, QLatin1Char('0'))
        .arg(key, date.toString(QStringLiteral("dd/MM/yyyy")), QString::fromLatin1(digest));
}

Row product(int p) {
    Row row = kProductConstants;
    // Names cycle through the sample list; once p exceeds the list's size, the number is appended
    // to the name.
    const QString name = kProducts[p % kProducts.size()] + (p > kProducts.size() ? QStringLiteral(" %1").arg(p) : QString());
    // CUSTO is the price's units times six read with three decimals; BARRAC pads p to ten digits
    // after 789 and CLFISCAL pads p % 9000 to four after 1901. ATIVO tests 11 before 13, so p =
    // 143 is inactive ("N") rather than blank.
    const Row varying = {
        {QStringLiteral("CODIG"), code13(p)},
        {QStringLiteral("DESCR"), name},
        {QStringLiteral("BARRAC"), QStringLiteral("789%1").arg(p, 10, 10, QLatin1Char('0'))},
        {QStringLiteral("UNITA"), p % 9 == 0 ? QStringLiteral("BR") : QStringLiteral("UN")},
        {QStringLiteral("VENDA"), price(p)},
        {QStringLiteral("VENDA1"), price(p)},
        {QStringLiteral("CUSTO"), Decimal(price(p).units() * 6, 3)},
        {QStringLiteral("CLFISCAL"), QStringLiteral("1901%1").arg(p % 9000, 4, 10, QLatin1Char('0'))},
        {QStringLiteral("GRUPO"), QString::number(p % 7)},
        {QStringLiteral("ATIVO"), p % 11 == 0 ? QStringLiteral("N") : p % 13 == 0 ? QString() : QStringLiteral("S")},
        {QStringLiteral("DTCOM"), QDate(2023, 1 + p % 12, 1 + p % 28)},
        {QStringLiteral("CGC"), cnpj(1 + p % kSupplierCount)},
        {QStringLiteral("OBS"), p % 5 == 0 ? QStringLiteral("Produto com observação: conservar em local seco.") : QString()}};
    // The varying names and the constant names do not overlap, so insert adds columns and every
    // constant column survives.
    row.insert(varying);
    // Every tenth product never had its stock, cost, second price or purchase date written: the suite appends
    // a record blank and leaves those fields blank, not zero.
    if (p % 10 == 0)
        for (const char* field : {"QUANT", "CUSTO", "VENDA1", "DTCOM"}) row.remove(QString::fromLatin1(field));
    return row;
}

void writeProducts(const QString& folder) {
    TableWriter items(folder, QStringLiteral("ITENS"), stock::items(), dbf::TableFormat::FoxPro2);
    // Every 37th product (37, 74, ...) is added with its deleted mark set.
    for (int p = 1; p <= kProductCount; ++p) items.add(product(p), p % 37 == 0);
    // Duplicate product rows, as "VERIF. PRODUTOS DUP." finds them: two with an older purchase date, one whose
    // purchase date was never written.
    for (int p : {3, 4, 5}) {
        // Each duplicate shares code13(p) with product 3, 4 or 5, which is what makes it a
        // duplicate; it carries far fewer columns than a product row.
        Row duplicate = {{QStringLiteral("CODIG"), code13(p)}, {QStringLiteral("DESCR"), QString(kProducts[p] + QStringLiteral(" (DUPLICADO)"))},
                         {QStringLiteral("UNITA"), QStringLiteral("UN")}, {QStringLiteral("VENDA"), price(p)},
                         {QStringLiteral("CGC"), cnpj(2)}, {QStringLiteral("ATIVO"), QStringLiteral("S")}};
        // The 2021 date lies before every product's 2023 DTCOM, so products 3 and 4 keep the newer
        // row; product 5's duplicate has no date at all.
        if (p != 5) duplicate.insert(QStringLiteral("DTCOM"), QDate(2021, 6, 1));
        items.add(duplicate);
    }
    items.write();
}

void writePeople(const QString& folder) {
    TableWriter suppliers(folder, QStringLiteral("arqcli"), stock::people());
    // Supplier 7 and customer 9 are added as deleted records.
    for (int n = 1; n <= kSupplierCount; ++n) suppliers.add(person(n, true), n == 7);
    suppliers.write();
    TableWriter customers(folder, QStringLiteral("ARQCLIC"), stock::people());
    for (int n = 1; n <= kCustomerCount; ++n) customers.add(person(n, false), n == 9);
    // A supplier that also buys: the return-invoice generator finds it as a customer.
    Row alsoCustomer = person(kCustomerCount + 1, true);
    alsoCustomer[QStringLiteral("CGC")] = cnpj(1);
    customers.add(alsoCustomer);
    customers.write();
}

void writeFixedTables(const QString& folder) {
    TableWriter payments(folder, QStringLiteral("tipago"), stock::paymentTypes());
    // CODPA is the last two characters of six(i + 1); NUMPA is 2 only for the third type, 30/60
    // DIAS, and 1 for the rest.
    for (int i = 0; i < kPaymentTypes.size(); ++i)
        payments.add({{QStringLiteral("CODPA"), six(i + 1).right(2)}, {QStringLiteral("NOMPA"), kPaymentTypes[i].first},
                      {QStringLiteral("TIPA"), kPaymentTypes[i].second}, {QStringLiteral("NUMPA"), i == 2 ? 2 : 1}});
    payments.write();
    TableWriter countries(folder, QStringLiteral("PAISES"), stock::countries());
    for (const auto& [code, name] : kCountries) countries.add({{QStringLiteral("CPAIS"), code}, {QStringLiteral("NPAIS"), name}});
    countries.write();
    // Created empty: the name already has an extension, so no .dbf is appended, and no row is
    // added before write.
    TableWriter(folder, QStringLiteral("tipago.ATU"), stock::paymentTypesUpdate()).write();
}

// The invoices of one direction (entries from suppliers, exits to customers), their items and the stock
// movements the items made.
class InvoiceWriter {
public:
    // The writer owns none of the tables; key_ aliases the caller's counter so CHAV keeps counting
    // across both directions.
    InvoiceWriter(TableWriter& headers, TableWriter& items, TableWriter& movements, int& movementKey, bool entry)
        : headers_(headers), items_(items), movements_(movements), key_(movementKey), entry_(entry) {}

    void write(int count, int firstNumber) {
        for (int k = 1; k <= count; ++k) {
            // Partners cycle from 2 upward and wrap to 1 (1 + k % count); dates step five days
            // from 2024-01-01, so entry 40 is dated 2024-07-19 and exit 60 is dated 2024-10-27.
            const Invoice invoice{k, count, firstNumber + k, person(entry_ ? 1 + k % kSupplierCount : 1 + k % kCustomerCount, entry_),
                                  QDate(2024, 1, 1).addDays(k * 5)};
            Decimal total;
            // The invoice total sums every item total, including an item whose movement is
            // skipped.
            for (int s = 1; s <= (entry_ ? 3 : 2); ++s) total += writeItem(invoice, s);
            headers_.add(header(invoice, total));
        }
    }

private:
    // k is the 1-based position among count invoices; header compares the two for the protocol
    // cut-off.
    struct Invoice {
        int k;
        int count;
        int number;
        Row partner;
        QDate date;
    };

    Decimal writeItem(const Invoice& in, int s) {
        // k = 1, s = 1 gives product 1 + 20 % kProductCount for an entry and 1 + 23 %
        // kProductCount for an exit, that is 21 and 24 while kProductCount is above 23.
        const int product = 1 + (in.k * 7 + s * 13 + (entry_ ? 0 : 3)) % kProductCount;
        // Entry quantities are whole numbers from 10 to 49; exit quantities are 1 to 6 plus
        // Decimal(5, 1).
        const Decimal quantity = entry_ ? Decimal(10 + (in.k + s) % 40, 0) : Decimal(1 + (in.k * s) % 6, 0) + Decimal(5, 1);
        // Entries are valued like a product's CUSTO (price units times six at three decimals),
        // exits at the sale price.
        const Decimal unit = entry_ ? Decimal(price(product).units() * 6, 3) : price(product);
        // Rounded to two places for TOTAL N14.2; this rounded value is also what the invoice total
        // adds up.
        const Decimal total = (quantity * unit).rounded(2);
        const QString cfop = entry_ ? QStringLiteral("1102") : QStringLiteral("5102");
        const QString description = kProducts[product % kProducts.size()];
        items_.add({{QStringLiteral("NR_NF"), six(in.number)}, {QStringLiteral("CGC1"), in.partner[QStringLiteral("CGC")]},
                    {QStringLiteral("SEQ"), s}, {QStringLiteral("CODIG"), code13(product)}, {QStringLiteral("DESCR"), description},
                    {QStringLiteral("UNI"), QStringLiteral("UN")}, {QStringLiteral("QTD"), quantity},
                    {QStringLiteral("UNITARIO"), unit}, {QStringLiteral("TOTAL"), total}, {QStringLiteral("CFOP"), cfop},
                    {QStringLiteral("CST"), QStringLiteral("000")}, {QStringLiteral("CSTIPI"), QStringLiteral("50")},
                    {QStringLiteral("ICM"), 18}, {QStringLiteral("ICMSST"), 0}, {QStringLiteral("ALIQIP"), entry_ ? 5 : 0},
                    {QStringLiteral("DTEN"), in.date}, {QStringLiteral("O1"), in.k % 2 ? QStringLiteral("S") : QStringLiteral("N")}});
        // Most items have their movement; every fifth invoice misses one, for "FILANCA NÃO GERADOS".
        if (in.k % 5 == 0 && s == 1) return total;
        // Incremented only when a movement is written, so CHAV stays consecutive: 40 entries give
        // 120 items less 8 skipped (k = 5, 10, ..., 40), keys 1 to 112, and 60 exits give 120 less
        // 12, keys 113 to 220.
        ++key_;
        // Records whose key is a multiple of 41 are added as deleted: keys 41, 82, 123, 164 and
        // 205. NOMFOR is cut to 42 characters, the width of its C42 field.
        movements_.add({{QStringLiteral("NRNF"), six(in.number)}, {QStringLiteral("MODELO"), QStringLiteral("55")},
                        {QStringLiteral("DATA"), in.date}, {QStringLiteral("OPERA"), entry_ ? QStringLiteral("E") : QStringLiteral("S")},
                        {QStringLiteral("CODIG"), code13(product)}, {QStringLiteral("DESCR"), description},
                        {QStringLiteral("QUANT"), quantity}, {QStringLiteral("UNITA"), unit}, {QStringLiteral("UNI"), QStringLiteral("UN")},
                        {QStringLiteral("TOTAL"), total}, {QStringLiteral("CHAV"), QString::number(key_).rightJustified(7, u'0')},
                        {QStringLiteral("CODFOR"), in.partner[QStringLiteral("CODIGO")]},
                        {QStringLiteral("NOMFOR"), in.partner[QStringLiteral("COMERC")].toText().left(42)},
                        {QStringLiteral("CGC"), in.partner[QStringLiteral("CGC")]}, {QStringLiteral("VENDA"), unit},
                        {QStringLiteral("CFOP"), cfop}, {QStringLiteral("CODIC"), QStringLiteral("0")}, {QStringLiteral("CST"), QStringLiteral("000")}},
                       key_ % 41 == 0);
        return total;
    }

    // FIRMA takes at most the first 45 characters of COMERC.
    Row header(const Invoice& in, const Decimal& total) const {
        Row row = {{QStringLiteral("NR_NF"), six(in.number)}, {QStringLiteral("CODIGO"), in.partner[QStringLiteral("CODIGO")]},
                   {QStringLiteral("FIRMA"), in.partner[QStringLiteral("COMERC")].toText().left(45)},
                   {QStringLiteral("CGC1"), in.partner[QStringLiteral("CGC")]}, {QStringLiteral("DTENT"), in.date},
                   {QStringLiteral("DTEMI"), in.date}, {QStringLiteral("TOTAL"), total}};
        // Entry headers stop here; exit headers add the sale columns, which exist only in
        // ARQ_SAI's layout.
        if (entry_) return row;
        const Row sale = {{QStringLiteral("DUPLI"), six(in.number)}, {QStringLiteral("SERIE"), QStringLiteral("001")},
                          {QStringLiteral("UF"), in.partner[QStringLiteral("UF")]}, {QStringLiteral("MODELO"), QStringLiteral("55")},
                          {QStringLiteral("ESPE"), QStringLiteral("N.F.")}, {QStringLiteral("TPRODU"), total},
                          {QStringLiteral("VR_CONT"), total}};
        row.insert(sale);
        // Older invoices carry their authorisation protocol; recent ones still lack it.
        if (in.k < in.count - 8) row.insert(QStringLiteral("PROTO"), protocolText(in.number, in.date));
        return row;
    }

    TableWriter& headers_;
    TableWriter& items_;
    TableWriter& movements_;
    int& key_;
    bool entry_;
};

void writeInvoices(const QString& folder) {
    TableWriter entries(folder, QStringLiteral("ARQ_ENT"), stock::invoiceHeaders());
    TableWriter entryItems(folder, QStringLiteral("ARQ_ENT1"), stock::invoiceItems());
    TableWriter exits(folder, QStringLiteral("ARQ_SAI"), stock::invoiceHeaders() + stock::saleHeaderExtras());
    TableWriter exitItems(folder, QStringLiteral("ARQ_SAI1"), stock::invoiceItems() + stock::saleItemExtras());
    TableWriter movements(folder, QStringLiteral("FILANCA"), stock::movements());
    int movementKey = 0;
    // Entries run first, so their movements take the lower CHAV keys; both writers add to the same
    // FILANCA table.
    InvoiceWriter(entries, entryItems, movements, movementKey, true).write(kEntryInvoices, 1000);
    InvoiceWriter(exits, exitItems, movements, movementKey, false).write(kExitInvoices, 0);
    // Rows stay in memory until write, so the files are written only after both directions have
    // added theirs.
    for (TableWriter* table : {&entries, &entryItems, &exits, &exitItems, &movements}) table->write();
}

void writeCosts(const QString& folder) {
    TableWriter costs(folder, QStringLiteral("PLNCUSTO"), stock::costs());
    // Twelve cost rows: NOTA 1001 to 1012, entry dates 2024-02-01 to 2024-02-12, product
    // code13(3i), and CUSTO_T twelve times the unit price rounded to two places, e.g. i = 1 gives
    // product code13(3) and 12 × price(3).
    for (int i = 1; i <= 12; ++i)
        costs.add({{QStringLiteral("NOTA"), QString::number(1000 + i)}, {QStringLiteral("DLANC"), QDate(2024, 3, 1)},
                   {QStringLiteral("COD_FOR"), 1 + i % kSupplierCount}, {QStringLiteral("COD_PROD"), code13(i * 3)},
                   {QStringLiteral("DT_ENT"), QDate(2024, 2, i)}, {QStringLiteral("V_OPER"), i},
                   {QStringLiteral("VRUNIT"), price(i * 3)}, {QStringLiteral("QTDE_ENT"), 12},
                   {QStringLiteral("CUSTO_T"), (price(i * 3) * Decimal::fromInt(12)).rounded(2)},
                   {QStringLiteral("CUSTO_U"), price(i * 3)}, {QStringLiteral("CUSTO_M"), price(i * 3)}});
    costs.write();
    // Written in the Visual FoxPro format, with the I, T, B and F field kinds that costsUpdate()
    // declares.
    TableWriter(folder, QStringLiteral("PLNCUSTO.ATU"), stock::costsUpdate(), dbf::TableFormat::VisualFoxPro).write();
}

}  // namespace

// The five groups write separate tables; any table already present in the folder is left as it is.
void writeStock(const QString& folder) {
    writeProducts(folder);
    writePeople(folder);
    writeFixedTables(folder);
    writeInvoices(folder);
    writeCosts(folder);
}

}  // namespace kq::demo
