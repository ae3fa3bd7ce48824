// Benchmark of the maintenance commands as their windows run them, each beside the same work done statement by
// statement on native SQLite tables of the same data:
//   bench_maintenance FOLDER [--movements N] [--products N] [--items N] [--only balance,duplicates,filanca]
// Writes into FOLDER FILANCA.DBF (`--movements`, default 1,000,000) with the DBF benchmark's generator, ITENS.DBF
// (`--products`, default 50,000, 5% of them twice), ARQ_ENT1.DBF (`--items` entry items, default 100,000, 1% of
// them without their movement) with arq_ent.DBF, and native.sqlite beside them. Then, in this order:
// "REP. SALDO PRODUTO" (also against the bare loop of its statements on our engine), "VERIF. PRODUTOS DUP.",
// "FILANCA NÃO GERADOS" on the entries; `--only` runs the commands named (comma-separated) and no others.
#include "BenchData.h"
#include "BenchOptions.h"
#include "MaintenanceData.h"
#include "NativePeer.h"

#include "base/Decimal.h"
#include "base/Error.h"
#include "dbf/FolderConnection.h"
#include "maintenance/BalanceReprocessing.h"
#include "maintenance/DuplicateProducts.h"
#include "maintenance/MovementRegeneration.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <functional>

using namespace kq;

namespace {

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

double seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

kq::Decimal sum(sql::Connection& db, const QString& statement, const sql::Params& params) {
    auto rows = db.query(statement, params);
    sql::Row row;
    return rows->fetch(row) ? row[0].toDecimal() : kq::Decimal();
}

void bareBalanceLoop(sql::Connection& db) {
    auto items = db.query(QStringLiteral("SELECT CODIG FROM ITENS ORDER BY CODIG"), {});
    sql::Row row;
    sql::Params p;
    while (items->fetch(row)) {
        p.set(QStringLiteral("CODIG"), row[0]);
        const kq::Decimal e = sum(db, QStringLiteral("SELECT SUM(QUANT) FROM FILANCA WHERE OPERA = 'E' AND CODIG = :CODIG"), p);
        const kq::Decimal s = sum(db, QStringLiteral("SELECT SUM(QUANT) FROM FILANCA WHERE OPERA = 'S' AND CODIG = :CODIG"), p);
        p.set(QStringLiteral("QUANT"), e.compare(kq::Decimal()) > 0 ? (e - s).rounded(4) : kq::Decimal());
        db.execute(QStringLiteral("UPDATE ITENS SET QUANT = :QUANT WHERE CODIG = :CODIG"), p);
    }
}

// One command's line: our run, the native peer's, their ratio and the target.
void report(const QString& command, double ours, double native, double target, const QString& counts) {
    out() << QStringLiteral("%1  ours %2 s  native %3 s  ours/native %4  target < %5 s  (%6)\n")
                 .arg(command, -22)
                 .arg(ours, 7, 'f', 2)
                 .arg(native, 7, 'f', 3)
                 .arg(ours / native, 6, 'f', 1)
                 .arg(target)
                 .arg(counts);
    out().flush();
}

QString counted(const maintenance::RunCounts& counts) {
    return QStringLiteral("read %1, written %2").arg(counts.read).arg(counts.written);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: bench_maintenance FOLDER [--movements N] [--products N] [--items N] "
                               "[--only balance,duplicates,filanca]\n";
        return 2;
    }
    const QString folder = args[1];
    const int movements = bench::intOption(args, QStringLiteral("--movements"), 1000000);
    const int products = bench::intOption(args, QStringLiteral("--products"), 50000);
    const int items = bench::intOption(args, QStringLiteral("--items"), 100000);
    const qsizetype only = args.indexOf(QStringLiteral("--only"));
    const QStringList commands = only >= 0 && only + 1 < args.size() ? args[only + 1].split(u',')
                                                                     : QStringList{"balance", "duplicates", "filanca"};
    try {
        QDir().mkpath(folder);
        int missing = 0;
        const double generated = seconds([&] {
            bench::generateTables(folder, movements, products);
            bench::writeProductsWithDuplicates(folder, products, 20);
            missing = bench::writeEntryItems(folder, items, 100);
        });
        const QString nativeFile = QDir(folder).filePath(QStringLiteral("native.sqlite"));
        const double copied = seconds([&] {
            bench::copyToSqlite(folder, nativeFile,
                                {{QStringLiteral("FILANCA"), {QStringLiteral("CODIG, OPERA, QUANT"), QStringLiteral("NRNF, CODIG, OPERA"),
                                                              QStringLiteral("CHAV")}},
                                 {QStringLiteral("ITENS"), {QStringLiteral("CODIG")}},
                                 {QStringLiteral("ARQ_ENT1"), {}},
                                 {QStringLiteral("arq_ent"), {QStringLiteral("NR_NF")}}});
        });
        out() << QStringLiteral("%1 movements, %2 products (5% twice), %3 entry items (%4 without movement): "
                                "generated in %5 s, copied to native SQLite in %6 s\n")
                     .arg(movements).arg(products).arg(items).arg(missing).arg(generated, 0, 'f', 1).arg(copied, 0, 'f', 1);
        out().flush();
        dbf::FolderConnection db(dbf::FolderConnection::connectionString(folder));
        db.open();
        bench::NativePeer native(nativeFile);
        maintenance::RunCounts counts;
        if (commands.contains(QStringLiteral("balance"))) {
            int steps = 0;
            const double bare = seconds([&] { bareBalanceLoop(db); });
            const double ours = seconds([&] { counts = maintenance::reprocessBalances(db, [&](int, int) { ++steps; }); });
            report(QStringLiteral("REP. SALDO PRODUTO"), ours, seconds([&] { native.balances(); }), 15, counted(counts));
            out() << QStringLiteral("  bare loop of its statements on our engine %1 s; run / bare loop %2 (%3 progress steps)\n")
                         .arg(bare, 0, 'f', 2).arg(ours / bare, 0, 'f', 2).arg(steps);
        }
        if (commands.contains(QStringLiteral("duplicates"))) {
            const double ours = seconds([&] { counts = maintenance::removeDuplicateProducts(db); });
            report(QStringLiteral("VERIF. PRODUTOS DUP."), ours, seconds([&] { native.duplicates(); }), 20, counted(counts));
        }
        if (commands.contains(QStringLiteral("filanca"))) {
            const double ours = seconds([&] { counts = maintenance::regenerateMovements(db, maintenance::InvoiceKind::Entries, {}); });
            report(QStringLiteral("FILANCA NÃO GERADOS"), ours, seconds([&] { native.regeneration(); }), 20, counted(counts));
        }
    } catch (const Error& e) {
        QTextStream(stderr) << e.message() << "\n";
        return 1;
    }
    return 0;
}
