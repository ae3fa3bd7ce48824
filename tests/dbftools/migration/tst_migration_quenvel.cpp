/*
 * Tests the QUENVEL export, which copies a DBF folder's products and customers into Firebird
 * tables. Each test builds a fresh folder and an embedded Firebird database holding the QUENVEL
 * tables, plus one old row in c000025 (products) and one in c000007 (customers). Product codes
 * come from row '000025' of c000000 and customer codes from row '000007'. setSequences must insert
 * those rows before run(), or the export stops. Rows the database refuses are collected in
 * refused_ through the events callback. Data-driven cases check the single rules, the sequence
 * counter, rollback on failure and the window driven through its controls.
 */
#include "DbfFixtures.h"
#include "FbTestDatabase.h"
#include "MaintenanceFixture.h"
#include "ScriptedDialogs.h"
#include "WindowControls.h"

#include "dbftools/migration/QuenvelExport.h"
#include "dbftools/migration/fMigraQuenvelNovo.h"
#include "demo/DemoMigration.h"
#include "demo/DemoStockLayouts.h"
#include "settings/IniFile.h"
#include "ui/ToolContext.h"

#include <QLineEdit>
#include <QtTest>

using kq::demo::Row;
using kq::test::queryText;
namespace quenvel = kq::migration::quenvel;
namespace stock = kq::demo::stock;

namespace {

Row product(const char* code, const char* description, const char* unit) {
    return {{QStringLiteral("CODIG"), QString::fromLatin1(code).rightJustified(13)}, {QStringLiteral("DESCR"), description},
            {QStringLiteral("UNITA"), unit}, {QStringLiteral("VENDA"), 12.5}, {QStringLiteral("CST"), "060"},
            {QStringLiteral("CLFISCAL"), "21069090"}, {QStringLiteral("ICMG"), 18}, {QStringLiteral("CSTS"), "500"},
            {QStringLiteral("CEST"), "1700700"}, {QStringLiteral("BARRAC"), QStringLiteral("789%1").arg(code)}};
}

// Builds one ARQCLIC row. The trade name is always 60 'F's, and the expected APELIDO length of 50
// shows that it is cut. The city defaults to the digits-only "3550308", so only an explicit
// argument such as "35A" exercises the zero fallback.
Row customer(const char* code, const char* name, const QString& obs = {}, const char* codmu = "3550308") {
    return {{QStringLiteral("CODIGO"), code}, {QStringLiteral("COMERC"), name}, {QStringLiteral("FANTASI"), QString(60, u'F')},
            {QStringLiteral("EMAIL"), "a@b.com"}, {QStringLiteral("OBS"), obs}, {QStringLiteral("CODMU"), codmu},
            {QStringLiteral("CGC"), "123"}, {QStringLiteral("MUN"), "CAMPINAS"}};
}

}  // namespace

// The QUENVEL export: a DBF folder's products and customers into an embedded QUENVEL database, re-queried.
class TestMigrationQuenvel : public QObject {
    Q_OBJECT

    kq::test::FbTestDatabases databases_;
    // Recreated in init() for every test, so no test sees another's DBF files.
    std::unique_ptr<kq::test::MaintenanceFolder> folder_;
    std::unique_ptr<kq::firebird::FbConnection> fdb_;
    // Kept after fdb_ is closed, so the window test can type the same database path into its
    // field.
    kq::firebird::ConnectionSettings fdbSettings_;
    // Filled only by the refused callback from events(). It is cleared in init().
    QStringList refused_;

    void exec(const QString& statement) { fdb_->execute(statement, {}); }
    // Judging by the expected strings, columns come back joined by '|' and rows by ';'.
    QString rows(const QString& statement) { return queryText(*fdb_, statement); }

    // A zero count skips the insert entirely, which leaves that sequence row missing; the
    // missing-sequence tests rely on this.
    void setSequences(int products, int customers) {
        if (products) exec(QStringLiteral("INSERT INTO c000000 VALUES ('000025', %1)").arg(products));
        if (customers) exec(QStringLiteral("INSERT INTO c000000 VALUES ('000007', %1)").arg(customers));
    }

    // The suite's customer layout with a remark and a trade name wide enough for the pieces they are cut into.
    static QString wideCustomers() {
        // Widens the stock columns written as OBS C150 and FANTASI C40. The 200-character remark
        // and the 60-character trade name that writeSuite writes then fit without being cut by the
        // layout.
        return stock::people().replace(QStringLiteral("OBS C150"), QStringLiteral("OBS C254"))
            .replace(QStringLiteral("FANTASI C40"), QStringLiteral("FANTASI C60"));
    }

