/*
 * Runs each DBF maintenance command on its own temporary folder. Every test writes tables with the
 * demo writer, runs one command on an opened connection, and checks the returned counts and the
 * file as python3-dbfread reads it. Covered are balance reprocessing (including a byte lock held
 * by another process), duplicate removal, marking notes imported, inventory renumbering and checks
 * on typed table names. Tests skip when dbfread or the lock helper cannot run.
 */
#include "MaintenanceFixture.h"

#include "base/Error.h"
#include "demo/DemoStockLayouts.h"
#include "maintenance/BalanceReprocessing.h"
#include "maintenance/DuplicateProducts.h"
#include "maintenance/ImportedNotes.h"
#include "maintenance/InventorySequence.h"

#include <QProcess>
#include <QTest>

using kq::Decimal;
using kq::demo::Row;
using kq::test::column;
using kq::test::MaintenanceFolder;
namespace stock = kq::demo::stock;

namespace {

// This is a macro because QSKIP must return from the test function itself. It declares
// dbfreadError and the named rows in the caller's scope, so it can appear only once per test.
#define DBFREAD(folder, file, rows)                                                             \
    QString dbfreadError;                                                                        \
    const QJsonArray rows = (folder).dbfread(file, &dbfreadError);                               \
    if (!dbfreadError.isEmpty()) QSKIP(qPrintable(QStringLiteral("python3-dbfread: ") + dbfreadError))

// The quantity passes through text into Decimal, so both 99 and "2.5" work. DTCOM is set only for
// a valid date, which leaves it blank for the "-" rows parsed by the duplicates test.
Row product(const QString& code, const QVariant& quant = 0, const QDate& bought = {}, const QString& cgc = {}) {
    Row row{{QStringLiteral("CODIG"), code}, {QStringLiteral("QUANT"), Decimal::fromText(quant.toString())},
            {QStringLiteral("CGC"), cgc}};
    if (bought.isValid()) row.insert(QStringLiteral("DTCOM"), bought);
    return row;
}

Row movement(const QString& code, const QString& operation, const QString& quant) {
    return {{QStringLiteral("CODIG"), code}, {QStringLiteral("OPERA"), operation},
            {QStringLiteral("QUANT"), Decimal::fromText(quant)}};
}

// Another program keeping one byte of a file locked until it is killed.
class LockHolder {
public:
    // A python3 child takes a non-blocking exclusive lockf on one byte at offset and prints
    // "locked". If the lock fails the script raises, "locked" never arrives, and ready_ stays
    // false after at most 20 s.
    LockHolder(const QString& path, quint64 offset) {
        process_.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, fcntl, os, time
fd = os.open(sys.argv[1], os.O_RDWR)
fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, int(sys.argv[2]))
print('locked', flush=True)
time.sleep(60)
)"),
                                                            path, QString::number(offset)});
        ready_ = process_.waitForReadyRead(20000) && process_.readAll().startsWith("locked");
    }
    // The child is killed and reaped so the lock is released before the temporary folder goes
    // away.
    ~LockHolder() {
        process_.kill();
        process_.waitForFinished();
    }
    bool ready() const { return ready_; }

private:
    QProcess process_;
    bool ready_ = false;
};

}  // namespace

class TestMaintenanceCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The balance of product "A" from its movements; "B" moves too, so the code must match.
    void balanceFromMovements_data() {
        QTest::addColumn<QStringList>("movements");  // "E 10", "S 12.5"
        QTest::addColumn<QString>("balance");
        QTest::newRow("entries only") << QStringList{"E 10", "E 2.5"} << "12.5";
        QTest::newRow("more exits than entries") << QStringList{"E 10", "S 12.5"} << "-2.5";
        // Exits alone give 0, while more exits than entries give a negative balance.
        QTest::newRow("exits without entries") << QStringList{"S 3"} << "0";
        QTest::newRow("no movement") << QStringList{} << "0";
        QTest::newRow("four decimals") << QStringList{"E 1.0001", "E 0.0002", "S 0.0001"} << "1.0002";
    }
    void balanceFromMovements() {
        QFETCH(QStringList, movements);
        QFETCH(QString, balance);
        MaintenanceFolder folder;
        folder.write(QStringLiteral("ITENS"), stock::items(),
                     {product(QStringLiteral("A"), 99), product(QStringLiteral("B"), 99), product(QStringLiteral("A"), 5),
                      product(QString(), 7)});
        QList<Row> moves{movement(QStringLiteral("B"), QStringLiteral("E"), QStringLiteral("40"))};
        for (const QString& m : movements)
            moves << movement(QStringLiteral("A"), m.section(u' ', 0, 0), m.section(u' ', 1, 1));
        folder.write(QStringLiteral("FILANCA"), stock::movements(), moves);

        QList<int> progress;
        // The callback records every done value it reports.
        const auto counts = kq::maintenance::reprocessBalances(*folder.connect(), [&](int done, int) { progress << done; });
        QCOMPARE(counts.read, 4);
        QCOMPARE(counts.written, 3);  // both rows of "A" and the one of "B"; the blank code is left alone
        QCOMPARE(progress, (QList<int>{0, 1, 2}));
        DBFREAD(folder, QStringLiteral("ITENS.dbf"), rows);
        // Both "A" rows take the balance, "B" takes 40 and the blank code keeps 7. For "entries
        // only" this gives "12.5|40|12.5|7".
        QCOMPARE(column(rows, QStringLiteral("QUANT")), QStringLiteral("%1|40|%1|7").arg(balance));
    }

    // A suite program keeps the third product locked: the run waits, fails naming it, and no balance of the
    // products before it stays written.
    void balanceStopsWholeOnALockedRecord() {
        MaintenanceFolder folder;
        folder.write(QStringLiteral("ITENS"), stock::items(),
                     {product(QStringLiteral("A"), 1), product(QStringLiteral("B"), 2), product(QStringLiteral("C"), 3)});
        folder.write(QStringLiteral("FILANCA"), stock::movements(),
                     {movement(QStringLiteral("A"), QStringLiteral("E"), QStringLiteral("10")),
                      movement(QStringLiteral("B"), QStringLiteral("E"), QStringLiteral("20")),
                      movement(QStringLiteral("C"), QStringLiteral("E"), QStringLiteral("30"))});
        LockHolder holder(folder.file(QStringLiteral("ITENS.dbf")), 1000000000ull + 3);  // the Clipper offset of record 3
        if (!holder.ready()) QSKIP("python3 could not take the lock");
        try {
            // A 500 ms lock wait makes the run give up quickly on product C.
            kq::maintenance::reprocessBalances(*folder.connect(500));
            QFAIL("the run wrote around a locked record");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("PRODUTO C;")) && e.message().contains(QStringLiteral("NENHUM SALDO")) &&
                         e.message().contains(QStringLiteral("bloqueado por outro programa")),
                     qPrintable(e.message()));
        }
        DBFREAD(folder, QStringLiteral("ITENS.dbf"), rows);
        // A and B had balances computed before C, yet they keep their original quantities.
        QCOMPARE(column(rows, QStringLiteral("QUANT")), QStringLiteral("1|2|3"));
    }

    // Rows "CODE DATE CGC" (date "-" for blank); what stays, in file order.
    void duplicatesKeepLatestPurchaseOfFirstSupplier_data() {
        QTest::addColumn<QStringList>("products");
        QTest::addColumn<QString>("kept");
        // The latest purchase of A (2023-05-01, X) stays and the other A rows go. B is alone, so
        // it stays.
        QTest::newRow("older purchases go")
            << QStringList{"A 2021-01-01 X", "A 2023-05-01 X", "A 2022-01-01 Y", "B 2020-01-01 Z"}
            << "A 2023-05-01 X|B 2020-01-01 Z";
        // On a tied date the first row's supplier X wins, so only the Y row is removed.
        QTest::newRow("other supplier on the latest date goes")
            << QStringList{"A 2023-05-01 X", "A 2023-05-01 Y", "A 2023-05-01 X"} << "A 2023-05-01 X|A 2023-05-01 X";
        QTest::newRow("rows equal in both stay") << QStringList{"A 2023-05-01 X", "A 2023-05-01 X"}
                                                 << "A 2023-05-01 X|A 2023-05-01 X";
        QTest::newRow("blank date loses to a date") << QStringList{"A - X", "A 2019-02-03 Y"} << "A 2019-02-03 Y";
        QTest::newRow("all dates blank: supplier decides") << QStringList{"A - X", "A - X", "A - Y"} << "A - X|A - X";
    }
    void duplicatesKeepLatestPurchaseOfFirstSupplier() {
        QFETCH(QStringList, products);
        QFETCH(QString, kept);
        MaintenanceFolder folder;
        QList<Row> rows;
        for (const QString& p : products) {
            const QStringList parts = p.split(u' ');
            rows << product(parts[0], 1, QDate::fromString(parts[1], Qt::ISODate), parts[2]);
        }
        folder.write(QStringLiteral("ITENS"), stock::items(), rows);
        const auto counts = kq::maintenance::removeDuplicateProducts(*folder.connect());
        // The written count equals the rows removed. Here 4 products with 2 kept ("A…|B…") gives
        // 2.
        QCOMPARE(counts.written, int(products.size() - kept.count(u'|') - 1));
        DBFREAD(folder, QStringLiteral("ITENS.dbf"), left);
        QStringList seen;
        for (const auto& r : left) {
            const QJsonObject o = r.toObject();
            // dbfread gives a blank date as null, which reads as empty text and is shown as "-".
            const QString date = o.value(QStringLiteral("DTCOM")).toString();
            seen << QStringLiteral("%1 %2 %3")
                        .arg(o.value(QStringLiteral("CODIG")).toString(), date.isEmpty() ? QStringLiteral("-") : date,
                             o.value(QStringLiteral("CGC")).toString());
        }
        QCOMPARE(seen.join(u'|'), kept);
    }

    void entryNotesMarkedImported() {
        MaintenanceFolder folder;
        folder.write(QStringLiteral("ARQ_ENT1"), stock::invoiceItems(),
                     {{{QStringLiteral("NR_NF"), "1"}}, {{QStringLiteral("NR_NF"), "2"}, {QStringLiteral("O1"), "N"}}});
        QCOMPARE(kq::maintenance::markEntryNotesImported(*folder.connect()), 2);
        DBFREAD(folder, QStringLiteral("ARQ_ENT1.dbf"), rows);
        QCOMPARE(column(rows, QStringLiteral("O1")), QStringLiteral("S|S"));
    }

    // The walked table numbers "arq_inv" by "disc": the last number given to a "disc" wins, others stay.
    void inventorySequenceFollowsFileOrder() {
        MaintenanceFolder folder;
        const QString layout = QStringLiteral("DISC C40, CODIN C6");
        folder.write(QStringLiteral("arq_inv"), layout,
                     {{{QStringLiteral("DISC"), "CANETA"}, {QStringLiteral("CODIN"), "x"}},
                      {{QStringLiteral("DISC"), "LAPIS"}, {QStringLiteral("CODIN"), "x"}},
                      {{QStringLiteral("DISC"), "BORRACHA"}, {QStringLiteral("CODIN"), "x"}},
                      {{QStringLiteral("DISC"), "CANETA"}, {QStringLiteral("CODIN"), "x"}}});
        // ORDEM numbers LAPIS 1, CANETA 2 and LAPIS 3. The last number wins, so CANETA gets 2 and
        // LAPIS gets 3.
        folder.write(QStringLiteral("ORDEM"), layout,
                     {{{QStringLiteral("DISC"), "LAPIS"}}, {{QStringLiteral("DISC"), "CANETA"}},
                      {{QStringLiteral("DISC"), "LAPIS"}}});
        // The padded, lowercase name must still resolve to the ORDEM table.
        const auto counts = kq::maintenance::adjustInventorySequence(*folder.connect(), QStringLiteral(" ordem "));
        QCOMPARE(counts.read, 3);
        // The 4 writes are 1 LAPIS row, 2 CANETA rows, then the LAPIS row again, while BORRACHA
        // keeps "x".
        QCOMPARE(counts.written, 4);
        DBFREAD(folder, QStringLiteral("arq_inv.dbf"), rows);
        QCOMPARE(column(rows, QStringLiteral("CODIN")), QStringLiteral("2|3|x|2"));
    }

    // Names that are no plain table of the folder are refused before any statement.
    void typedTableNamesChecked_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Paths, extensions, quotes and extra statements are all refused as invalid names. A
        // well-formed name that does not exist gets its own message.
        QTest::newRow("path") << "../ORDEM" << "NOME DE TABELA INVÁLIDO";
        QTest::newRow("extension") << "ORDEM.DBF" << "NOME DE TABELA INVÁLIDO";
        QTest::newRow("quote") << "ORDEM\" SET" << "NOME DE TABELA INVÁLIDO";
        QTest::newRow("statement") << "ORDEM; DELETE" << "NOME DE TABELA INVÁLIDO";
        QTest::newRow("absent") << "OUTRA" << "TABELA OUTRA NÃO ENCONTRADA";
    }
    void typedTableNamesChecked() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        MaintenanceFolder folder;
        // Both tables exist, so only the typed name can make the command fail.
        folder.write(QStringLiteral("arq_inv"), QStringLiteral("DISC C40, CODIN C6"), {{{QStringLiteral("DISC"), "A"}}});
        folder.write(QStringLiteral("ORDEM"), QStringLiteral("DISC C40"), {{{QStringLiteral("DISC"), "A"}}});
        try {
            kq::maintenance::adjustInventorySequence(*folder.connect(), typed);
            QFAIL("the name was taken");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestMaintenanceCommands)
#include "tst_maintenance_commands.moc"
