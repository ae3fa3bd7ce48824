/*
 * Tests the HX migration in two layers: first the pure rules for code padding, tax numbers,
 * remarks, units and merging a person's addresses, each through a table of cases; then whole
 * migrate runs from an embedded Firebird database filled by fillHx into a DBF folder whose files
 * are read back as JSON. init gives each test a fresh folder and a fresh database with the HX
 * tables, and cleanup drops the connection before the folder. writeTargets puts one old row into
 * itens, arqclic and arqcli, so a run can be seen to replace them, or to leave them when it fails.
 * The window test closes the test's own connection and lets TfrmMigraHX open the database from the
 * paths typed into its fields.
 */
#include "FbTestDatabase.h"
#include "MaintenanceFixture.h"
#include "ScriptedDialogs.h"
#include "WindowControls.h"

#include "dbftools/migration/HxMigration.h"
#include "dbftools/migration/HxRules.h"
#include "dbftools/migration/fMigraHX.h"
#include "demo/DemoMigration.h"
#include "demo/DemoStockLayouts.h"
#include "settings/IniFile.h"
#include "ui/ToolContext.h"

#include <QLineEdit>
#include <QtTest>

using kq::demo::Row;
using kq::test::column;
namespace hx = kq::migration::hx;
namespace stock = kq::demo::stock;

namespace {

// An address row of the fields the rules below look at.
hx::AddressRow address(const QString& street, const QString& number, const QString& complement, const QString& ie,
                       const QString& phone, const QString& fax, const QString& contact) {
    hx::AddressRow row;
    row.street = street;
    row.number = number;
    row.complement = complement;
    row.stateRegistration = ie;
    row.phone = phone;
    row.fax = fax;
    row.contact = contact;
    return row;
}

QString blanks(int count) {
    return QString(count, u' ');
}

}  // namespace

// The HX migration: its rules as tables of cases, then whole runs from an embedded HX database into a DBF
// folder read back with python3-dbfread.
class TestMigrationHx : public QObject {
    Q_OBJECT

    kq::test::FbTestDatabases databases_;
    std::unique_ptr<kq::test::MaintenanceFolder> folder_;
    std::unique_ptr<kq::firebird::FbConnection> hx_;
    kq::firebird::ConnectionSettings hxSettings_;
    // Collects every message the run's refused callback reports; init empties it.
    QStringList refused_;

    // A reader error is only printed as a warning; the comparison that follows decides the test.
    QJsonArray read(const QString& file) {
        QString error;
        const QJsonArray rows = folder_->dbfread(file, &error);
        if (!error.isEmpty()) qWarning("python3-dbfread: %s", qPrintable(error));
        return rows;
    }

    void exec(const QString& statement) { hx_->execute(statement, {}); }

    // Two cities, four products, and people of types 1, 2 and 3 with none, one and two addresses.
    void fillHx() {
        exec(QStringLiteral("INSERT INTO MUNICIPIO VALUES (1, 'SP', 'CAMPINAS')"));
        exec(QStringLiteral("INSERT INTO MUNICIPIO VALUES (2, 'PR', 'CURITIBA')"));
        // Products 7 and 100000 have unit SV, the latter padded with blanks, and 42 has UN.
        exec(QStringLiteral("INSERT INTO item VALUES (42, 'PARAFUSO', 'UN', 3, '73181500')"));
        exec(QStringLiteral("INSERT INTO item VALUES (7, 'MÃO DE OBRA', 'SV', 1, '00000000')"));
        exec(QStringLiteral("INSERT INTO item VALUES (100000, 'PORCA', ' SV ', 2, '73181600')"));
        exec(QStringLiteral("INSERT INTO pessoa VALUES (10, 1, 'ANA', 'ANA F', '123.456.789-09', 'www.ana.com', "
                            "'ana''s@x.com', '1980-05-06')"));
        exec(QStringLiteral("INSERT INTO pessoa VALUES (20, 2, 'BETO', NULL, '12.345.678/0001-90', NULL, NULL, NULL)"));
        // CAIO has an empty tax number and blank-padded site and e-mail, which the remark trims.
        exec(QStringLiteral("INSERT INTO pessoa VALUES (30, 3, 'CAIO', 'CAIO F', '', ' site ', ' a@b ', '1970-01-02')"));
        // CAIO has two addresses and ANA one; BETO has none.
        exec(QStringLiteral("INSERT INTO ENDERECOPESSOA VALUES (1, 30, 'RUA A', '10', 'APARTAMENTO 101', 'CENTRO', "
                            "'13000-000', 1, '', '', '1111', '', 'JOSE')"));
        exec(QStringLiteral("INSERT INTO ENDERECOPESSOA VALUES (2, 30, 'RUA B', '20', 'FUNDOS', 'VILA', '80000-000', 2, "
                            "'ISENTO', '3333', '2222', '9999', 'MARIA')"));
        // City 9 is not in MUNICIPIO, so ANA's city and state come out empty.
        exec(QStringLiteral("INSERT INTO ENDERECOPESSOA VALUES (3, 10, 'RUA C', '5', NULL, 'JARDIM', '13100-000', 9, "
                            "'111', '4444', NULL, NULL, NULL)"));
    }

