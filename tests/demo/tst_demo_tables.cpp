/*
 * Checks the DBF tables that kq::demo::writeDbfTables writes into a temporary folder. Each table
 * must have the columns the tools use, and each field must be of the right type and wide enough
 * for the widest value written. The update tables must have their expected layout and no records.
 * python3-dbfread must read every table and count the same live rows. A duplicated product must
 * keep a blank purchase date. Every slot opens tables through open(), which resolves paths inside
 * the one folder initTestCase fills, so initTestCase must run first.
 */
#include "DbfFixtures.h"

#include "dbf/DbfTable.h"
#include "demo/DemoDbf.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using kq::dbf::DbfTable;

namespace {

// The columns the maintenance, return-invoice and migration tools read or write, table by table.
const char* const kArqSai =
    "NR_NF DUPLI SERIE OBS SERVICO PERIODO DTEMI DTENT VENCI DTSAID ESPE LIQUOTA CODIGO FIRMA UF CGC1 TBAND FIL1 MODELO "
    "COMU HORAS COD COD1 FIRMA3 TIPAG CONDPA CON CON2 BRUTO LIQUIDO FRETE TPRODU VR_CONT FILER1 ENTRE1 DIFBAS DIFALI "
    "DIFICM VRNAO IMP1 IMP2 IMP3 BA_ICM VR_ICM BA_IPI IS_IPI VR_IPI IS_ICM DESPESA VR_FRE SEGURO DESCONTO OUTRAS PERVEN "
    "VRCOMI RETIS IRRF ALISS VRISS BAISS KM VRDESCO REDUE REDUS BAICMP IPICO OU_IPI LIQ SUBBAS SUBICM TOTDUP TOTDUP2 "
    "ENTRE2 ENTRE3 ENTRE4 ENTRE5 ENTRE6 ENTRE7 ENTRE8 ENTRE9 ENTRE10 ENTRE11 ENTRE12 ENTRE13 ENTRE14 CORPO1 CORPO2 "
    "CORPO3 CORPO4 CORPO5 CORPO6 STATUS OBSC RETER NR_PED CGC3 PLACA OBSIS CODVEN ISSRETIDO ESPETRA QUANTRA MARCA "
    "NUMERO CODS TIPO FILER2 APURAR STAPG NATUREI REGIMEI CODATI DI TPDI DRAW PERCURSO CODMUO CODMUD ESPENT NFEENT CGC2 "
    "FIRMA2 REPRES COBRAN ENTREG CONTATO PEDIDO PROTO CBENEF";
// Like every list here, the names are separated by single spaces, with none leading or trailing,
// because namedColumns splits on one space and an empty name would fail both the count and the
// lookup.
const char* const kArqSai1 =
    "NR_NF ESPE MODELO SEQ CODIG DESCR UNI CST QTD UNITARIO VR_NFE TOTAL ALIQIC ICM BAICM ALIQIP IPI BAIPI ALIQST CFOP "
    "DTEN CSTS CSTIPI CSTPIS CSTCOF ALCOF ALPIS TR MODBC MODBST CALC_IPI ORIGEM MARCADOR OUT BC DESPADU II IOF DESCONTO "
    "ICMST ALIQRE REDUCAO VRCOMI VRTABE BASEIPI DIFBAS DIFALI DIFICM QTTRIB VUTRIB VRTRIB VRDESC MVA ICMSST BASEST FRETE "
    "PLIQ PBRUTO RISENTO ROUTRASDES SEGURO ROUTRAS REF TABELA CODATI OUTROS PARTED CODIGF CGC1 NFENT ESPENT PRAZO UNTRIB "
    "CODS NITEMPED CBENEF";
const char* const kItens =
    "CODIG DESCR UNITA GRUPO CLFISCAL DTCOM DTUCOM DTUVEN DATAI DTLOC VENDA1 VENDA2 VENDA3 VENDA4 VENDA5 VENDA6 VENDA7 "
    "VENDA8 VENDA9 VENDA ICMG MARGEN QUANT QUANTP QTETI RITEM CUSTO CUSTOA TOTAL TOTALM QUANTS QUANTE TOTALS TOTALE "
    "VRUNITAI QUANTI CUSTOI CUSTOE VRUNITAE CUSTOS VRUNITAS TOTALI QUANTA ICM IPI COMPRA SUBIC COEFI QTMAX QTMIN PLIQUI "
    "PBRUTO EMBA1 EMBA2 REDUCAO VR1 VR2 VR3 QTIN UNIN VRULCO INDESC INDOUT REDUCAOSI MVASI ICMISI ICMGSI IPISI SUBICSI "
    "SUBIV BARRAC CFOP CST CSTS CSTPIS CSTCOFINS CEST CODIB CODI DESCR3 REF PN BARRA TPVEN FORNEC CGC CODISO LOCAL CNAE "
    "CODSE COSIS TIPO OUT LINC CALCSTDED CFOPSI CSTSI CALCSTDEDS CENQ MODBC MODBST PICMS MARCADOR PNE GTIN TIPO_E "
    "BLOCOREG OUTREG CBENEF CSTIPI";
const char* const kPeople =
    "CODIGO COMERC FANTASI ENDERECO NUMERO COMPL BAIRRO CEP UF MUN IESTA FONE FONE2 CELULAR CONTATO ENTRE ENTREBAI "
    "ENTRECEP ENTREUF ENTREMUN CGC OBS DTNAS DESDE DTULCOM DTULVEN PAIS ICMS IPI DESCONTO VLULCOM VLULVEN VRLIMI REDUCLI "
    "COBRA IMUNI FAX PLACA ROTA CODVEN DIA CFOP CODMU CONTA TABELA DIASVE CON1 CON2 CON3 CON4 CON5 CODI TIPO OBS1 AUX1 "
    "AUX2 COBRABAI COBRACEP COBRAMUN COBRAUF RET RETBAI RETCEP RETMUN RETUF CUSTO SUFRAMA CREDITO CST SIMPLES PROMOTER "
    "TIPAG OUT OUTROS";
const char* const kFilanca =
    "NRNF SERIE MODELO DATA OPERA CODIG CODIGC DESCR QUANT UNITA UNI TOTAL CHAV PERCE CODFOR NOMFOR CGC CUSTO CUSTOA "
    "VENDA CODVEN VENDA2 CFOP CODIC CST CSTS EMB MARCADOR";

// Path of a table in the stock folder, relative to the demo root: stock("ITENS.dbf") gives
// "KQ/ESTOQUE/ITENS.dbf", and open() then makes it absolute with dir_.filePath.
QString stock(const QString& table) { return QStringLiteral("KQ/ESTOQUE/") + table; }

}  // namespace

