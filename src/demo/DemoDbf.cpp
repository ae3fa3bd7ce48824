/*
 * Builds the demo's DBF tables under a drive root, one writer per area. makeFolder creates each
 * target folder below KQ and throws kq::Error when it can't be made. Each writer declares a
 * TableWriter per table with its field list, adds rows as field/value pairs and calls write() once
 * all rows are in. writeDbfTables runs the writers in a fixed order and builds the index files
 * last, because those open tables the writers produced (ITENS, FILANCA, ARQ_SAI, produto).
 */
#include "demo/DemoDbf.h"

#include "base/Error.h"
#include "demo/DemoSamples.h"
#include "demo/DemoIndexes.h"
#include "demo/DemoStock.h"
#include "demo/DemoTableWriter.h"

#include <QDate>
#include <QDir>

namespace kq::demo {

namespace {

using namespace sample;

// Writes twenty-five book rows keyed by six(d * 4), each with two inventory rows under the same
// DISC, so every inventory row has its book row. For d = 3 the inventory rows get CODIN "97",
// CODIG code13(6) and code13(7), and QUANT 3 and 4.
void writeInventoryBook(const QString& folder) {
    TableWriter book(folder, QStringLiteral("LIVRO"), QStringLiteral("DISC C6, DESCR C40"));
    TableWriter inventory(folder, QStringLiteral("arq_inv"), QStringLiteral("DISC C6, CODIN C6, CODIG C13, DESCR C60, QUANT N14.4, VALOR N14.2"));
    for (int d = 1; d <= 25; ++d) {
        book.add({{QStringLiteral("DISC"), six(d * 4)}, {QStringLiteral("DESCR"), QStringLiteral("DISCRIMINAÇÃO %1").arg(d)}});
        for (int j = 0; j < 2; ++j)
            inventory.add({{QStringLiteral("DISC"), six(d * 4)}, {QStringLiteral("CODIN"), QString::number(100 - d)},
                           {QStringLiteral("CODIG"), code13(d * 2 + j)}, {QStringLiteral("DESCR"), kProducts[(d + j) % kProducts.size()]},
                           {QStringLiteral("QUANT"), d + j}, {QStringLiteral("VALOR"), price(d)}});
    }
    book.write();
    inventory.write();
}

// Writes two companies in the TAB folder. Company folder 001 gets twelve employees, each with one
// documents row and three monthly pay rows, all joined by CODIGO. Dates are C8 text in yyyymmdd: e
// = 12 gives admission "20180110" (1 + 12 % 12 = 1) and birth "19820315".
void writePayroll(const QString& tabFolder, const QString& companyFolder) {
    TableWriter companies(tabFolder, QStringLiteral("fptabemp"), QStringLiteral("CODIGO C3, NOME C60, CGC C14"));
    companies.add({{QStringLiteral("CODIGO"), QStringLiteral("001")}, {QStringLiteral("NOME"), QStringLiteral("PADARIA PÃO DOURADO LTDA")},
                   {QStringLiteral("CGC"), QStringLiteral("12345678000195")}});
    companies.add({{QStringLiteral("CODIGO"), QStringLiteral("002")}, {QStringLiteral("NOME"), QStringLiteral("CONSTRUÇÕES ALVORADA")},
                   {QStringLiteral("CGC"), QStringLiteral("123456789012")}});
    companies.write();
    TableWriter employees(companyFolder, QStringLiteral("fpfuc001"), QStringLiteral("CODIGO C5, NOME C60, DTADIM C8, DTNASC C8, DTDEMI C8"));
    TableWriter documents(companyFolder, QStringLiteral("fpfuc002"),
                          QStringLiteral("CODIGO C5, CPF C11, PIS C11, BCPGTO C3, AGPGTO C6, CTPGTO C14"));
    TableWriter pay(companyFolder, QStringLiteral("fpfucsal"), QStringLiteral("CODIGO C5, MESREF C6, TOTPRO N12.2"));
    for (int e = 1; e <= 12; ++e) {
        const QString code = six(e).right(5);
        // Only e = 6 and e = 12 get a dismissal date; the other employees leave DTDEMI empty.
        employees.add({{QStringLiteral("CODIGO"), code}, {QStringLiteral("NOME"), QString(kNames[e % kNames.size()] + QStringLiteral(" %1").arg(e))},
                       {QStringLiteral("DTADIM"), QStringLiteral("2018%1%2").arg(1 + e % 12, 2, 10, QLatin1Char('0')).arg(10)},
                       {QStringLiteral("DTNASC"), QStringLiteral("19%1%2").arg(70 + e).arg(QStringLiteral("0315"))},
                       {QStringLiteral("DTDEMI"), e % 6 == 0 ? QStringLiteral("20230131") : QString()}});
        documents.add({{QStringLiteral("CODIGO"), code}, {QStringLiteral("CPF"), QStringLiteral("%1").arg(11122233300 + e * 101)},
                       {QStringLiteral("PIS"), QStringLiteral("%1").arg(12011122233 + e * 7)}, {QStringLiteral("BCPGTO"), QStringLiteral("001")},
                       {QStringLiteral("AGPGTO"), e % 2 ? QStringLiteral("1234-5") : QStringLiteral("4321")},
                       {QStringLiteral("CTPGTO"), QStringLiteral("%1-%2").arg(10000 + e).arg(e % 10)}});
        // MESREF runs from 202401 to 202403. TOTPRO's unscaled value for e = 1, m = 1 is 150000 +
        // 1234 + 10 = 151244, at two decimals.
        for (int m = 1; m <= 3; ++m)
            pay.add({{QStringLiteral("CODIGO"), code}, {QStringLiteral("MESREF"), QStringLiteral("20240%1").arg(m)},
                     {QStringLiteral("TOTPRO"), Decimal(150000 + e * 1234 + m * 10, 2)}});
    }
    employees.write();
    documents.write();
    pay.write();
}

// Field list only, no rows: this is the empty table that copyBemWorkTable copies into the program
// folder.
void writeBenefitWorkTable(const QString& folder) {
    TableWriter work(folder, QStringLiteral("bem_lancamentos"),
                     QStringLiteral("COD_FUN C5, T_INSC C1, CNPJ_CEI C14, CNO C12, D_ADMISSAO D, CPF_TRAB C11, PIS_FASEP C11, "
                                    "NOME C80, NOME_MAE C80, D_NASC D, T_ADESAO C1, D_ACORDO D, PERC_REDU C2, DIAS_DUR C2, "
                                    "COD_BANCO C3, AG_BANCO C4, DV_AG_BANC C1, CONTA_BANC C12, DV_CT_BANC C1, T_CONTA C1, "
                                    "ULT_SAL C10, PEN_SAL C10, AT_SAL C10, SELECAO C1"));
    work.write();
}

void writeTirkProducts(const QString& folder) {
    TableWriter produto(folder, QStringLiteral("produto"),
                        QStringLiteral("CPRODUTO N8, PRODUTO C60, UNIDADE C3, VENDA C12, COD_NCM C10, CFOP C4, CST C3, CEST C7"));
    for (int i = 0; i < 20; ++i) {
        // Codes are 1, 10, ..., 82 for i < 10 and 910 to 919 after that; i = 3 gives 28 and i = 12
        // gives 912.
        const int code = i < 10 ? 1 + i * 9 : 900 + i;  // half known to ITENS, half new
        // VENDA is text with a comma as its decimal separator; UNIDADE is "BR" for i = 0, 4, 8, 12
        // and 16.
        produto.add({{QStringLiteral("CPRODUTO"), code}, {QStringLiteral("PRODUTO"), kProducts[i % kProducts.size()]},
                     {QStringLiteral("UNIDADE"), i % 4 == 0 ? QStringLiteral("BR") : QStringLiteral("UN")},
                     {QStringLiteral("VENDA"), price(code).toString(u',')}, {QStringLiteral("COD_NCM"), QStringLiteral("21069090")},
                     {QStringLiteral("CFOP"), QStringLiteral("5405")}, {QStringLiteral("CST"), QStringLiteral("060")},
                     {QStringLiteral("CEST"), QStringLiteral("1700700")}});
    }
    produto.write();
}

// mkpath also succeeds when the folder already exists, so a rerun reuses it; the answer is the
// folder path built from the root.
QString makeFolder(const QDir& root, const QString& relative) {
    if (!root.mkpath(relative)) throw Error(QStringLiteral("não foi possível criar a pasta %1").arg(root.filePath(relative)));
    return root.filePath(relative);
}

}  // namespace

void writeDbfTables(const QString& driveRoot) {
    const QDir root(driveRoot);
    writeStock(makeFolder(root, QStringLiteral("KQ/ESTOQUE")));
    writeInventoryBook(makeFolder(root, QStringLiteral("KQ/orbel")));
    writePayroll(makeFolder(root, QStringLiteral("KQ/rhx/TAB")), makeFolder(root, QStringLiteral("KQ/rhx/001")));
    writeBenefitWorkTable(makeFolder(root, QStringLiteral("KQ")));
    writeTirkProducts(makeFolder(root, QStringLiteral("KQ/TIRK")));
    writeDemoIndexes(driveRoot);
}

}  // namespace kq::demo