    // The default argument is the widened customer layout; exportWritesProductsAndCustomers passes
    // a copy with EMAIL removed.
    void writeSuite(const QString& peopleLayout = wideCustomers()) {
        // Products go in as 13, 2, 7, out of order. The expected codes 000041, 000042 and 000043
        // land on 2, 7 and 13, so the export numbers them in ascending code order.
        folder_->write(QStringLiteral("itens"), stock::items(),
                       {product("13", "BISCOITO", "UNID"), product("2", "CAFÉ", " KG"), product("7", "SUCO", "UN")});
        // The remark is 200 characters with positions 80 to 159 set to 'y', so an OBS2 starting
        // with 'y' proves that the second piece begins at character 80. The blank-code customer
        // never appears in the expected rows.
        QList<Row> customers{customer("00002", "BETO", QString(200, u'x').replace(80, 80, QString(80, u'y'))),
                             customer("     ", "SEM CODIGO"), customer("00001", "ANA", "curta", "35A")};
        // A layout without EMAIL cannot take that field, so it is dropped from every row before
        // the write.
        if (!peopleLayout.contains(QStringLiteral("EMAIL")))
            for (Row& row : customers) row.remove(QStringLiteral("EMAIL"));
        folder_->write(QStringLiteral("ARQCLIC"), peopleLayout, customers);
    }

    // Only refused is wired. written and pump stay empty.
    kq::migration::MigrationEvents events() {
        return {.written = {}, .refused = [this](const QString& message) { refused_ << message; }, .pump = {}};
    }

    // Opens a new connection to the folder on each call.
    void run() { quenvel::exportAll(*folder_->connect(), *fdb_, events()); }

private Q_SLOTS:
    void initTestCase() { kq::test::usePrivateFirebirdLock(); }

    // The 'ANTIGO' rows show what a run did to old data. After a successful run they are gone from
    // the expected output, while after a failed one they are still there.
    void init() {
        folder_ = std::make_unique<kq::test::MaintenanceFolder>();
        fdbSettings_ = *databases_.create(QStringLiteral("embedded"));
        fdb_ = kq::test::FbTestDatabases::open(fdbSettings_);
        kq::demo::createQuenvelTables(*fdb_);
        exec(QStringLiteral("INSERT INTO c000025 (CODIGO, PRODUTO) VALUES ('000001', 'ANTIGO')"));
        exec(QStringLiteral("INSERT INTO c000007 (CODIGO, NOME) VALUES ('000001', 'ANTIGO')"));
        refused_.clear();
    }
    void cleanup() {
        fdb_.reset();
        folder_.reset();
    }

