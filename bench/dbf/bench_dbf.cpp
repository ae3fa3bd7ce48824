// Benchmark of the DBF engine against native SQLite tables holding the same data and against python3-dbf:
//   bench_dbf FOLDER [--movements N] [--products N] [--no-python]
// Generates FILANCA.DBF and ITENS.DBF in FOLDER (and native.sqlite beside them), then prints each
// operation's time for every engine and the ratios.
#include "BenchData.h"
#include "BenchOptions.h"
#include "base/Error.h"
#include "dbf/FolderConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <optional>
#include <sqlite3.h>

using namespace kq;

namespace {

// One buffered stream on stdout, shared by every printer; each block flushes it so results appear
// as they are produced.
QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

// Wall time from QElapsedTimer, nanoseconds converted to seconds.
double seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

// Fetches every row and discards it, so all of the query's work falls inside the timed region.
void drain(sql::ResultSet& rs) {
    sql::Row row;
    while (rs.fetch(row)) {
    }
}

// Must build codes exactly as BenchData does, or equality lookups would match nothing.
QString code13(int n) { return QString::number(n).rightJustified(13, u' '); }

// Native SQLite: the same statements on ordinary tables.
class Native {
public:
    explicit Native(const QString& file) { sqlite3_open(file.toUtf8().constData(), &db_); }
    ~Native() { sqlite3_close(db_); }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        // Any prepare failure throws Error with SQLite's message, which main reports with exit
        // code 1.
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) throw Error(QString::fromUtf8(sqlite3_errmsg(db_)));
        return s;
    }
    // SQLite's plan for a statement, one line per step.
    QString plan(const QString& sql) {
        // Column 3 of an EXPLAIN QUERY PLAN row holds the text of that step.
        sqlite3_stmt* s = prepare(("EXPLAIN QUERY PLAN " + sql).toUtf8().constData());
        QStringList steps;
        while (sqlite3_step(s) == SQLITE_ROW) steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
        sqlite3_finalize(s);
        return steps.join(QStringLiteral("; "));
    }
    void run(const char* sql) {
        sqlite3_stmt* s = prepare(sql);
        // Steps until the statement stops returning rows; results are discarded.
        while (sqlite3_step(s) == SQLITE_ROW) {
        }
        sqlite3_finalize(s);
    }
    // Public so the balance loop can issue BEGIN and COMMIT on the same handle.
    sqlite3* db_ = nullptr;
};

// The script prints its own elapsed time after opening the table, so interpreter startup and table
// opening are not counted; a failed start or a nonzero exit returns -1, which print shows as "-".
double pythonSeconds(const QString& script, const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        QTextStream(stderr) << "python3-dbf failed: " << p.readAllStandardError() << '\n';
        return -1;
    }
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble();
}

// Skips deleted records and sums QUANT per code in a dictionary.
const char* kPythonGroupBy = R"(
import sys, time, dbf
t = dbf.Table(sys.argv[1], codepage='cp1252'); t.open(dbf.READ_ONLY)
start = time.time(); sums = {}
for r in t:
    if dbf.is_deleted(r): continue
    sums[r.codig] = sums.get(r.codig, 0) + r.quant
print(time.time() - start)
)";
// Each `with r` writes the record back; the close is inside the timing, so flushing to disk
// counts.
const char* kPythonUpdate = R"(
import sys, time, dbf
t = dbf.Table(sys.argv[1], codepage='cp1252'); t.open(dbf.READ_WRITE)
start = time.time()
for r in t:
    with r: r.venda = r.venda + 1
t.close()
print(time.time() - start)
)";

// `native` and `python` stay empty for operations with no peer measurement.
struct Line {
    QString operation;
    double ours;
    std::optional<double> native;
    std::optional<double> python;
};

