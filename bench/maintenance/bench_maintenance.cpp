// Benchmark of "REP. SALDO PRODUTO" as the window runs it (one transaction, progress after every product)
// against the bare loop of the same statements on the same connection:
//   bench_maintenance FOLDER [--movements N] [--products N]
// Generates FILANCA.DBF and ITENS.DBF in FOLDER with the DBF benchmark's generator. bench_dbf prints the bare
// loop beside native SQLite tables of the same data.
#include "BenchData.h"
#include "BenchOptions.h"

#include "base/Decimal.h"
#include "base/Error.h"
#include "dbf/FolderConnection.h"
#include "maintenance/BalanceReprocessing.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <functional>

using namespace kq;

namespace {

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

void bareLoop(sql::Connection& db) {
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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: bench_maintenance FOLDER [--movements N] [--products N]\n";
        return 2;
    }
    const QString folder = args[1];
    const int movements = bench::intOption(args, QStringLiteral("--movements"), 1000000);
    const int products = bench::intOption(args, QStringLiteral("--products"), 50000);
    QTextStream out(stdout);
    try {
        QDir().mkpath(folder);
        out << "generating " << movements << " movements, " << products << " products: "
            << seconds([&] { bench::generateTables(folder, movements, products); }) << " s\n";
        out.flush();
        dbf::FolderConnection db(dbf::FolderConnection::connectionString(folder));
        db.open();
        int steps = 0;
        const double bare = seconds([&] { bareLoop(db); });
        const double run = seconds([&] { maintenance::reprocessBalances(db, [&](int, int) { ++steps; }); });
        out << "balance, bare loop of statements: " << bare << " s\n";
        out << "balance, maintenance run (one transaction, " << steps << " progress steps): " << run << " s\n";
        out << "ratio run / bare loop: " << run / bare << "\n";
    } catch (const Error& e) {
        QTextStream(stderr) << e.message() << "\n";
        return 1;
    }
    return 0;
}