    void writeTargets(const QString& itemsLayout = stock::items(), const QString& peopleLayout = stock::people()) {
        // These rows are ones the run does not produce; finding them afterwards shows that the
        // table was left alone.
        const Row old{{QStringLiteral("CODIG"), QStringLiteral("OLD")}, {QStringLiteral("DESCR"), QStringLiteral("ANTIGO")}};
        folder_->write(QStringLiteral("itens"), itemsLayout, {old});
        const Row person{{QStringLiteral("CODIGO"), QStringLiteral("99999")}, {QStringLiteral("COMERC"), QStringLiteral("VELHO")}};
        folder_->write(QStringLiteral("arqclic"), peopleLayout, {person});
        // arqcli gets the same layout and old row as arqclic.
        folder_->write(QStringLiteral("arqcli"), peopleLayout, {person});
    }

    kq::migration::MigrationEvents events() {
        // Only refused is set; written and pump stay empty.
        return {.written = {}, .refused = [this](const QString& message) { refused_ << message; }, .pump = {}};
    }

private Q_SLOTS:
    void initTestCase() { kq::test::usePrivateFirebirdLock(); }

    void init() {
        folder_ = std::make_unique<kq::test::MaintenanceFolder>();
        // Each test gets a new embedded database, so rows from fillHx never carry over.
        hxSettings_ = *databases_.create(QStringLiteral("embedded"));
        hx_ = kq::test::FbTestDatabases::open(hxSettings_);
        kq::demo::createHxTables(*hx_);
        refused_.clear();
    }
    void cleanup() {
        hx_.reset();
        folder_.reset();
    }

    void codes_data() {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("person");
        // Product codes are right-aligned in 13 characters and person codes zero-padded to five: 1
        // gives twelve blanks then "1", and "00001".
        QTest::newRow("1") << qint64(1) << blanks(12) + u'1' << QStringLiteral("00001");
        QTest::newRow("42") << qint64(42) << blanks(11) + QStringLiteral("42") << QStringLiteral("00042");
        QTest::newRow("99999") << qint64(99999) << blanks(8) + QStringLiteral("99999") << QStringLiteral("99999");
        // A number wider than the padding keeps all its digits: 100000 becomes a six-character
        // person code.
        QTest::newRow("100000 is not cut") << qint64(100000) << blanks(7) + QStringLiteral("100000") << QStringLiteral("100000");
    }
    void codes() {
        QFETCH(qint64, number);
        QFETCH(QString, product);
        QFETCH(QString, person);
        QCOMPARE(kq::migration::productCode(number), product);
        QCOMPARE(hx::personCode(number), person);
    }

