// Benchmark of the index layer:
//   bench_dbfindex FOLDER [--appends N] [--repeats N] [--keys N] [--seeks N] [--rows N]
// 1. N appends to a table in statements of 1,000 records, without an index and then with a CDX of three tags
//    that the table keeps on every append, each way alone and inside one transaction; prints the best times
//    of a few runs (3 unless told) and the ratios.
// 2. A CDX tag and an NTX file of N keys built from sorted keys; prints the build time and the time per seek of
//    random keys, the file opened afresh.
// 3. A table of N rows queried by code through SQL: with a CDX tag on the code (a seek) and without one (the
//    engine's hash index, built on first use); prints the first query and the mean of the following ones.
#include "BenchOptions.h"
#include "base/Error.h"
#include "dbf/FolderConnection.h"
#include "dbf/Journal.h"
#include "dbf/TableCreator.h"
#include "dbf/index/CdxFile.h"
#include "dbf/index/IndexMaintainer.h"
#include "dbf/index/NtxFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>
#include <cstdio>
#include <functional>

using namespace kq;
using namespace kq::dbf;
using namespace kq::dbf::index;

namespace {

void print(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Seconds `work` takes.
double timed(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

QList<TagDefinition> threeTags() {
    return {{.name = QStringLiteral("CODIGO"), .expression = QStringLiteral("CODIGO")},
            {.name = QStringLiteral("NOME"), .expression = QStringLiteral("UPPER(NOME)+DTOS(DATA)")},
            {.name = QStringLiteral("VALOR"), .expression = QStringLiteral("VALOR"), .descending = true}};
}

// Appends `count` records to a new table at `path`; with `indexed`, a CDX beside it is kept on every append;
// with `journal`, the appends are one transaction.
double appendRecords(const QString& path, int count, bool indexed, Journal* journal) {
    createTable(path, TableFormat::VisualFoxPro,
                {{QStringLiteral("CODIGO"), 'C', 13}, {QStringLiteral("NOME"), 'C', 40},
                 {QStringLiteral("VALOR"), 'N', 12, 2}, {QStringLiteral("DATA"), 'D'}},
                0x03);
    DbfTable table(path, QStringLiteral("ITENS"), {});
    // The index exists before the first write, so the table keeps it on every append.
    if (indexed) createCdx(table, QString(path).replace(QLatin1String(".DBF"), QLatin1String(".CDX")), threeTags());
    auto* random = QRandomGenerator::global();
    return timed([&] {
        if (journal) table.beginTransaction(journal);
        for (int i = 1; i <= count; ++i) {
            QByteArray image = table.codec().blankRecord();
            table.encode(0, QString::number(random->bounded(1000000000)), image, true);
            table.encode(1, QStringLiteral("Produto %1").arg(random->bounded(100000)), image, true);
            table.encode(2, Decimal::fromInt(random->bounded(100000)), image, true);
            table.encode(3, QDate(2024, 1, 1).addDays(random->bounded(365)), image, true);
            table.append(image);
            if (i % 1000 == 0 || i == count) table.finish(true);
        }
        if (!journal) return;
        table.endTransaction(true);
        table.releaseLocks();
        journal->discard();
    });
}

// Prints the appends without and with the index, alone or inside a transaction (`journalFolder` not empty):
// the best of `repeats` runs of each, taken in turns, so that a pause of the machine does not make the ratio.
void benchAppends(const QDir& folder, int appends, int repeats, const QString& journalFolder) {
    const QString prefix = journalFolder.isEmpty() ? QStringLiteral("BENCH") : QStringLiteral("BENCHT");
    const auto run = [&](const QString& name, bool indexed) {
        for (const QString& file : folder.entryList({prefix + name + QStringLiteral(".*")}, QDir::Files)) {
            QFile::remove(folder.filePath(file));
        }
        std::unique_ptr<Journal> journal = journalFolder.isEmpty() ? nullptr : std::make_unique<Journal>(journalFolder);
        return appendRecords(folder.filePath(prefix + name + QStringLiteral(".DBF")), appends, indexed, journal.get());
    };
    double plain = 0;
    double indexed = 0;
    for (int i = 0; i < repeats; ++i) {
        const double plainRun = run(QStringLiteral("1"), false);
        const double indexedRun = run(QStringLiteral("2"), true);
        plain = i ? qMin(plain, plainRun) : plainRun;
        indexed = i ? qMin(indexed, indexedRun) : indexedRun;
    }
    print(QStringLiteral("%1 appends%2: %3 s without index, %4 s with a CDX of 3 tags, ratio %5 (best of %6)")
              .arg(appends).arg(journalFolder.isEmpty() ? QString() : QStringLiteral(" in a transaction"))
              .arg(plain, 0, 'f', 2).arg(indexed, 0, 'f', 2).arg(indexed / plain, 0, 'f', 2).arg(repeats));
}

QString codeOf(int i) { return QStringLiteral("%1").arg(qint64(i) * 7919 % 10000019, 13); }

// A table of `rows` products with distinct codes in `folder`; with `indexed`, a CDX tag on the code.
void writeProducts(const QDir& folder, int rows, bool indexed) {
    const QString path = folder.filePath(QStringLiteral("PRODUTOS.DBF"));
    createTable(path, TableFormat::VisualFoxPro, {{QStringLiteral("CODIG"), 'C', 13}, {QStringLiteral("DESCR"), 'C', 30}}, 0x03);
    DbfTable table(path, QStringLiteral("PRODUTOS"), {});
    for (int i = 1; i <= rows; ++i) {
        QByteArray image = table.codec().blankRecord();
        table.encode(0, codeOf(i), image, true);
        table.encode(1, QStringLiteral("Produto %1").arg(i), image, true);
        table.append(image);
        if (i % 10000 == 0) table.finish(true);
    }
    table.finish(true);
    if (indexed) {
        createCdx(table, folder.filePath(QStringLiteral("PRODUTOS.CDX")),
                  {{.name = QStringLiteral("CODIG"), .expression = QStringLiteral("CODIG")}});
    }
}

// Seconds of the first query by code and the mean of `queries` more, on a connection opened afresh.
std::pair<double, double> queryTimes(const QDir& folder, int rows, int queries) {
    FolderConnection connection(FolderConnection::connectionString(folder.path()));
    connection.open();
    auto* random = QRandomGenerator::global();
    const auto query = [&] {
        sql::Params params;
        params.set(QStringLiteral("COD"), codeOf(1 + random->bounded(rows)));
        auto rs = connection.query(QStringLiteral("SELECT DESCR FROM PRODUTOS WHERE CODIG = :COD"), params);
        sql::Row row;
        if (!rs->fetch(row)) throw Error(QStringLiteral("code not found"));
    };
    const double first = timed(query);
    const double rest = timed([&] {
        for (int i = 0; i < queries; ++i) query();
    });
    return {first, rest / queries};
}

IndexEntries syntheticKeys(int count) {
    IndexEntries entries;
    entries.reserve(size_t(count));
    for (int i = 0; i < count; ++i) entries.push_back({QByteArray::number(i * 3).rightJustified(10, '0'), quint32(i + 1)});
    return entries;
}

// Mean seconds per seek of random existing keys in `tree`.
double seekTime(TagTree& tree, int keys, int seeks) {
    auto* random = QRandomGenerator::global();
    int found = 0;
    const double total = timed([&] {
        for (int i = 0; i < seeks; ++i) {
            const QByteArray probe = QByteArray::number(random->bounded(keys) * 3).rightJustified(10, '0');
            if (tree.findKey(probe)) ++found;
        }
    });
    if (found != seeks) throw Error(QStringLiteral("seek missed %1 keys").arg(seeks - found));
    return total / seeks;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        print(QStringLiteral("usage: bench_dbfindex FOLDER [--appends N] [--repeats N] [--keys N] [--seeks N] [--rows N]"));
        return 2;
    }
    const QDir folder(args[1]);
    const int appends = bench::intOption(args, QStringLiteral("--appends"), 50000);
    const int repeats = qMax(1, bench::intOption(args, QStringLiteral("--repeats"), 3));
    const int keys = bench::intOption(args, QStringLiteral("--keys"), 1000000);
    const int seeks = bench::intOption(args, QStringLiteral("--seeks"), 10000);
    const int rows = bench::intOption(args, QStringLiteral("--rows"), 1000000);
    try {
        folder.mkpath(QStringLiteral("."));
        for (const QString& name : folder.entryList({QStringLiteral("BENCH*")}, QDir::Files)) QFile::remove(folder.filePath(name));
        benchAppends(folder, appends, repeats, {});
        benchAppends(folder, appends, repeats, folder.path());

        const IndexEntries entries = syntheticKeys(keys);
        const TagDefinition tag{.name = QStringLiteral("CHAVE"), .expression = QStringLiteral("CHAVE")};
        const QString cdxPath = folder.filePath(QStringLiteral("BENCH3.CDX"));
        const double cdxBuild = timed([&] { CdxFile::create(cdxPath, {{tag, 10, ' ', entries}}); });
        CdxFile cdx(cdxPath);
        const double cdxSeek = seekTime(*cdx.tagTree(QStringLiteral("CHAVE"), ' '), keys, seeks);
        print(QStringLiteral("CDX of %1 keys: built in %2 s, %3 us per seek (%4 seeks)")
                  .arg(keys).arg(cdxBuild, 0, 'f', 2).arg(cdxSeek * 1e6, 0, 'f', 1).arg(seeks));

        const QString ntxPath = folder.filePath(QStringLiteral("BENCH4.NTX"));
        const double ntxBuild = timed([&] { NtxFile::create(ntxPath, tag, 10, 0, entries); });
        NtxFile ntx(ntxPath);
        const double ntxSeek = seekTime(*ntx.tagTree(QStringLiteral("CHAVE"), ' '), keys, seeks);
        print(QStringLiteral("NTX of %1 keys: built in %2 s, %3 us per seek (%4 seeks)")
                  .arg(keys).arg(ntxBuild, 0, 'f', 2).arg(ntxSeek * 1e6, 0, 'f', 1).arg(seeks));

        QDir(folder.filePath(QStringLiteral("seek"))).removeRecursively();
        QDir(folder.filePath(QStringLiteral("hash"))).removeRecursively();
        folder.mkpath(QStringLiteral("seek"));
        folder.mkpath(QStringLiteral("hash"));
        writeProducts(QDir(folder.filePath(QStringLiteral("seek"))), rows, true);
        writeProducts(QDir(folder.filePath(QStringLiteral("hash"))), rows, false);
        const auto [seekFirst, seekMean] = queryTimes(QDir(folder.filePath(QStringLiteral("seek"))), rows, 1000);
        const auto [hashFirst, hashMean] = queryTimes(QDir(folder.filePath(QStringLiteral("hash"))), rows, 1000);
        print(QStringLiteral("query by code on %1 rows: CDX tag %2 ms first, %3 ms each after; hash index %4 ms first "
                             "(built on first use), %5 ms each after; first query ratio hash/tag %6")
                  .arg(rows).arg(seekFirst * 1e3, 0, 'f', 2).arg(seekMean * 1e3, 0, 'f', 3).arg(hashFirst * 1e3, 0, 'f', 1)
                  .arg(hashMean * 1e3, 0, 'f', 3).arg(hashFirst / seekFirst, 0, 'f', 0));
    } catch (const Error& e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    return 0;
}