void print(const QList<Line>& lines) {
    // A missing or negative time shows as "-", so a failed python run (-1) prints no number.
    auto cell = [](std::optional<double> v) { return v && *v >= 0 ? QString::asprintf("%10.4f s", *v) : QStringLiteral("         -  "); };
    // Ours divided by the peer: ours 2.0 s against native 0.5 s prints "4.00x", so values above 1
    // mean ours is slower.
    auto ratio = [](double ours, std::optional<double> other) {
        return other && *other > 0 ? QString::asprintf("%8.2fx", ours / *other) : QStringLiteral("       - ");
    };
    // A negative field width left-aligns, so the operation names form a 44-character left column.
    out() << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                 .arg(QStringLiteral("operation"), -44)
                 .arg(QStringLiteral("ours"), 12)
                 .arg(QStringLiteral("native SQLite"), 13)
                 .arg(QStringLiteral("python3-dbf"), 12)
                 .arg(QStringLiteral("ours/native"), 11)
                 .arg(QStringLiteral("ours/python"), 11);
    for (const auto& l : lines)
        out() << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                     .arg(l.operation, -44)
                     .arg(cell(l.ours), 12)
                     .arg(cell(l.native), 13)
                     .arg(cell(l.python), 12)
                     .arg(ratio(l.ours, l.native), 11)
                     .arg(ratio(l.ours, l.python), 11);
    out().flush();
}

// The same UPDATE of every product outside a transaction and inside one (its records journaled and the
// tables made durable at the commit), each the best of three runs.
void printJournalCost(sql::Connection& ours, const QString& update) {
    // One run followed by two more, keeping the fastest of the three.
    const auto best = [](const std::function<void()>& work) {
        double fastest = seconds(work);
        for (int i = 0; i < 2; ++i) fastest = qMin(fastest, seconds(work));
        return fastest;
    };
    // Every run raises VENDA again, so the committed and plain runs keep changing the data; the
    // rolled-back runs are expected to leave it as it was.
    const double plain = best([&] { ours.execute(update, {}); });
    const double journaled = best([&] {
        ours.beginTransaction();
        ours.execute(update, {});
        ours.commit();
    });
    const double rolledBack = best([&] {
        ours.beginTransaction();
        ours.execute(update, {});
        ours.rollback();
    });
    // Both ratios are relative to the plain run, so 1.50x means the transaction added half again.
    out() << QString::asprintf("\nUPDATE of every product: %.4f s alone, %.4f s in a committed transaction (%.2fx), "
                               "%.4f s in a rolled-back one (%.2fx)\n",
                               plain, journaled, journaled / plain, rolledBack, rolledBack / plain);
    out().flush();
}

struct Options {
    QString folder;
    // Defaults used when an option is absent.
    int movements = 1000000;
    int products = 50000;
    bool python = true;
};

// The first argument is always the folder and is made absolute; the options are then looked up by
// name anywhere in the rest, and a non-numeric value after one becomes 0 through toInt.
std::optional<Options> parseOptions(QStringList args) {
    if (args.isEmpty()) return std::nullopt;
    Options options;
    options.folder = QDir(args.takeFirst()).absolutePath();
    options.movements = bench::intOption(args, QStringLiteral("--movements"), options.movements);
    options.products = bench::intOption(args, QStringLiteral("--products"), options.products);
    options.python = !args.contains(QStringLiteral("--no-python"));
    return options;
}

// Writes the tables and their native copy; answers the native database file.
QString generate(const Options& o) {
    // Flushed so this line appears before the long generation starts.
    out() << "generating " << o.movements << " movements and " << o.products << " products in " << o.folder << "\n";
    out().flush();
    const double generate = seconds([&] { bench::generateTables(o.folder, o.movements, o.products); });
    const QString nativeFile = QDir(o.folder).filePath(QStringLiteral("native.sqlite"));
    // The copy reads the tables back through the DBF engine, so its time also includes reading
    // every generated row.
    const double copy = seconds([&] { bench::copyToSqlite(o.folder, nativeFile); });
    out() << QString::asprintf("generated in %.1f s, copied to native SQLite in %.1f s\n\n", generate, copy);
    out().flush();
    return nativeFile;
}

