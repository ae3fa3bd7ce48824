// A cost sheet of 50,000 rows (--rows N) written by openpyxl: read into the grid and saved into an empty
// PLNCUSTO table, rows per second, beside python3-openpyxl reading the same file.
#include "BenchOptions.h"

#include "demo/DemoStockLayouts.h"
#include "demo/DemoTableWriter.h"
#include "dbf/FolderConnection.h"
#include "sheets/SheetFile.h"
#include "xml/SheetImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Runs the script whose path is compiled in as KQ_BENCH_SHEETS_SCRIPT with `args`, waiting with no
// time limit. If it fails to finish or exits nonzero, the benchmark aborts with its standard
// error. Otherwise it returns the script's trimmed standard output.
QString python(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(KQ_BENCH_SHEETS_SCRIPT)} + args);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        qFatal("cost_sheet.py %s failed: %s", qPrintable(args.join(u' ')), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Nanoseconds are used for more resolution than the timer's milliseconds; they are turned into
// fractional seconds.
double seconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e9; }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = kq::bench::intOption(app.arguments(), QStringLiteral("--rows"), 50000);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString sheet = dir.filePath(QStringLiteral("custos.xlsx"));
    python({QStringLiteral("write"), sheet, QString::number(rows)});
    out << "cost sheet of " << rows << " rows: " << QFileInfo(sheet).size() / 1024 << " KiB\n";

    QElapsedTimer timer;
    timer.start();
    const kq::sheets::Grid grid = kq::sheets::readSheet(sheet);
    const double readSeconds = seconds(timer);

    // An empty PLNCUSTO table with the cost layout is written into the same folder before the
    // connection opens, so the import has a table to fill.
    kq::demo::TableWriter(dir.path(), QStringLiteral("PLNCUSTO"), kq::demo::stock::costs()).write();
    kq::dbf::FolderConnection connection(kq::dbf::FolderConnection::connectionString(dir.path()));
    connection.open();
    timer.restart();
    const kq::xml::SheetImportResult saved = kq::xml::importCosts(connection, grid, QDate::currentDate());
    const double saveSeconds = seconds(timer);
    // Every data row must be saved. A shortfall aborts and prints the import's stop message.
    if (saved.written != rows) qFatal("%d rows saved of %d: %s", saved.written, rows, qPrintable(saved.stopMessage));

    // The peer prints "rowcount seconds", split on the space. The count includes the header row,
    // so it is reduced by one below.
    const QStringList peer = python({QStringLiteral("read"), sheet}).split(u' ');
    const double peerSeconds = peer.value(1).toDouble();

    // The grid also holds the header row: with --rows 50000 it has 50001 rows, and 50000 are
    // counted. The save rate divides `rows` directly.
    const double ours = (grid.rowCount() - 1) / readSeconds;
    const double theirs = (peer.value(0).toInt() - 1) / peerSeconds;
    out << QStringLiteral("read:  %1 rows/s (%2 s)\n").arg(ours, 0, 'f', 0).arg(readSeconds, 0, 'f', 3);
    out << QStringLiteral("save:  %1 rows/s (%2 s), each row in its own transaction\n")
               .arg(rows / saveSeconds, 0, 'f', 0).arg(saveSeconds, 0, 'f', 3);
    out << QStringLiteral("openpyxl read: %1 rows/s (%2 s)\n").arg(theirs, 0, 'f', 0).arg(peerSeconds, 0, 'f', 3);
    out << QStringLiteral("ratio read (ours / openpyxl): %1\n").arg(ours / theirs, 0, 'f', 2);
    return 0;
}
