/*
 * Tests the TIRK update, which merges a TIRK folder's produto table into a suite folder's ITENS.
 * Codes missing from ITENS are appended, codes already there are updated, and the result is read
 * back through python3-dbfread. init() creates both folders fresh for each test. Data-driven cases
 * check the CST, price-column and price rules on their own. Further tests cover the merge of one
 * product, right-aligned codes, rollback on a bad price, a held append lock, the duplicate guard
 * in appendOnce and the window.
 */
#include "MaintenanceFixture.h"
#include "ScriptedDialogs.h"
#include "WindowControls.h"

#include "dbftools/migration/TirkUpdate.h"
#include "dbftools/migration/fMigraTirk.h"
#include "demo/DemoStockLayouts.h"
#include "settings/IniFile.h"
#include "ui/ToolContext.h"

#include <QLineEdit>
#include <QtTest>

using kq::demo::Row;
using kq::test::column;
namespace tirk = kq::migration::tirk;

namespace {

// VENDA is a character column, so prices keep the TIRK text form such as "12,50" until the update
// parses them.
const QString kProduto = QStringLiteral("CPRODUTO N8, PRODUTO C60, UNIDADE C3, VENDA C12, COD_NCM C10, CFOP C4, CST C3, CEST C7");

// Every field except the code, price and CST is fixed. The description "TIRK n" shows whether a
// row came from TIRK.
Row tirkProduct(int code, const QString& price, const QString& cst = QStringLiteral("060")) {
    return {{QStringLiteral("CPRODUTO"), code}, {QStringLiteral("PRODUTO"), QStringLiteral("TIRK %1").arg(code)},
            {QStringLiteral("UNIDADE"), QStringLiteral("UN")}, {QStringLiteral("VENDA"), price},
            {QStringLiteral("COD_NCM"), QStringLiteral("21069090")}, {QStringLiteral("CFOP"), QStringLiteral("5405")},
            {QStringLiteral("CST"), cst}, {QStringLiteral("CEST"), QStringLiteral("1700700")}};
}

// An existing suite row with VENDA 5, VENDA1 1 and CST 000. The expected rows show which of these
// values an update keeps or replaces.
Row suiteProduct(int code, const QString& unit) {
    return {{QStringLiteral("CODIG"), kq::migration::productCode(code)}, {QStringLiteral("DESCR"), QStringLiteral("SUITE")},
            {QStringLiteral("UNITA"), unit}, {QStringLiteral("VENDA"), 5}, {QStringLiteral("VENDA1"), 1},
            {QStringLiteral("CST"), QStringLiteral("000")}};
}

}  // namespace

// The TIRK update: a TIRK folder's `produto` into a suite folder's ITENS, read back with python3-dbfread.
class TestMigrationTirk : public QObject {
    Q_OBJECT

    std::unique_ptr<kq::test::MaintenanceFolder> suite_;
    std::unique_ptr<kq::test::MaintenanceFolder> tirk_;

    // A reader failure only logs a warning and yields an empty array, so the later comparisons
    // fail in its place.
    QJsonArray items() {
        QString error;
        const QJsonArray rows = suite_->dbfread(QStringLiteral("ITENS.dbf"), &error);
        if (!error.isEmpty()) qWarning("python3-dbfread: %s", qPrintable(error));
        return rows;
    }

    void run() {
        tirk::update(*suite_->connect(), *tirk_->connect(), {});
    }

private Q_SLOTS:
    void init() {
        suite_ = std::make_unique<kq::test::MaintenanceFolder>();
        tirk_ = std::make_unique<kq::test::MaintenanceFolder>();
    }