// 1. SUM(QUANT) GROUP BY CODIG over every movement.
Line groupBy(const Options& o, dbf::FolderConnection& ours, Native& native) {
    // Ours runs first, then native; the plan is fetched after both timings so it is not counted.
    const QString groupBy = QStringLiteral("SELECT CODIG, SUM(QUANT) FROM FILANCA GROUP BY CODIG");
    Line g{QStringLiteral("SUM(QUANT) GROUP BY CODIG"), seconds([&] { drain(*ours.query(groupBy, {})); }), {}, {}};
    g.native = seconds([&] { native.run(groupBy.toUtf8().constData()); });
    out() << "native plan of the GROUP BY: " << native.plan(groupBy) << "\n";
    // python3-dbf gets only the movements file path as its argument.
    if (o.python) g.python = pythonSeconds(QString::fromLatin1(kPythonGroupBy), {QDir(o.folder).filePath(QStringLiteral("FILANCA.DBF"))});
    return g;
}

// 2. One product's sum, 1,000 times (the first call builds the index).
QList<Line> oneProductSums(const Options& o, dbf::FolderConnection& ours, Native& native) {
    // Both engines look up the same 1,000 codes, drawn with a fixed seed.
    const QString oneSum = QStringLiteral("SELECT SUM(QUANT) FROM FILANCA WHERE CODIG = :C");
    QRandomGenerator random(7);
    QList<int> codes;
    for (int i = 0; i < 1000; ++i) codes << 1 + int(random.bounded(o.products));
    // Code 1 is queried once on its own, so the timed loop below starts with the index already
    // built.
    const double build = seconds([&] {
        sql::Params p;
        p.set(QStringLiteral("C"), code13(1));
        drain(*ours.query(oneSum, p));
    });
    Line s{QStringLiteral("one product's SUM x 1000"), seconds([&] {
               sql::Params p;
               for (int c : codes) {
                   p.set(QStringLiteral("C"), code13(c));
                   drain(*ours.query(oneSum, p));
               }
           }),
           {}, {}};
    // Native prepares once and only rebinds and resets per code, while ours passes the query text
    // and parameters on every call.
    s.native = seconds([&] {
        sqlite3_stmt* st = native.prepare("SELECT SUM(QUANT) FROM FILANCA WHERE CODIG = ?");
        for (int c : codes) {
            const QByteArray code = code13(c).toUtf8();
            sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
            }
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    });
    // The build line has no peer, so its native and python columns print "-".
    return {Line{QStringLiteral("index build on first lookup (CODIG)"), build, {}, {}}, s};
}

// 3. The balance loop: two sums and one update per product.
void ourBalanceLoop(dbf::FolderConnection& ours) {
    // ITENS rows are updated while this ORDER BY cursor over them is still open; only QUANT
    // changes, not the ordering key.
    auto items = ours.query(QStringLiteral("SELECT CODIG FROM ITENS ORDER BY CODIG"), {});
    sql::Row row, total;
    sql::Params p;
    while (items->fetch(row)) {
        // One Params object carries C for all three statements and, after the sums, Q for the
        // update.
        p.set(QStringLiteral("C"), row[0]);
        auto in = ours.query(QStringLiteral("SELECT SUM(QUANT) FROM FILANCA WHERE OPERA = 'E' AND CODIG = :C"), p);
        in->fetch(total);
        const Decimal e = total[0].toDecimal();
        auto outgoing = ours.query(QStringLiteral("SELECT SUM(QUANT) FROM FILANCA WHERE OPERA = 'S' AND CODIG = :C"), p);
        outgoing->fetch(total);
        // Only a positive entry total gives a balance: entries 5.000 and exits 7.250 give -2.2500,
        // while no entries give 0 whatever the exits.
        const Decimal balance = e.compare(Decimal()) > 0 ? (e - total[0].toDecimal()).rounded(4) : Decimal();
        p.set(QStringLiteral("Q"), balance);
        ours.execute(QStringLiteral("UPDATE ITENS SET QUANT = :Q WHERE CODIG = :C"), p);
    }
}