    void values_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("expected");
        QTest::newRow("CNPJ with dots, slash, hyphen") << "tax" << "12.345.678/0001-90" << "" << "12345678000190";
        QTest::newRow("CPF") << "tax" << "123.456.789-09" << "" << "12345678909";
        QTest::newRow("digits stay") << "tax" << "12345" << "" << "12345";
        // The remark is "/", the trimmed e-mail, "/", then the trimmed site, so two empty parts
        // give "//".
        QTest::newRow("remark of both") << "remark" << " a@b.com " << " www.b.com " << "/a@b.com/www.b.com";
        QTest::newRow("remark of neither") << "remark" << "" << "" << "//";
        // Quotes and line breaks are removed from the parts.
        QTest::newRow("quote in e-mail") << "remark" << "d'avila@x.com" << "" << "/davila@x.com/";
        QTest::newRow("line break in site") << "remark" << "" << "www.\r\nx.com" << "//www.x.com";
        // Only SV, after trimming, becomes SC; other units, trailing blank included, stay as read.
        QTest::newRow("SV") << "unit" << "SV" << "" << "SC";
        QTest::newRow("SV with blanks") << "unit" << " SV " << "" << "SC";
        QTest::newRow("SVC stays") << "unit" << "SVC" << "" << "SVC";
        QTest::newRow("UN stays as read") << "unit" << "UN " << "" << "UN ";
    }
    void values() {
        QFETCH(QString, rule);
        QFETCH(QString, input);
        QFETCH(QString, second);
        QFETCH(QString, expected);
        if (rule == u"tax") QCOMPARE(hx::taxNumber(input), expected);
        if (rule == u"remark") QCOMPARE(hx::remark(input, second), expected);
        if (rule == u"unit") QCOMPARE(hx::unit(input), expected);
    }

    void addresses_data() {
        QTest::addColumn<QList<hx::AddressRow>>("rows");
        QTest::addColumn<QStringList>("expected");  // street, complement, phone, phone2, contact, delivery, IE
        const hx::AddressRow first = address("RUA A", "10", "APARTAMENTO 101", "", "", "1111", "JOSE");
        const hx::AddressRow second = address("RUA B", "20", "FUNDOS", "ISENTO", "3333", "2222", "MARIA");
        const hx::AddressRow third = address("RUA C", "", "", "", "7777", "", "ZE");
        const hx::AddressRow blankPhone = address("", "", "", "", "   ", "", "");
        QTest::newRow("no address") << QList<hx::AddressRow>{} << QStringList{"", "", "", "", "", "", ""};
        // The complement is cut to ten characters, so "APARTAMENTO 101" gives "APARTAMENT", and
        // the fax goes to phone2.
        QTest::newRow("one address") << QList<hx::AddressRow>{first}
                                     << QStringList{"RUA A", "APARTAMENT", "", "1111", "JOSE", "", ""};
        // The second address fills only what the first left blank, phone and IE, and supplies the
        // delivery text as "street,number - complement".
        QTest::newRow("second fills the blanks only")
            << QList<hx::AddressRow>{first, second}
            << QStringList{"RUA A", "APARTAMENT", "3333", "1111", "JOSE", "RUA B,20 - FUNDOS", "ISENTO"};
        // A phone of only blanks counts as blank, so 3333 comes from the second address; the
        // first's empty street and complement stay empty.
        QTest::newRow("a blank phone of blanks is blank")
            << QList<hx::AddressRow>{blankPhone, second}
            << QStringList{"", "", "3333", "2222", "MARIA", "RUA B,20 - FUNDOS", "ISENTO"};
        // Only the first two addresses are read.
        QTest::newRow("third ignored") << QList<hx::AddressRow>{first, second, third}
                                       << QStringList{"RUA A", "APARTAMENT", "3333", "1111", "JOSE", "RUA B,20 - FUNDOS", "ISENTO"};
    }
    void addresses() {
        QFETCH(QList<hx::AddressRow>, rows);
        QFETCH(QStringList, expected);
        const hx::PersonAddress a = hx::personAddress(rows);
        QCOMPARE((QStringList{a.street, a.complement, a.phone, a.phone2, a.contact, a.delivery, a.stateRegistration}),
                 expected);
    }

    void runReplacesTheThreeTables() {
        fillHx();
        writeTargets();
        hx::migrate(*folder_->connect(), *hx_, events());
        QCOMPARE(refused_, QStringList{});

        const QJsonArray items = read(QStringLiteral("itens.dbf"));
        // Products come out in code order, 7, 42 and 100000, and the old row is gone.
        QCOMPARE(column(items, QStringLiteral("CODIG")), QStringLiteral("7|42|100000"));
        QCOMPARE(column(items, QStringLiteral("UNITA")), QStringLiteral("SC|UN|SC"));
        QCOMPARE(column(items, QStringLiteral("GRUPO")), QStringLiteral("1|3|2"));
        // DTCOM and VENDA come out the same for every product.
        QCOMPARE(column(items, QStringLiteral("DTCOM")), QStringLiteral("2000-01-01|2000-01-01|2000-01-01"));
        QCOMPARE(column(items, QStringLiteral("VENDA")), QStringLiteral("0|0|0"));

        // ANA (1) and CAIO (3) are customers; BETO (2) and CAIO suppliers. Codes follow CD_PESSOA.
        const QJsonArray customers = read(QStringLiteral("arqclic.dbf"));
        QCOMPARE(column(customers, QStringLiteral("CODIGO")), QStringLiteral("00001|00002"));
        QCOMPARE(column(customers, QStringLiteral("COMERC")), QStringLiteral("ANA|CAIO"));
        // CAIO's empty tax number leaves CGC empty.
        QCOMPARE(column(customers, QStringLiteral("CGC")), QStringLiteral("12345678909|"));
        QCOMPARE(column(customers, QStringLiteral("OBS")), QStringLiteral("/anas@x.com/www.ana.com|/a@b/site"));
        QCOMPARE(column(customers, QStringLiteral("DTNAS")), QStringLiteral("1980-05-06|1970-01-02"));
        QCOMPARE(column(customers, QStringLiteral("MUN")), QStringLiteral("|CAMPINAS"));  // city 9 does not exist
        QCOMPARE(column(customers, QStringLiteral("UF")), QStringLiteral("|SP"));
        // Only CAIO has a second address, so only his row gets ENTRE and ENTREMUN, from city 2.
        QCOMPARE(column(customers, QStringLiteral("ENTRE")), QStringLiteral("|RUA B,20 - FUNDOS"));
        QCOMPARE(column(customers, QStringLiteral("ENTREMUN")), QStringLiteral("|CURITIBA"));
        // ANA's phone comes from her one address; CAIO's first phone is empty, so his comes from
        // the second.
        QCOMPARE(column(customers, QStringLiteral("FONE")), QStringLiteral("4444|3333"));
        QCOMPARE(column(customers, QStringLiteral("COMPL")), QStringLiteral("|APARTAMENT"));
        QCOMPARE(column(customers, QStringLiteral("PAIS")), QStringLiteral("55|55"));

        const QJsonArray suppliers = read(QStringLiteral("arqcli.dbf"));
        QCOMPARE(column(suppliers, QStringLiteral("CODIGO")), QStringLiteral("00001|00002"));
        QCOMPARE(column(suppliers, QStringLiteral("COMERC")), QStringLiteral("BETO|CAIO"));
        QCOMPARE(column(suppliers, QStringLiteral("CGC")), QStringLiteral("12345678000190|"));
        QCOMPARE(column(suppliers, QStringLiteral("OBS")), QStringLiteral("//|/a@b/site"));
        // BETO has no birth date, so DTNAS takes 1900-01-01; DESDE holds that value for both
        // suppliers.
        QCOMPARE(column(suppliers, QStringLiteral("DTNAS")), QStringLiteral("1900-01-01|1970-01-02"));
        QCOMPARE(column(suppliers, QStringLiteral("DESDE")), QStringLiteral("1900-01-01|1900-01-01"));
    }

    // A product that does not fit the table half-way: the product table is as it was, and so are the others.
    void productFailureLeavesTheTablesAsTheyWere() {
        fillHx();
        QString narrowGroup = stock::items();
        // GRUPO becomes a one-digit number, so product 100000's group 99 cannot be stored and the
        // run throws.
        narrowGroup.replace(QStringLiteral("GRUPO C4"), QStringLiteral("GRUPO N1"));
        writeTargets(narrowGroup);
        exec(QStringLiteral("UPDATE item SET CD_GRUPO = 99 WHERE CD_ITEM = 100000"));
        // Snapshot of the product table before the run, compared unchanged afterwards.
        const QJsonArray before = read(QStringLiteral("itens.dbf"));
        try {
            hx::migrate(*folder_->connect(), *hx_, events());
            QFAIL("the run went through");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("GRUPO")), qPrintable(e.message()));
            QVERIFY2(e.message().endsWith(QStringLiteral("Nenhuma alteração foi gravada na tabela itens.")),
                     qPrintable(e.message()));
        }
        QCOMPARE(read(QStringLiteral("itens.dbf")), before);
        // The customer table still holds only its old row.
        QCOMPARE(column(read(QStringLiteral("arqclic.dbf")), QStringLiteral("COMERC")), QStringLiteral("VELHO"));
    }

    // A person that does not fit is refused with the name; the others are written and keep their codes.
    void personFailureIsRefusedAndSkipped() {
        fillHx();
        QString numericTaxNumber = stock::people();
        // CGC becomes numeric: ANA's "X-1" keeps a letter after the tax rule and cannot be
        // written, while "5" and "6" fit.
        numericTaxNumber.replace(QStringLiteral("CGC C18"), QStringLiteral("CGC N14"));
        writeTargets(stock::items(), numericTaxNumber);
        exec(QStringLiteral("UPDATE pessoa SET nr_cnpjcpf = 'X-1' WHERE CD_PESSOA = 10"));
        exec(QStringLiteral("UPDATE pessoa SET nr_cnpjcpf = '5' WHERE CD_PESSOA = 30"));
        // DORA, of type 1, adds a third customer.
        exec(QStringLiteral("INSERT INTO pessoa VALUES (40, 1, 'DORA', NULL, '6', NULL, NULL, NULL)"));
        hx::migrate(*folder_->connect(), *hx_, events());
        QCOMPARE(refused_.size(), 1);
        // The message names the kind and the person, then goes on after a carriage return.
        QVERIFY2(refused_.first().startsWith(QStringLiteral("ERRO AO IMPORTAR CLIENTE.: ANA\r")), qPrintable(refused_.first()));
        const QJsonArray customers = read(QStringLiteral("arqclic.dbf"));
        // ANA's code 00001 is skipped, not reused, so CAIO stays 00002 and DORA gets 00003.
        QCOMPARE(column(customers, QStringLiteral("CODIGO")), QStringLiteral("00002|00003"));
        QCOMPARE(column(customers, QStringLiteral("COMERC")), QStringLiteral("CAIO|DORA"));
    }

    void windowRunsAndReportsConnections_data() {
        QTest::addColumn<bool>("goodFolder");
        QTest::addColumn<bool>("goodDatabase");
        QTest::addColumn<QString>("message");
        QTest::newRow("finished") << true << true << QStringLiteral("IMPORTAÇÃO FINALIZADA");
        QTest::newRow("no folder") << false << true << QStringLiteral("DBF - ERRO DE CONEXÃO");
        QTest::newRow("no database") << true << false << QStringLiteral("FDB - ERRO DE CONEXÃO");
    }
    void windowRunsAndReportsConnections() {
        QFETCH(bool, goodFolder);
        QFETCH(bool, goodDatabase);
        QFETCH(QString, message);
        fillHx();
        writeTargets();
        hx_.reset();  // one engine per file: the window opens it
        kq::settings::IniFile ini(folder_->file(QStringLiteral("settings.ini")));
        kq::test::ScriptedDialogs dialogs;
        auto unused = folder_->connect();
        // The context's connections are not the ones the window migrates; the window opens its own
        // from the fields.
        kq::ui::ToolContext context{*unused, *unused, *unused, ini, dialogs, [] {}};
        kq::migration::TfrmMigraHX window(context);
        QCOMPARE(window.windowTitle(), QStringLiteral("MIGRA HX"));
        // The fields start with built-in defaults, overwritten below.
        QCOMPARE(kq::test::control<QLineEdit>(window, "edCamDBF")->text(), QStringLiteral("C:\\KQ\\ESTOQUE\\"));
        QCOMPARE(kq::test::control<QLineEdit>(window, "edServFDB")->text(), QStringLiteral("LOCALHOST"));
        // A path to a missing NADA entry makes that side's connection fail.
        kq::test::control<QLineEdit>(window, "edCamDBF")->setText(goodFolder ? folder_->path() : folder_->file("NADA"));
        kq::test::control<QLineEdit>(window, "edCamFDB")->setText(goodDatabase ? hxSettings_.database : folder_->file("NADA.FDB"));
        kq::test::control<QLineEdit>(window, "edServFDB")->clear();
        window.show();
        kq::test::click(window, "Button1");
        // Exactly one message is shown: the end of the import, or which side's connection failed.
        QCOMPARE(dialogs.messages(), QStringList{message});
        const QString names = column(read(QStringLiteral("arqcli.dbf")), QStringLiteral("COMERC"));
        // When either connection fails, arqcli keeps its old row.
        QCOMPARE(names, goodFolder && goodDatabase ? QStringLiteral("BETO|CAIO") : QStringLiteral("VELHO"));
    }
};

QTEST_MAIN(TestMigrationHx)
#include "tst_migration_hx.moc"