    void rules_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // A CST loses its leading character: "060" becomes "60", and a one-character CST becomes
        // empty.
        QTest::newRow("060 updates as 60") << "cst" << "060" << "60";
        QTest::newRow("one character") << "cst" << "0" << "";
        // Only the exact unit "BR" selects VENDA1. Trailing blanks are ignored, but a leading
        // blank or lowercase falls back to VENDA.
        QTest::newRow("BR") << "column" << "BR" << "VENDA1";
        QTest::newRow("BR padded") << "column" << "BR " << "VENDA1";
        QTest::newRow("br is not BR") << "column" << "br" << "VENDA";
        QTest::newRow("blank before BR") << "column" << " BR" << "VENDA";
        QTest::newRow("UN") << "column" << "UN" << "VENDA";
        // A decimal comma is read as a point and surrounding blanks are trimmed. An all-blank
        // price yields no value at all.
        QTest::newRow("decimal comma") << "price" << "12,50" << "12.50";
        QTest::newRow("decimal point") << "price" << " 3.25 " << "3.25";
        QTest::newRow("empty price") << "price" << "  " << "none";
    }
    void rules() {
        QFETCH(QString, rule);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        if (rule == u"cst") QCOMPARE(tirk::updatedCst(input), expected);
        if (rule == u"column") QCOMPARE(tirk::priceColumn(input), expected);
        if (rule == u"price") {
            const auto value = tirk::price(input);
            // "none" stands for the empty optional, so one string column can express both
            // outcomes.
            QCOMPARE(value ? value->toString() : QStringLiteral("none"), expected);
        }
    }

    // One TIRK product 7 against a suite that has it with `unit`, or not at all (unit "-").
    void productIsAddedOrUpdated_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("expected");  // DESCR|UNITA|CST|VENDA|VENDA1|CLFISCAL; a blank number is empty
        // A new product takes TIRK's description and its whole CST 060 and leaves VENDA1 empty. A
        // known product keeps its SUITE description and gets CST 60. With unit BR the price goes
        // to VENDA1 and VENDA stays 5. An empty price keeps both old prices. CLFISCAL always comes
        // from COD_NCM.
        QTest::newRow("new, whole CST") << "-" << "12,50" << "TIRK 7|UN|060|12.5||21069090";
        QTest::newRow("new, empty price") << "-" << "" << "TIRK 7|UN|060|||21069090";
        QTest::newRow("known, CST 60, price in VENDA") << "UN" << "12,50" << "SUITE|UN|60|12.5|1|21069090";
        QTest::newRow("known BR, price in VENDA1") << "BR" << "8,00" << "SUITE|BR|60|5|8|21069090";
        QTest::newRow("known, empty price kept") << "UN" << "" << "SUITE|UN|60|5|1|21069090";
    }
    void productIsAddedOrUpdated() {
        QFETCH(QString, unit);
        QFETCH(QString, price);
        QFETCH(QString, expected);
        suite_->write(QStringLiteral("ITENS"), kq::demo::stock::items(),
                      unit == u"-" ? QList<Row>{} : QList<Row>{suiteProduct(7, unit)});
        tirk_->write(QStringLiteral("produto"), kProduto, {tirkProduct(7, price)});
        run();
        const QJsonArray rows = items();
        // Exactly one row, so an update never adds a second copy of code 7.
        QCOMPARE(rows.size(), 1);
        const QJsonObject row = rows.first().toObject();
        // The reader returns the code as "7", so the stored padding is checked separately in
        // codeIsRightAligned.
        QCOMPARE(row.value("CODIG").toString(), QStringLiteral("7"));
        QStringList got;
        for (const char* name : {"DESCR", "UNITA", "CST", "VENDA", "VENDA1", "CLFISCAL"})
            got << row.value(QLatin1String(name)).toVariant().toString();
        QCOMPARE(got.join(u'|'), expected);
    }

    void codeIsRightAligned() {
        suite_->write(QStringLiteral("ITENS"), kq::demo::stock::items(), {});
        tirk_->write(QStringLiteral("produto"), kProduto, {tirkProduct(7, "1")});
        run();
        auto db = suite_->connect();
        // The comparison value is 12 blanks plus '7', 13 characters in all, so the count of 1
        // shows the appended code is right-aligned in width 13.
        const auto found = db->query(QStringLiteral("SELECT COUNT(*) FROM ITENS WHERE CODIG == :C"),
                                     [] { kq::sql::Params p; p.set("C", QString(QString(12, u' ') + u'7')); return p; }());
        kq::sql::Row count;
        QVERIFY(found->fetch(count));
        QCOMPARE(count.at(0).toInt(), 1);
    }

    // A price that is no number at the third product: the run ends and ITENS is as it was.
    void failureHalfWayLeavesItensAsItWas() {
        suite_->write(QStringLiteral("ITENS"), kq::demo::stock::items(), {suiteProduct(1, "UN")});
        tirk_->write(QStringLiteral("produto"), kProduto,
                     {tirkProduct(1, "9,99"), tirkProduct(2, "1,00"), tirkProduct(3, "DEZ"), tirkProduct(4, "1")});
        const QJsonArray before = items();
        try {
            run();
            QFAIL("the run went through");
        } catch (const kq::Error& e) {
            // The error quotes the bad text and ends by saying that nothing was written to ITENS.
            QVERIFY2(e.message().contains(QStringLiteral("\"DEZ\"")), qPrintable(e.message()));
            QVERIFY2(e.message().endsWith(QStringLiteral("Nenhuma alteração foi gravada na tabela ITENS.")), qPrintable(e.message()));
        }
        QCOMPARE(items(), before);
    }

    // Another program appending to ITENS for longer than the wait: the update stops before it reads a code and
    // writes nothing, since a product it found missing could arrive before its own append.
    void appendLockHeldByAnotherProgram() {
        suite_->write(QStringLiteral("ITENS"), kq::demo::stock::items(), {suiteProduct(1, "UN")});
        tirk_->write(QStringLiteral("produto"), kProduto, {tirkProduct(1, "9,99"), tirkProduct(2, "1,00")});
        const QJsonArray before = items();
        auto holder = suite_->connect();
        // Inside its own transaction, this second connection reserves ITENS for append, so the
        // update's connection cannot get that reservation.
        holder->beginTransaction();
        holder->reserveForAppend(QStringLiteral("ITENS"));
        try {
            tirk::update(*suite_->connect(300), *tirk_->connect(), {});
            QFAIL("the update did not stop");
        } catch (const kq::Error& e) {
            // The error must name the table and say it is locked.
            QVERIFY2(e.message().contains(QStringLiteral("ITENS")) && e.message().contains(QStringLiteral("bloqueado")),
                     qPrintable(e.message()));
        }
        // The holder wrote nothing, so after rollback ITENS must equal the snapshot.
        holder->rollback();
        QCOMPARE(items(), before);
    }

    // The append checks the code again: a product another program added meanwhile is not added a second time.
    void appendRefusesACodeThatArrived() {
        suite_->write(QStringLiteral("ITENS"), kq::demo::stock::items(), {suiteProduct(5, "UN")});
        auto db = suite_->connect();
        // Both appends run in one transaction. The refused code 5 does not stop code 6 from being
        // committed.
        kq::sql::Transaction transaction(*db);
        QVERIFY_THROWS_EXCEPTION(kq::Error, tirk::appendOnce(*db, {{QStringLiteral("CODIG"), kq::migration::productCode(5)}}));
        tirk::appendOnce(*db, {{QStringLiteral("CODIG"), kq::migration::productCode(6)}});
        transaction.commit();
        QCOMPARE(column(items(), QStringLiteral("CODIG")), QStringLiteral("5|6"));
    }

    void window_data() {
        QTest::addColumn<bool>("goodFolder");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("prices");
        QTest::newRow("updated") << true << QStringLiteral("PRODUTOS IMPORTADOS") << QStringLiteral("12.5");
        // A path to a missing entry inside the folder gives the connection-error dialog, and VENDA
        // stays at the suite's 5. The good folder turns "12,5" into 12.5.
        QTest::newRow("no folder") << false << QStringLiteral("DBF - ERRO DE CONECAO") << QStringLiteral("5");
    }
    void window() {
        QFETCH(bool, goodFolder);
        QFETCH(QString, message);
        QFETCH(QString, prices);
        suite_->write(QStringLiteral("ITENS"), kq::demo::stock::items(), {suiteProduct(7, "UN")});
        tirk_->write(QStringLiteral("produto"), kProduto, {tirkProduct(7, "12,5")});
        kq::settings::IniFile ini(suite_->file(QStringLiteral("settings.ini")));
        kq::test::ScriptedDialogs dialogs;
        auto db = suite_->connect();
        kq::ui::ToolContext context{*db, *db, *db, ini, dialogs, [] {}};
        kq::migration::TfrmMigraTirk window(context);
        QCOMPARE(window.windowTitle(), QStringLiteral("MIGRA TIRK"));
        // The DBF path field starts empty.
        QCOMPARE(kq::test::control<QLineEdit>(window, "edCamDBF")->text(), QString());
        kq::test::control<QLineEdit>(window, "edCamDBF")->setText(goodFolder ? tirk_->path() : tirk_->file("NADA"));
        window.show();
        kq::test::click(window, "Button1");
        QCOMPARE(dialogs.messages(), QStringList{message});
        QCOMPARE(column(items(), QStringLiteral("VENDA")), prices);
    }
};

QTEST_MAIN(TestMigrationTirk)
#include "tst_migration_tirk.moc"