// The demo folder holds the suite's layouts of the tables the tools write, wide enough for what they write,
// with fields the suite left blank; python3-dbfread reads every table.
class TestDemoTables : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Opens a table by its path relative to the temporary folder and names it by the file name
    // without its extension, so "KQ/ESTOQUE/ARQ_SAI.dbf" is named "ARQ_SAI".
    DbfTable open(const QString& file) { return DbfTable(dir_.filePath(file), QFileInfo(file).completeBaseName(), {}); }

private Q_SLOTS:
    // Writes the whole demo folder once before any slot runs; every slot after this only reads
    // those tables.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        kq::demo::writeDbfTables(dir_.path());
    }

    void namedColumns_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<int>("count");  // how many the list names: a check on the list itself
        // The count is typed by hand, so a name added to or dropped from a list without updating
        // its count fails before any table is opened.
        QTest::newRow("exit invoices") << stock("ARQ_SAI.dbf") << kArqSai << 129;
        QTest::newRow("exit items") << stock("ARQ_SAI1.dbf") << kArqSai1 << 76;
        QTest::newRow("products") << stock("ITENS.dbf") << kItens << 110;
        // ATIVO is not in kItens, so the maintenance tool's own set of columns is checked as a
        // separate row against the same table.
        QTest::newRow("product maintenance") << stock("ITENS.dbf") << "CODIG DESCR DTCOM CGC QUANT ATIVO" << 6;
        QTest::newRow("customers") << stock("ARQCLIC.dbf") << kPeople << 74;
        // Customers and suppliers are checked against one column list, in ARQCLIC.dbf and
        // arqcli.dbf, whose names differ in case.
        QTest::newRow("suppliers") << stock("arqcli.dbf") << kPeople << 74;
        QTest::newRow("movements") << stock("FILANCA.dbf") << kFilanca << 28;
        QTest::newRow("entry invoices") << stock("ARQ_ENT.dbf") << "NR_NF CGC1 CODIGO FIRMA DTENT" << 5;
        QTest::newRow("entry items") << stock("ARQ_ENT1.dbf")
                                     << "NR_NF CGC1 CODIG DESCR UNI QTD UNITARIO TOTAL CST CSTIPI ICM ICMSST ALIQIP CFOP "
                                        "SEQ DTEN O1"
                                     << 17;
        QTest::newRow("payment types") << stock("tipago.dbf") << "CODPA NOMPA TIPA NUMPA" << 4;
        // The one table outside the stock folder, so its path is written out in full.
        QTest::newRow("inventory book") << "KQ/orbel/arq_inv.dbf" << "DISC CODIN" << 2;
    }
    void namedColumns() {
        QFETCH(QString, file);
        QFETCH(QString, columns);
        QFETCH(int, count);
        // Splitting on one space: "DISC CODIN" gives two names, while a doubled space would give
        // an empty third one.
        const QStringList names = columns.split(u' ');
        QCOMPARE(names.size(), count);
        // A set of the names as large as the list shows that no name is written twice.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), count);
        DbfTable table = open(file);
        QStringList missing;
        for (const QString& name : names)
            if (table.structure().fieldIndex(name) < 0) missing << name;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
    }

    // What the widest value a tool writes needs: a text's length, a number's integer digits and decimals.
    void widthsTheValuesNeed_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("length");    // text: characters; number: digits before the point
        QTest::addColumn<int>("decimals");
        const QString sai = stock("ARQ_SAI.dbf"), sai1 = stock("ARQ_SAI1.dbf"), ent = stock("ARQ_ENT.dbf"),
                      ent1 = stock("ARQ_ENT1.dbf"), filanca = stock("FILANCA.dbf"), itens = stock("ITENS.dbf"),
                      clients = stock("ARQCLIC.dbf");
        QTest::newRow("protocol text") << sai << "PROTO" << "C" << 109 << 0;
        QTest::newRow("CFOP typed with its point") << sai << "COD" << "C" << 5 << 0;
        QTest::newRow("second CFOP typed with its point") << sai << "COD1" << "C" << 5 << 0;
        QTest::newRow("customer name cut to 45") << sai << "FIRMA" << "C" << 45 << 0;
        QTest::newRow("payment name cut to 18") << sai << "CONDPA" << "C" << 18 << 0;
        QTest::newRow("time of issue") << sai << "HORAS" << "C" << 5 << 0;
        QTest::newRow("entry invoice reference") << sai << "ENTRE1" << "C" << 23 << 0;
        // For numbers the length column counts integer digits, so 9 digits with 2 decimals needs
        // at least an N12.2 field, as widthsTheValuesNeed derives.
        QTest::newRow("invoice total") << sai << "TPRODU" << "N" << 9 << 2;
        QTest::newRow("instalment") << sai << "CON2" << "N" << 9 << 2;
        // For dates only the type is checked; their length and decimals of 0 are never read.
        QTest::newRow("issue date") << sai << "DTEMI" << "D" << 0 << 0;
        QTest::newRow("ICMS value") << sai1 << "ICM" << "N" << 9 << 2;
        QTest::newRow("ICMS base") << sai1 << "BAICM" << "N" << 9 << 2;
        QTest::newRow("IPI value") << sai1 << "IPI" << "N" << 9 << 2;
        QTest::newRow("quantity") << sai1 << "QTD" << "N" << 6 << 4;
        QTest::newRow("unit price") << sai1 << "UNITARIO" << "N" << 6 << 4;
        QTest::newRow("unit price again") << sai1 << "VR_NFE" << "N" << 6 << 4;
        QTest::newRow("COFINS rate") << sai1 << "ALCOF" << "N" << 2 << 2;
        QTest::newRow("item CFOP") << sai1 << "CFOP" << "C" << 4 << 0;
        QTest::newRow("item description") << sai1 << "DESCR" << "C" << 60 << 0;
        QTest::newRow("entry ICMS rate") << ent1 << "ICM" << "N" << 2 << 2;
        QTest::newRow("entry description of 80") << ent1 << "DESCR" << "C" << 80 << 0;
        QTest::newRow("supplier name of 50") << ent << "FIRMA" << "C" << 50 << 0;
        QTest::newRow("movement description cut to 60") << filanca << "DESCR" << "C" << 60 << 0;
        QTest::newRow("movement partner cut to 42") << filanca << "NOMFOR" << "C" << 42 << 0;
        QTest::newRow("movement key") << filanca << "CHAV" << "C" << 7 << 0;
        QTest::newRow("movement quantity") << filanca << "QUANT" << "N" << 6 << 4;
        QTest::newRow("product code") << itens << "CODIG" << "C" << 13 << 0;
        QTest::newRow("balance") << itens << "QUANT" << "N" << 6 << 4;
        QTest::newRow("purchase date") << itens << "DTCOM" << "D" << 0 << 0;
        QTest::newRow("NCM") << itens << "CLFISCAL" << "C" << 8 << 0;
        QTest::newRow("person code") << clients << "CODIGO" << "C" << 5 << 0;
        QTest::newRow("tax number") << clients << "CGC" << "C" << 18 << 0;
        QTest::newRow("complement cut to 10") << clients << "COMPL" << "C" << 10 << 0;
        // "street, number - complement" of the people's own widths
        QTest::newRow("delivery address") << clients << "ENTRE" << "C" << 104 << 0;
        // "/" e-mail "/" site
        QTest::newRow("remark") << clients << "OBS" << "C" << 122 << 0;
        QTest::newRow("birth date") << clients << "DTNAS" << "D" << 0 << 0;
    }
    void widthsTheValuesNeed() {
        QFETCH(QString, file);
        QFETCH(QString, column);
        QFETCH(QString, type);
        QFETCH(int, length);
        QFETCH(int, decimals);
        DbfTable table = open(file);
        const int index = table.structure().fieldIndex(column);
        QVERIFY2(index >= 0, qPrintable(column));
        const auto& field = table.structure().fields[index];
        // The field's type byte is compared as a one-letter string such as "C", "N" or "D".
        QCOMPARE(QString(QLatin1Char(field.type)), type);
        // Text needs at least the given length; a wider field passes.
        if (type == u"C") QVERIFY2(field.length >= length, qPrintable(QString::number(field.length)));
        // Dates and any other kind stop here, with only their type checked.
        if (type != u"N") return;
        QVERIFY2(field.decimals >= decimals, qPrintable(QString::number(field.decimals)));
        // A number's width includes its point when it has decimals: N12.2 leaves 12 - (2 + 1) = 9
        // integer digits, N11.4 leaves 6, and N5 with no decimals keeps all 5.
        const int integerDigits = field.length - (field.decimals > 0 ? field.decimals + 1 : 0);
        // On failure the message shows the field as N<length>.<decimals>, the width it actually
        // has.
        QVERIFY2(integerDigits >= length, qPrintable(QStringLiteral("N%1.%2").arg(field.length).arg(field.decimals)));
    }

    // "COPIA TABELA DBF": an update table beside its table. The cost table's takes every one of its fields from
    // the table, in kinds the copy converts to; the payment types' has a field the table lacks.
    void updateTables_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("missing");  // the update table's fields that the table lacks
        QTest::addColumn<QString>("types");    // the update table's field types, in order
        // An empty missing value matches the join of an empty list. The eleven type letters must
        // match the fields one for one, so adding, dropping or reordering a field fails.
        QTest::newRow("costs") << "PLNCUSTO" << "" << "CCIDTIBFNNN";
        QTest::newRow("payment types") << "tipago" << "ATIVO" << "CCCNC";
    }
    void updateTables() {
        QFETCH(QString, table);
        QFETCH(QString, missing);
        QFETCH(QString, types);
        // The table and its update table share a base name and differ only in the .dbf and .ATU
        // suffix.
        DbfTable source = open(stock(table + QStringLiteral(".dbf")));
        DbfTable update = open(stock(table + QStringLiteral(".ATU")));
        QStringList lacking;
        QString seen;
        for (const auto& field : update.structure().fields) {
            // Only the update table's fields are walked, so fields the table has beyond them are
            // never reported.
            if (source.structure().fieldIndex(field.name) < 0) lacking << field.name;
            seen += QLatin1Char(field.type);
        }
        QCOMPARE(lacking.join(u' '), missing);
        QCOMPARE(seen, types);
        // The update table carries a layout only, with no records.
        QCOMPARE(update.recordCount(), quint32(0));
    }

    // python3-dbfread reads every table of the demo root, each row ours shows, and finds the blank numbers and
    // dates the suite leaves in the tables that have them.
    void dbfreadReadsEveryTable() {
        QString error;
        // The script prints one JSON object that maps each .dbf or .atu path under the root,
        // relative to it, to [live rows, rows with a blank N field, rows with a blank D field].
        // Without dbfread it prints {} and exits successfully.
        const QByteArray json = kq::test::runPython(QStringLiteral(R"(
import sys, os, json
try:
    import dbfread
except ImportError:
    print('{}')
    sys.exit(0)
found = {}
for folder, _, files in os.walk(sys.argv[1]):
    for name in files:
        if os.path.splitext(name)[1].lower() not in ('.dbf', '.atu'): continue
        path = os.path.join(folder, name)
        # dbfread takes Visual FoxPro's double (B) for a memo; only a table with memo fields needs its memo file.
        fields = dbfread.DBF(path, ignore_missing_memofile=True).fields
        hasMemo = any(f.type in 'MGP' for f in fields)
        table = dbfread.DBF(path, encoding='cp1252', char_decode_errors='strict', ignore_missing_memofile=not hasMemo)
        kinds = {f.name: f.type for f in table.fields}
        rows = blankNumber = blankDate = 0
        for record in table:
            rows += 1
            blankNumber += any(v is None and kinds[k] == 'N' for k, v in record.items())
            blankDate += any(v is None and kinds[k] == 'D' for k, v in record.items())
        found[os.path.relpath(path, sys.argv[1])] = [rows, blankNumber, blankDate]
print(json.dumps(found))
)"), {dir_.path()}, &error);
        // Empty output means the script did not run or printed nothing, and error holds the
        // reason.
        QVERIFY2(!json.isEmpty(), qPrintable(error));
        const QJsonObject found = QJsonDocument::fromJson(json).object();
        // {} is the script's sign that dbfread could not be imported, so the test is skipped
        // rather than failed.
        if (found.isEmpty()) QSKIP("python3-dbfread is not installed");

        QStringList tables;
        // Qt lists the same kinds of files relative to the demo root, to check that dbfread
        // reported on each of them.
        QDirIterator files(dir_.path(), {QStringLiteral("*.dbf"), QStringLiteral("*.DBF"), QStringLiteral("*.ATU")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) tables << QDir(dir_.path()).relativeFilePath(files.next());
        // Equal counts rule out tables dbfread found that Qt did not list; the loop below checks
        // each listed table against dbfread's keys.
        QCOMPARE(found.keys().size(), tables.size());
        for (const QString& file : tables) {
            QVERIFY2(found.contains(file), qPrintable(file));
            DbfTable table = open(file);
            int live = 0;
            // Records are numbered from 1. Deleted records are left out because iterating a
            // dbfread table skips them, so both sides count live rows only.
            for (quint32 n = 1; n <= table.recordCount(); ++n) live += DbfTable::isDeleted(table.record(n)) ? 0 : 1;
            QVERIFY2(found.value(file).toArray().at(0).toInt() == live, qPrintable(file));
        }
        // ITENS and ARQ_SAI must each have at least one row with a blank number and at least one
        // with a blank date.
        for (const char* file : {"ITENS.dbf", "ARQ_SAI.dbf"}) {
            const QJsonArray counts = found.value(stock(QLatin1String(file))).toArray();
            QVERIFY2(counts.at(1).toInt() > 0 && counts.at(2).toInt() > 0, file);
        }
        // In FILANCA only a blank number is required.
        QVERIFY(found.value(stock("FILANCA.dbf")).toArray().at(1).toInt() > 0);
    }

    // The duplicate-product removal meets a duplicate whose purchase date was never written: its bytes are
    // blank, not a zero date.
    void duplicateWithBlankPurchaseDate() {
        DbfTable items = open(stock("ITENS.dbf"));
        const auto& fields = items.structure().fields;
        // Both columns are taken as found, since namedColumns already checks that ITENS has them.
        const auto& codig = fields[items.structure().fieldIndex(QStringLiteral("CODIG"))];
        const auto& dtcom = fields[items.structure().fieldIndex(QStringLiteral("DTCOM"))];
        QStringList dates;
        for (quint32 n = 1; n <= items.recordCount(); ++n) {
            const uchar* record = items.record(n);
            // Gives a field's raw bytes at its offset in the record, untrimmed, so padding and
            // blank bytes stay visible.
            const auto bytes = [record](const kq::dbf::Field& f) {
                return QString::fromLatin1(reinterpret_cast<const char*>(record) + f.offset, f.length);
            };
            // The code is compared as stored, a "5" right-aligned in 13 characters, so only a
            // CODIG field exactly 13 wide can match.
            if (!DbfTable::isDeleted(record) && bytes(codig) == QStringLiteral("            5")) dates << bytes(dtcom);
        }
        // Sorting puts the all-space date first, since a space sorts before any digit.
        dates.sort();
        // Exactly two live products carry that code, the duplicate pair.
        QCOMPARE(dates.size(), 2);
        // Eight spaces: the bytes of a date field that was never written.
        QCOMPARE(dates.at(0), QStringLiteral("        "));
        // The other date must have eight characters with no padding around them.
        QVERIFY2(dates.at(1).trimmed().size() == 8, qPrintable(dates.at(1)));
    }
};

QTEST_GUILESS_MAIN(TestDemoTables)
#include "tst_demo_tables.moc"