void nativeBalanceLoop(Native& native) {
    // Native runs the whole loop in one transaction; our loop issues each update on its own.
    sqlite3_exec(native.db_, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* items = native.prepare("SELECT CODIG FROM ITENS ORDER BY CODIG");
    sqlite3_stmt* in = native.prepare("SELECT SUM(QUANT) FROM FILANCA WHERE OPERA = 'E' AND CODIG = ?");
    sqlite3_stmt* outgoing = native.prepare("SELECT SUM(QUANT) FROM FILANCA WHERE OPERA = 'S' AND CODIG = ?");
    sqlite3_stmt* update = native.prepare("UPDATE ITENS SET QUANT = ? WHERE CODIG = ?");
    while (sqlite3_step(items) == SQLITE_ROW) {
        // The code is copied out of the column before the other statements run, and each bind
        // copies it again with SQLITE_TRANSIENT.
        const QByteArray code(reinterpret_cast<const char*>(sqlite3_column_text(items, 0)));
        double e = 0, s2 = 0;
        sqlite3_bind_text(in, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        // SUM over no rows yields one NULL row, and reading NULL as a double gives 0.0, so a
        // product with no entries stores 0.
        if (sqlite3_step(in) == SQLITE_ROW) e = sqlite3_column_double(in, 0);
        sqlite3_reset(in);
        sqlite3_bind_text(outgoing, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(outgoing) == SQLITE_ROW) s2 = sqlite3_column_double(outgoing, 0);
        sqlite3_reset(outgoing);
        // Unlike ours, the native balance is a double and is not rounded to four decimals.
        sqlite3_bind_double(update, 1, e > 0 ? e - s2 : 0);
        sqlite3_bind_text(update, 2, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_step(update);
        sqlite3_reset(update);
    }
    // All four statements are finalized before COMMIT.
    for (auto* st : {items, in, outgoing, update}) sqlite3_finalize(st);
    sqlite3_exec(native.db_, "COMMIT", nullptr, nullptr, nullptr);
}

// 4. UPDATE of one column in every product.
const QString kBumpEveryProduct = QStringLiteral("UPDATE ITENS SET VENDA = VENDA + 1");

// Each engine bumps its own copy; python then bumps the DBF again, so VENDA has risen twice in
// ITENS.DBF by the end.
Line updateEveryProduct(const Options& o, dbf::FolderConnection& ours, Native& native) {
    const QString bump = kBumpEveryProduct;
    Line u{QStringLiteral("UPDATE one column of every product"), seconds([&] { ours.execute(bump, {}); }), {}, {}};
    u.native = seconds([&] { native.run(bump.toUtf8().constData()); });
    if (o.python) u.python = pythonSeconds(QString::fromLatin1(kPythonUpdate), {QDir(o.folder).filePath(QStringLiteral("ITENS.DBF"))});
    return u;
}

}  // namespace

// Exits with 2 on bad usage, 1 on Error, and 0 otherwise.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::optional<Options> options = parseOptions(app.arguments().mid(1));
    if (!options) {
        QTextStream(stderr) << "usage: bench_dbf FOLDER [--movements N] [--products N] [--no-python]\n";
        return 2;
    }
    try {
        // Generation comes first, so both connections open the freshly written files.
        const QString nativeFile = generate(*options);
        dbf::FolderConnection ours(dbf::FolderConnection::connectionString(options->folder));
        ours.open();
        Native native(nativeFile);
        QList<Line> lines;
        lines << groupBy(*options, ours, native);
        lines << oneProductSums(*options, ours, native);
        Line loop{QStringLiteral("balance loop (2 SUMs + 1 UPDATE per product)"), seconds([&] { ourBalanceLoop(ours); }), {}, {}};
        loop.native = seconds([&] { nativeBalanceLoop(native); });
        lines << loop;
        lines << updateEveryProduct(*options, ours, native);
        print(lines);
        // Runs last because its nine further updates change ITENS after every other measurement is
        // done.
        printJournalCost(ours, kBumpEveryProduct);
    } catch (const Error& e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    return 0;
}
