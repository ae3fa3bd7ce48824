// A writer process killed (SIGKILL) at random points of one long transaction: after each kill, opening the
// folder rolls the journal back, python3-dbfread reads every table as it was before the run or as a
// completed run leaves it, never a mix, and every tag of the tables' .CDX and .NTX files matches their records. The seed is printed; KQ_CRASH_SEED repeats a run.
#include "DbfFixtures.h"
#include "base/Error.h"
#include "dbf/FolderConnection.h"
#include "dbf/JournalFormat.h"
#include "dbf/index/IndexMaintainer.h"
#include "dbf/index/TableIndexes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace kq;

namespace {

// Kills a writer process at random moments of one long transaction and checks what reopening the
// folder leaves behind. makeTables builds ITENS with a memo field and a structural CDX, and MOVS
// with an NTX, in a pristine folder. One full run of the writer on a copy gives the after-state
// and the run's duration, which bounds the random kill delays. Each kill uses a new copy, which a
// FolderConnection opens to roll back the journal. The tags must then match the records, no
// journal may remain, and the python3-dbfread dump must equal the before- or the after-state.
constexpr int kRecords = 3000;
// Each kill works on its own copy of the pristine folder.
constexpr int kKills = 12;

// Tables are read in sorted name order and dumped as JSON, so two dumps of equal tables give equal
// bytes; strict cp1252 decoding makes a damaged text byte fail the dump.
const char* kDump = R"(
import sys, os, json
from dbfread import DBF
out = {}
for name in sorted(os.listdir(sys.argv[1])):
    if name.upper().endswith('.DBF'):
        table = DBF(os.path.join(sys.argv[1], name), encoding='cp1252', char_decode_errors='strict')
        out[name] = [list(r.values()) for r in table]
print(json.dumps(out, default=str))
)";

// ITENS gets codes 1 to 3000 and prices i * 1.25 (i = 4 gives 5.00), with a memo on every tenth
// record; MOVS numbers its records in reverse, 3000 down to 1.
void fillTables(const QString& itens, const QString& movs) {
    dbf::DbfTable a(itens, QStringLiteral("ITENS"), {});
    dbf::DbfTable m(movs, QStringLiteral("MOVS"), {});
    for (int i = 1; i <= kRecords; ++i) {
        QByteArray image = a.codec().blankRecord();
        a.encode(0, i, image, true);
        a.encode(1, QStringLiteral("produto número %1").arg(i), image, true);
        a.encode(2, sql::Value(i * 1.25), image, true);
        if (i % 10 == 0) a.encode(3, QStringLiteral("memo original %1").arg(i), image, true);
        a.append(image);
        QByteArray move = m.codec().blankRecord();
        m.encode(0, kRecords + 1 - i, move, true);
        m.encode(1, sql::Value(i % 97), move, true);
        m.encode(2, QStringLiteral("entrada %1").arg(i), move, true);
        m.append(move);
    }
    a.finish(true);
    m.finish(true);
}

void makeTables(const QString& folder) {
    const QString itens = QDir(folder).filePath(QStringLiteral("ITENS.DBF"));
    const QString movs = QDir(folder).filePath(QStringLiteral("MOVS.DBF"));
    dbf::createTable(itens, dbf::TableFormat::FoxPro2,
                     {{QStringLiteral("CODIG"), 'N', 6}, {QStringLiteral("DESCR"), 'C', 30},
                      {QStringLiteral("PRECO"), 'N', 12, 2}, {QStringLiteral("OBS"), 'M'}},
                     0x03);
    dbf::createTable(movs, dbf::TableFormat::DBase3,
                     {{QStringLiteral("CODIG"), 'N', 6}, {QStringLiteral("QUANT"), 'N', 12, 2}, {QStringLiteral("HIST"), 'C', 40}},
                     0x03);
    fillTables(itens, movs);
    // Three tags, one descending, are kept by the table's own writes, so the writer's price and
    // description updates rewrite them.
    dbf::index::createStructuralCdx(itens, {{.name = QStringLiteral("CODIG"), .expression = QStringLiteral("CODIG")},
                                            {.name = QStringLiteral("DESCR"), .expression = QStringLiteral("UPPER(DESCR)")},
                                            {.name = QStringLiteral("PRECO"), .expression = QStringLiteral("PRECO"),
                                             .descending = true}});
    dbf::DbfTable m(movs, QStringLiteral("MOVS"), {});
    // The key joins STR(CODIG,6) with HIST, so the writer's changes to HIST and its deletes all
    // move MOVS keys.
    dbf::index::createNtx(m, QDir(folder).filePath(QStringLiteral("MOVSCOD.NTX")),
                          {.name = QStringLiteral("MOVSCOD"), .expression = QStringLiteral("STR(CODIG,6)+HIST")});
}

// An empty list means every tag of both tables matches its records.
QStringList indexMismatches(const QString& folder) {
    QStringList lines;
    for (const QString& table : {QStringLiteral("ITENS.DBF"), QStringLiteral("MOVS.DBF")})
        for (const auto& check : dbf::index::checkTableIndexes(QDir(folder).filePath(table))) lines += check.mismatches;
    return lines;
}

void copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    // Hidden files are copied too, so a copy holds everything the folder listing shows.
    for (const auto& file : QDir(from).entryInfoList(QDir::Files | QDir::Hidden))
        QFile::copy(file.absoluteFilePath(), QDir(to).filePath(file.fileName()));
}

QString writerPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/dbf_crash_writer"); }

// An empty result stands for a missing or failing python3-dbfread, and the warning carries its
// error text.
QByteArray dump(const QString& folder) {
    QString error;
    const QByteArray out = test::runPython(QString::fromLatin1(kDump), {folder}, &error);
    if (out.isEmpty()) qWarning("python3-dbfread: %s", qPrintable(error));
    return out;
}

}  // namespace

class TstDbfCrash : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedRunLandsWholeOrNotAtAll() {
        QTemporaryDir root;
        const QString pristine = root.filePath(QStringLiteral("antes"));
        QDir().mkpath(pristine);
        makeTables(pristine);
        // Without python3-dbfread the kills and the index checks still run; the contents go uncompared.
        const QByteArray before = dump(pristine);
        const bool compareContents = !before.isEmpty();

        const QString finished = root.filePath(QStringLiteral("completa"));
        copyFolder(pristine, finished);
        QElapsedTimer timer;
        timer.start();
        QProcess full;
        full.start(writerPath(), {finished});
        QVERIFY(full.waitForFinished(60000));
        QVERIFY2(full.exitCode() == 0, full.readAllStandardError().constData());
        // Held to at least 50 ms so the delay range below never shrinks to almost nothing.
        const qint64 runMs = qMax<qint64>(timer.elapsed(), 50);
        const QByteArray after = dump(finished);
        QVERIFY(!compareContents || after != before);
        QCOMPARE(indexMismatches(finished), QStringList());

        // Taken from KQ_CRASH_SEED when set, so a failing run can be repeated with the same
        // delays.
        const quint32 seed = qEnvironmentVariableIsSet("KQ_CRASH_SEED") ? qEnvironmentVariableIntValue("KQ_CRASH_SEED")
                                                                        : QRandomGenerator::system()->generate();
        qInfo("seed %u; a whole run takes %lld ms", seed, runMs);
        QRandomGenerator random(seed);
        int landedBefore = 0, landedAfter = 0;
        for (int kill = 0; kill < kKills; ++kill) {
            const QString folder = root.filePath(QStringLiteral("morta%1").arg(kill));
            copyFolder(pristine, folder);
            QProcess writer;
            writer.start(writerPath(), {folder});
            QVERIFY(writer.waitForStarted());
            // The delay is uniform over 0 to 110 % of the full run; for a 2000 ms run that is 0 to
            // 2200 ms, so some kills come after the commit.
            const int delay = int(random.bounded(runMs * 11 / 10 + 1));
            QThread::msleep(delay);
            writer.kill();
            writer.waitForFinished();
            QString notice;
            {
                dbf::FolderConnection recovered(dbf::FolderConnection::connectionString(folder));
                recovered.open();
                notice = recovered.recoveryNotice();
            }
            QCOMPARE(indexMismatches(folder), QStringList());
            // Every table put back has its index files rebuilt, and the notice says so.
            for (const QString& table : {QStringLiteral("ITENS"), QStringLiteral("MOVS")}) {
                // The table's name must appear as a whole word after "restauradas: " and before
                // the next period; the same test is run on the rebuilt-index list.
                const bool restored = notice.contains(QRegularExpression(QStringLiteral("restauradas: [^.]*\\b%1\\b").arg(table)));
                const bool reindexed = notice.contains(QRegularExpression(QStringLiteral("reconstruídos: [^.]*\\b%1\\b").arg(table)));
                QVERIFY2(restored == reindexed, qPrintable(notice));
            }
            QVERIFY2(QDir(folder).entryList({QString::fromLatin1(dbf::journal::kFilePrefix) + u'*'},
                                            QDir::Files | QDir::Hidden)
                         .isEmpty(),
                     "a journal was left behind");
            if (!compareContents) continue;
            const QByteArray now = dump(folder);
            // A dump equal to neither state means part of the transaction survived the kill.
            QVERIFY2(now == before || now == after,
                     qPrintable(QStringLiteral("seed %1, kill %2 after %3 ms: the tables are a mix").arg(seed).arg(kill).arg(delay)));
            (now == before ? landedBefore : landedAfter)++;
        }
        // Skipped only after the loop, so the kills, index checks and journal checks still ran.
        if (!compareContents) QSKIP("python3-dbfread is not available: the tables' contents were not compared");
        qInfo("%d kills left the tables as before the run, %d as after it", landedBefore, landedAfter);
    }
};

QTEST_GUILESS_MAIN(TstDbfCrash)
#include "tst_dbf_crash.moc"
