// Benchmark of the index layer:
//   bench_dbfindex FOLDER [--appends N] [--keys N] [--seeks N]
// 1. N appends to a table in statements of 1,000 records, without an index and then with a CDX of three tags
//    kept on every append; prints both times and their ratio.
// 2. A CDX tag and an NTX file of N keys; prints the time per seek of random keys, the file opened afresh.
#include "BenchOptions.h"
#include "base/Error.h"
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

// Appends `count` records to a new table at `path`; with `tags`, a CDX beside it is kept on every append.
double appendRecords(const QString& path, int count, bool indexed) {
    createTable(path, TableFormat::VisualFoxPro,
                {{QStringLiteral("CODIGO"), 'C', 13}, {QStringLiteral("NOME"), 'C', 40},
                 {QStringLiteral("VALOR"), 'N', 12, 2}, {QStringLiteral("DATA"), 'D'}},
                0x03);
    DbfTable table(path, QStringLiteral("ITENS"), {});
    const QString cdxPath = QString(path).replace(QLatin1String(".DBF"), QLatin1String(".CDX"));
    std::unique_ptr<CdxFile> cdx;
    std::unique_ptr<IndexMaintainer> maintainer;
    if (indexed) {
        createCdx(table, cdxPath, threeTags());
        cdx = std::make_unique<CdxFile>(cdxPath);
        maintainer = std::make_unique<IndexMaintainer>(*cdx, table);
    }
    auto* random = QRandomGenerator::global();
    return timed([&] {
        for (int i = 1; i <= count; ++i) {
            QByteArray image = table.codec().blankRecord();
            table.encode(0, QString::number(random->bounded(1000000000)), image, true);
            table.encode(1, QStringLiteral("Produto %1").arg(random->bounded(100000)), image, true);
            table.encode(2, Decimal::fromInt(random->bounded(100000)), image, true);
            table.encode(3, QDate(2024, 1, 1).addDays(random->bounded(365)), image, true);
            const quint32 recno = table.append(image);
            if (maintainer) maintainer->appended(recno, image);
            if (i % 1000 == 0 || i == count) {
                table.finish(true);
                if (maintainer) maintainer->flush();
            }
        }
    });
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
        print(QStringLiteral("usage: bench_dbfindex FOLDER [--appends N] [--keys N] [--seeks N]"));
        return 2;
    }
    const QDir folder(args[1]);
    const int appends = bench::intOption(args, QStringLiteral("--appends"), 50000);
    const int keys = bench::intOption(args, QStringLiteral("--keys"), 1000000);
    const int seeks = bench::intOption(args, QStringLiteral("--seeks"), 10000);
    try {
        folder.mkpath(QStringLiteral("."));
        for (const QString& name : folder.entryList({QStringLiteral("BENCH*")}, QDir::Files)) QFile::remove(folder.filePath(name));
        const double plain = appendRecords(folder.filePath(QStringLiteral("BENCH1.DBF")), appends, false);
        const double indexed = appendRecords(folder.filePath(QStringLiteral("BENCH2.DBF")), appends, true);
        print(QStringLiteral("%1 appends: %2 s without index, %3 s with a CDX of 3 tags, ratio %4")
                  .arg(appends).arg(plain, 0, 'f', 2).arg(indexed, 0, 'f', 2).arg(indexed / plain, 0, 'f', 2));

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
    } catch (const Error& e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    return 0;
}
