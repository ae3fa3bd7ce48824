// The version generator on a demo root: kqcli demo writes the MURVA module's files and its record beside the
// program, and kqcli release build packs the record's pending files from there.
#include "KqcliRun.h"

#include "demo/DemoRelease.h"
#include "release/VersionRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kPackage = QStringLiteral("kqMURVA202105121030.zip");
const QStringList kEarlierPackages{QStringLiteral("kqMURVA202011031415.zip"), QStringLiteral("kqMURVA202102221705.zip")};

// The files of a zip as 7-Zip lists them (folders left out), with "/" between folders, sorted.
QStringList zipFiles(const QString& zip) {
    QProcess list;
    list.start(QStringLiteral("7zz"), {QStringLiteral("l"), QStringLiteral("-slt"), zip});
    if (!list.waitForFinished(60000) || list.exitCode() != 0) return {QStringLiteral("7zz l failed: ") + QString::fromUtf8(list.readAll())};
    const QString listing = QString::fromUtf8(list.readAllStandardOutput()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList files;
    // The entries follow the line of dashes, one block of "Key = value" lines each.
    for (const QString& block : listing.section(QStringLiteral("\n----------\n"), 1).split(QStringLiteral("\n\n"), Qt::SkipEmptyParts)) {
        QString path;
        bool folder = false;
        for (const QString& line : block.split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("Path = "))) path = line.mid(7);
            if (line == QStringLiteral("Folder = +")) folder = true;
        }
        if (!path.isEmpty() && !folder) files << path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    }
    files.sort();
    return files;
}

// The lines of the record's history, from its heading to the blank line that ends it.
QStringList history(const QString& recordPath) {
    const QStringList record = kq::release::readRecord(recordPath);
    const qsizetype heading = record.indexOf(QStringLiteral("[HISTORICO ARQUIVO VERSAO]"));
    if (heading < 0) return {};
    QStringList lines;
    for (qsizetype i = heading + 1; i < record.size() && !record[i].trimmed().isEmpty(); ++i) lines << record[i];
    return lines;
}

}  // namespace

class tst_DemoRelease : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();

    QString drive() const { return root_.filePath(QStringLiteral("c")); }
    QString programFolder() const { return root_.filePath(QStringLiteral("prog")); }
    QString settingsFile() const { return programFolder() + QStringLiteral("/zeZuzurivedaz.ini"); }
    QString record() const { return programFolder() + QStringLiteral("/MURVA.TXT"); }

    kq::test::KqcliRun kqcli(const QStringList& args) const { return kq::test::runKqcli(args, environment_, root_.path()); }

private Q_SLOTS:
    void initTestCase() {
        if (!QFileInfo(kq::test::kqcliPath()).isExecutable()) QSKIP("kqcli is not built");
        environment_.insert(QStringLiteral("FIREBIRD_LOCK"), root_.filePath(QStringLiteral("fblock")));
        const kq::test::KqcliRun demo = kqcli({QStringLiteral("demo"), drive(), QStringLiteral("--settings"), settingsFile()});
        QVERIFY2(demo.exitCode == 0, qPrintable(demo.err));
        QVERIFY2(demo.out.contains(QStringLiteral("Registro de versão: ") + record()), qPrintable(demo.out));
        QCOMPARE(history(record()), kEarlierPackages);
    }

    // A run on the demo builds the package named after the main program's time, holding each pending file at its
    // target folder, and adds the package to the record's history.
    void releaseBuildPacksThePendingFiles() {
        if (QStandardPaths::findExecutable(QStringLiteral("7zz")).isEmpty()) QSKIP("7zz is not installed");
        const kq::test::KqcliRun run = kqcli({QStringLiteral("release"), QStringLiteral("build"), QStringLiteral("murva"),
                                              QStringLiteral("--program-dir"), programFolder(), QStringLiteral("--settings"), settingsFile()});
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        const QString package = QDir(drive()).filePath(QStringLiteral("KQ/ATU/") + kPackage);
        QVERIFY2(QFileInfo(package).isFile(), qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("PACOTE: ") + package), qPrintable(run.out));
        QCOMPARE(zipFiles(package), (QStringList{QStringLiteral("ESTOQUE/MURVA.exe"), QStringLiteral("ESTOQUE/NFCE/MURVANFCE.DLL"),
                                                 QStringLiteral("MURVA_LEIAME.TXT")}));
        QCOMPARE(history(record()), kEarlierPackages + QStringList{kPackage});
        QVERIFY(!QFileInfo::exists(QDir(programFolder()).filePath(QStringLiteral("kqMURVA202105121030"))));
    }

    // Completing the demo keeps the record the run added to; writing the module again starts its history over.
    void ifMissingKeepsTheRecord() {
        const QStringList before = kq::release::readRecord(record());
        const kq::test::KqcliRun again =
            kqcli({QStringLiteral("demo"), drive(), QStringLiteral("--settings"), settingsFile(), QStringLiteral("--if-missing")});
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        QVERIFY2(again.out.contains(QStringLiteral("Mantido: ") + record()), qPrintable(again.out));
        QCOMPARE(kq::release::readRecord(record()), before);

        const QString program = QDir(drive()).filePath(QStringLiteral("KQ/ESTOQUE/MURVA.exe"));
        QVERIFY(QFile::remove(program));
        kq::demo::writeDemoRelease(drive(), settingsFile(), true);
        QCOMPARE(QFileInfo(program).lastModified(), QDateTime(QDate(2021, 5, 12), QTime(10, 30)));
        QCOMPARE(kq::release::readRecord(record()), before);

        kq::demo::writeDemoRelease(drive(), settingsFile(), false);
        QCOMPARE(history(record()), kEarlierPackages);
    }

    // Without a settings file there is no program folder to write the record into; the module's files are written.
    void noSettingsFileNoRecord() {
        QTemporaryDir other;
        const QStringList report = kq::demo::writeDemoRelease(other.path(), {}, false);
        QVERIFY(QFileInfo(other.filePath(QStringLiteral("KQ/ESTOQUE/NFCE/MURVANFCE.DLL"))).isFile());
        QVERIFY2(report.join(QLatin1Char('\n')).contains(QStringLiteral("MURVA.TXT não gravado")), qPrintable(report.join('\n')));
    }
};

QTEST_GUILESS_MAIN(tst_DemoRelease)
#include "tst_demo_release.moc"