    void rules_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("41") << "code" << "41" << "000041";
        QTest::newRow("six digits") << "code" << "123456" << "123456";
        QTest::newRow("longer stays") << "code" << "1234567" << "1234567";
        QTest::newRow("UNID") << "unit" << "UNID" << "UN";
        QTest::newRow("blank before KG") << "unit" << " KG " << "KG";
        QTest::newRow("one letter") << "unit" << "U" << "U";
        QTest::newRow("city code") << "city" << " 3550308 " << "3550308";
        QTest::newRow("city empty") << "city" << "" << "0";
        QTest::newRow("city with a letter") << "city" << "35A" << "0";
        // Remarks are cut into three pieces of at most 80 characters. Here 200 gives 80, 80 and
        // 40; a 10-character remark still yields three pieces (10, 0, 0); and 250 keeps only 240.
        QTest::newRow("OBS of 200") << "obs" << QString(200, u'a') << "80|80|40";
        QTest::newRow("OBS of 10") << "obs" << QString(10, u'a') << "10|0|0";
        QTest::newRow("OBS of 250") << "obs" << QString(250, u'a') << "80|80|80";
    }
    void rules() {
        QFETCH(QString, rule);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // Each data row names one rule, and only that rule's comparison runs.
        if (rule == u"code") QCOMPARE(quenvel::zerarcodigo(input, 6), expected);
        if (rule == u"unit") QCOMPARE(quenvel::unit(input), expected);
        if (rule == u"city") QCOMPARE(QString::number(quenvel::cityCode(input)), expected);
        if (rule == u"obs") {
            QStringList sizes;
            // Only the piece lengths are compared, not their text.
            for (const QString& piece : quenvel::remarkPieces(input)) sizes << QString::number(piece.size());
            QCOMPARE(sizes.join(u'|'), expected);
        }
    }

    void sequence_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("after");
        // The stored value is the code handed out and is then raised by one: 41 gives 000041 and
        // leaves 42. A stored 0 or -5 is treated as 1, so it gives 000001 and leaves 2.
        QTest::newRow("41") << 41 << "000041" << "42";
        QTest::newRow("1") << 1 << "000001" << "2";
        QTest::newRow("0 counts as 1") << 0 << "000001" << "2";
        QTest::newRow("-5 counts as 1") << -5 << "000001" << "2";
    }
    void sequence() {
        QFETCH(int, stored);
        QFETCH(QString, code);
        QFETCH(QString, after);
        exec(QStringLiteral("INSERT INTO c000000 VALUES ('000025', %1)").arg(stored));
        QCOMPARE(quenvel::codifica(*fdb_, quenvel::kProductSequence), code);
        QCOMPARE(rows(QStringLiteral("SELECT sequencia FROM c000000 WHERE codigo = '000025'")), after);
    }

    // init() inserts no c000000 rows, so the customer sequence is missing and codifica must throw
    // RunStopped instead of returning a code.
    void missingSequenceStops() {
        try {
            quenvel::codifica(*fdb_, quenvel::kCustomerSequence);
            QFAIL("a code came out");
        } catch (const kq::migration::RunStopped& e) {
            QCOMPARE(e.message(), quenvel::kMissingSequence);
        }
    }

    void exportWritesProductsAndCustomers_data() {
        QTest::addColumn<bool>("withEmail");
        QTest::newRow("with e-mail") << true;
        QTest::newRow("without e-mail column") << false;
    }
    void exportWritesProductsAndCustomers() {
        QFETCH(bool, withEmail);
        QString layout = wideCustomers();
        // Removing "EMAIL C60, " from the layout makes every exported EMAIL empty, and the
        // expected row below takes an empty argument for it.
        if (!withEmail) layout.remove(QStringLiteral("EMAIL C60, "));
        writeSuite(layout);
        setSequences(41, 7);
        run();
        QCOMPARE(refused_, QStringList{});
        // Units are trimmed and shortened: " KG" becomes KG and UNID becomes UN. USA_BALANCA,
        // TIPO, IAT and COMBO carry the same value in every row.
        QCOMPARE(rows(QStringLiteral("SELECT CODIGO, CODBARRA, PRODUTO, UNIDADE, PRECOVENDA, CST, ALIQUOTA, CSOSN, "
                                     "USA_BALANCA, TIPO, IAT, COMBO FROM c000025 ORDER BY CODIGO")),
                 QStringLiteral("000041|2|CAFÉ|KG|12.50|060|18.00|500|2|00 - Mercadoria para Revenda|T|N;"
                                "000042|7|SUCO|UN|12.50|060|18.00|500|2|00 - Mercadoria para Revenda|T|N;"
                                "000043|13|BISCOITO|UN|12.50|060|18.00|500|2|00 - Mercadoria para Revenda|T|N"));
        // The customer with code 00001 sorts first and gets 000007. Its remark "curta" fills only
        // OBS1, and its city "35A" becomes 0. The other customer gets 000008 with pieces of 80, 80
        // and 40. Both get APELIDO cut to 50 characters, country 1058 BRASIL and final consumer S.
        QCOMPARE(rows(QStringLiteral("SELECT CODIGO, NOME, CHAR_LENGTH(APELIDO), EMAIL, CHAR_LENGTH(OBS1), "
                                     "CHAR_LENGTH(OBS2), CHAR_LENGTH(OBS3), SUBSTRING(OBS2 FROM 1 FOR 1), "
                                     "COD_MUNICIPIO_IBGE, CPAIS, DPAIS, CONSUMIDOR_FINAL FROM c000007 ORDER BY CODIGO")),
                 QStringLiteral("000007|ANA|50|%1|5|0|0||0|1058|BRASIL|S;"
                                "000008|BETO|50|%1|80|80|40|y|3550308|1058|BRASIL|S")
                     .arg(withEmail ? QStringLiteral("a@b.com") : QString()));
        // Both sequences have moved past the codes used: products 41 plus 3 gives 44, and
        // customers 7 plus 2 gives 9.
        QCOMPARE(rows(QStringLiteral("SELECT codigo, sequencia FROM c000000 ORDER BY codigo")),
                 QStringLiteral("000007|9;000025|44"));
    }

    // A product refused by the database: reported with its bar code, its code given back, the others written.
    void refusedProductIsSkipped() {
        writeSuite();
        setSequences(41, 7);
        // This check constraint makes the insert of product 2 fail, which exercises the refused
        // path without touching the other products.
        exec(QStringLiteral("ALTER TABLE c000025 ADD CONSTRAINT NO_CAFE CHECK (PRODUTO <> 'CAFÉ')"));
        run();
        QCOMPARE(refused_.size(), 1);
        // The message quotes the padded bar code "7892" and continues after a carriage return.
        QVERIFY2(refused_.first().startsWith(QStringLiteral("ERRO NO PRODUTO.: 7892          \r")), qPrintable(refused_.first()));
        // Product 2 took 000041 and was refused, so product 7 reuses 000041 and product 13 gets
        // 000042. The counter ends at 43, not 44.
        QCOMPARE(rows(QStringLiteral("SELECT CODIGO, CODBARRA FROM c000025 ORDER BY CODIGO")),
                 QStringLiteral("000041|7;000042|13"));
        QCOMPARE(rows(QStringLiteral("SELECT sequencia FROM c000000 WHERE codigo = '000025'")), QStringLiteral("43"));
    }

    // The sequence breaks at the third product: the products and the sequences are exactly as before.
    void failureHalfWayLeavesTheDatabaseAsItWas() {
        writeSuite();
        setSequences(41, 7);
        exec(QStringLiteral("CREATE EXCEPTION SEQ_FIM 'sequencia esgotada'"));
        // The counter moves 41 to 42 for the first product and 42 to 43 for the second. The third
        // product would set it to 44, so the trigger raises there, halfway through the products.
        exec(QStringLiteral("CREATE TRIGGER SEQ_LIMITE FOR c000000 BEFORE UPDATE AS BEGIN "
                            "IF (NEW.sequencia > 43) THEN EXCEPTION SEQ_FIM; END"));
        const QString products = QStringLiteral("SELECT CODIGO, PRODUTO FROM c000025 ORDER BY CODIGO");
        const QString sequences = QStringLiteral("SELECT codigo, sequencia FROM c000000 ORDER BY codigo");
        // Captures products and sequences as one string before the run, so a single comparison
        // afterwards covers both tables.
        const QString before = rows(products) + u'/' + rows(sequences);
        try {
            run();
            QFAIL("the run went through");
        } catch (const kq::migration::RunStopped& e) {
            QVERIFY2(e.message().contains(QStringLiteral("sequencia esgotada")), qPrintable(e.message()));
        }
        // Equality with the earlier snapshot shows that the two products already numbered were
        // rolled back together with their counter updates.
        QCOMPARE(rows(products) + u'/' + rows(sequences), before);
        // The customers were never reached, so the old row is all that remains.
        QCOMPARE(rows(QStringLiteral("SELECT CODIGO, NOME FROM c000007")), QStringLiteral("000001|ANTIGO"));
    }

    // The customers' sequence row is missing: the products are exported, the customers are as before, and the
    // message comes once.
    void missingCustomerSequenceStopsOnce() {
        writeSuite();
        // The zero leaves only the product sequence in c000000.
        setSequences(41, 0);
        try {
            run();
            QFAIL("the run went through");
        } catch (const kq::migration::RunStopped& e) {
            QCOMPARE(e.message(), quenvel::kMissingSequence);
        }
        // The missing sequence surfaces as a single thrown RunStopped, not as a refused message
        // for each customer.
        QCOMPARE(refused_, QStringList{});
        // A count of 3 means the three products replaced the old row and stayed written even
        // though the customer step stopped.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM c000025")), QStringLiteral("3"));
        QCOMPARE(rows(QStringLiteral("SELECT CODIGO, NOME FROM c000007")), QStringLiteral("000001|ANTIGO"));
    }

    void window_data() {
        QTest::addColumn<int>("customerSequence");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("finished") << 7 << QStringList{QStringLiteral("IMPORTAÇÃO FINALIZADA")};
        // A customer sequence of 0 turns the finishing dialog into the missing-sequence message
        // alone.
        QTest::newRow("missing sequence") << 0 << QStringList{quenvel::kMissingSequence};
    }
    void window() {
        QFETCH(int, customerSequence);
        QFETCH(QStringList, messages);
        writeSuite();
        setSequences(41, customerSequence);
        fdb_.reset();  // one engine per file: the window opens it
        kq::settings::IniFile ini(folder_->file(QStringLiteral("settings.ini")));
        kq::test::ScriptedDialogs dialogs;
        auto unused = folder_->connect();
        // The one folder connection fills all three connection slots of the context.
        kq::ui::ToolContext context{*unused, *unused, *unused, ini, dialogs, [] {}};
        kq::migration::TfrmMigraQuenvelNovo window(context);
        QCOMPARE(window.windowTitle(), QStringLiteral("MIGRA QUENVEL - NOVO"));
        // The FDB path field starts at its default before the test overwrites it.
        QCOMPARE(kq::test::control<QLineEdit>(window, "edCamFDB")->text(), QStringLiteral("C:\\KQ\\SERVER\\BD\\BASE.FDB"));
        kq::test::control<QLineEdit>(window, "edCamDBF")->setText(folder_->path());
        kq::test::control<QLineEdit>(window, "edCamFDB")->setText(fdbSettings_.database);
        // With the folder and database paths set above, this points the window at the test's own
        // files instead of its defaults.
        kq::test::control<QLineEdit>(window, "edServFDB")->clear();
        window.show();
        kq::test::click(window, "Button1");
        // ScriptedDialogs records every message shown, so the comparison also proves that no other
        // dialog appeared.
        QCOMPARE(dialogs.messages(), messages);
    }
};

QTEST_MAIN(TestMigrationQuenvel)
#include "tst_migration_quenvel.moc"
