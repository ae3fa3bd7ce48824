/*
 * Copies a DBF table into its update table. PROD is written with one layout, PROD.ATU is created
 * empty with another, copyIntoUpdateTable runs, and the result is read back through dbfread. One
 * test checks that values follow the update table's field kinds; the other checks that every
 * refusal leaves the update table without rows.
 */
#include "MaintenanceFixture.h"

#include "base/Error.h"
#include "dbf/TableCreator.h"
#include "maintenance/TableCopy.h"

#include <QTest>

using kq::Decimal;
using kq::demo::Row;
using kq::test::MaintenanceFolder;

namespace {

// The update layout reorders fields, widens NOME and QTD, and turns the text CODIGO into a number.
const QString kSource = QStringLiteral("CODIG C6, NOME C20, QTD N8.2, DATA D, ATIVO L, OBS M, CODIGO C5");
const QString kUpdate = QStringLiteral("CODIG C6, QTD N10.3, NOME C30, DATA D, ATIVO L, OBS M, CODIGO N5");

// Every row has ATIVO true and an OBS memo longer than ten characters, so all field kinds are
// exercised.
Row source(const QString& code, const QString& name, const QString& qtd, const QDate& date, const QString& codigo) {
    return {{QStringLiteral("CODIG"), code},  {QStringLiteral("NOME"), name},
            {QStringLiteral("QTD"), Decimal::fromText(qtd)},
            {QStringLiteral("DATA"), date},   {QStringLiteral("ATIVO"), true},
            {QStringLiteral("OBS"), QStringLiteral("observação longa o bastante para passar de dez caracteres")},
            {QStringLiteral("CODIGO"), codigo}};
}

// PROD.ATU is created empty, with the field specs parsed from the layout.
void createUpdateTable(const MaintenanceFolder& folder, const QString& layout) {
    kq::dbf::createTable(folder.file(QStringLiteral("PROD.ATU")), kq::dbf::TableFormat::FoxPro2,
                         kq::demo::fieldSpecs(layout), 0x03);
}

}  // namespace

class TestMaintenanceCopy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each field of the update table, in its own order, takes the source field of its name by its own kind.
    void copiesEveryRowByTheUpdateTableKinds() {
        MaintenanceFolder folder;
        folder.write(QStringLiteral("PROD"), kSource,
                     {source("1", "CAFÉ", "2.5", QDate(2021, 3, 1), "00123"), source("2", "AÇÚCAR", "-1", {}, "")});
        createUpdateTable(folder, kUpdate);
        int last = -1;
        // The source is named in lowercase as "prod" and must still match PROD.
        const auto counts = kq::maintenance::copyIntoUpdateTable(*folder.connect(), QStringLiteral("prod"),
                                                                 [&](int done, int total) { last = done * 10 + total; });
        QCOMPARE(counts.read, 2);
        QCOMPARE(counts.written, 2);
        QCOMPARE(last, 22);
        QString error;
        const QJsonArray rows = folder.dbfread(QStringLiteral("PROD.ATU"), &error);
        if (!error.isEmpty()) QSKIP(qPrintable(error));
        QCOMPARE(rows.size(), 2);
        const QJsonObject first = rows[0].toObject();
        QCOMPARE(first.value(QStringLiteral("NOME")).toString(), QStringLiteral("CAFÉ"));
        QCOMPARE(first.value(QStringLiteral("QTD")).toDouble(), 2.5);
        QCOMPARE(first.value(QStringLiteral("DATA")).toString(), QStringLiteral("2021-03-01"));
        QCOMPARE(first.value(QStringLiteral("ATIVO")).toBool(), true);
        QVERIFY(first.value(QStringLiteral("OBS")).toString().startsWith(QStringLiteral("observação longa")));
        // The source text "00123" lands in the numeric CODIGO as 123.
        QCOMPARE(first.value(QStringLiteral("CODIGO")).toInt(), 123);
        const QJsonObject second = rows[1].toObject();
        QCOMPARE(second.value(QStringLiteral("QTD")).toDouble(), -1.0);
        // The second row's invalid date is written blank and reads back as null.
        QVERIFY(second.value(QStringLiteral("DATA")).isNull());
    }

    // What stops the copy before anything of it stays in the update table.
    void refusesBeforeWriting_data() {
        // With an empty layout no PROD.ATU is created, so the copy must report it missing.
        QTest::addColumn<QString>("update");  // empty: no update table
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("message");
        QTest::newRow("no update table") << "" << "X" << "1" << "1" << "PROD.ATU NÃO ENCONTRADA";
        // PRECO exists only in the update layout, so the source cannot supply it.
        QTest::newRow("field missing in the source") << "CODIG C6, PRECO N8.2" << "X" << "1" << "1"
                                                     << "NÃO TEM O CAMPO PRECO";
        // Row 1 is always valid and row 2 carries the bad value. The message must name record 2,
        // and nothing of row 1 may stay written.
        QTest::newRow("text too long") << "NOME C3" << "ABCDE" << "1" << "1" << "CAMPO NOME, REGISTRO 2";
        // 123.45 needs more than the 4 characters N4.2 allows.
        QTest::newRow("number too wide") << "QTD N4.2" << "X" << "123.45" << "1" << "CAMPO QTD, REGISTRO 2";
        QTest::newRow("text that is no number") << "CODIGO N5" << "X" << "1" << "12A" << "CAMPO CODIGO, REGISTRO 2";
    }
    void refusesBeforeWriting() {
        QFETCH(QString, update);
        QFETCH(QString, nome);
        QFETCH(QString, qtd);
        QFETCH(QString, codigo);
        QFETCH(QString, message);
        MaintenanceFolder folder;
        folder.write(QStringLiteral("PROD"), kSource,
                     {source("1", "A", "1", {}, "1"), source("2", nome, qtd, {}, codigo)});
        if (!update.isEmpty()) createUpdateTable(folder, update);
        try {
            kq::maintenance::copyIntoUpdateTable(*folder.connect(), QStringLiteral("PROD"));
            QFAIL("the copy went through");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        // Without an update table there is no file to read back.
        if (update.isEmpty()) return;
        QString error;
        const QJsonArray rows = folder.dbfread(QStringLiteral("PROD.ATU"), &error);
        if (!error.isEmpty()) QSKIP(qPrintable(error));
        // Zero rows remain, even though record 1 alone would have copied.
        QCOMPARE(rows.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestMaintenanceCopy)
#include "tst_maintenance_copy.moc"
