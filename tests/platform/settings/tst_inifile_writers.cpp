/*
 * Runs the KQ_INI_WRITER helper as separate processes against one INI file and reads the result
 * back through an IniFile on the same path. Three writers start together, each adding its own
 * prefixed keys under [Config], and the keys are counted and compared only after every writer has
 * exited. One data row first saves an [Outra] value that must survive the writers. The second test
 * kills the helper while it reports holding the lock, then expects a plain write to succeed.
 */
#include "settings/IniFile.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using kq::settings::IniFile;

// Programs that save their settings into one file at the same moment, as separate processes.
class TestIniFileWriters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyWriterKeepsItsKeys_data() {
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("new file") << false;
        QTest::newRow("file with other settings") << true;
    }
    void everyWriterKeepsItsKeys() {
        QFETCH(bool, fileExists);
        constexpr int kWriters = 3, kKeys = 200;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("KQ.INI"));
        IniFile ini(path);
        if (fileExists) ini.writeString(QStringLiteral("Outra"), QStringLiteral("valor"), QStringLiteral("fica"));

        std::vector<std::unique_ptr<QProcess>> writers;
        for (int w = 0; w < kWriters; ++w) {
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Arguments are the path, the section, this writer's prefix and the key count, so
            // writer 1 should leave w1_0 through w1_199, each valued by its own number.
            process->start(QStringLiteral(KQ_INI_WRITER),
                           {path, QStringLiteral("Config"), QStringLiteral("w%1_").arg(w), QString::number(kKeys)});
            writers.push_back(std::move(process));
        }
        for (auto& process : writers) {
            QVERIFY(process->waitForFinished(120000));
            QCOMPARE(process->exitStatus(), QProcess::NormalExit);
            QCOMPARE(process->exitCode(), 0);
        }
        // 3 writers × 200 keys = 600; any write lost to a concurrent writer shows up as a shorter
        // list.
        QCOMPARE(ini.keys(QStringLiteral("Config")).size(), kWriters * kKeys);
        for (int w = 0; w < kWriters; ++w)
            for (int i = 0; i < kKeys; ++i)
                QCOMPARE(ini.readString(QStringLiteral("Config"), QStringLiteral("w%1_%2").arg(w).arg(i)), QString::number(i));
        if (fileExists) QCOMPARE(ini.readString(QStringLiteral("Outra"), QStringLiteral("valor")), QStringLiteral("fica"));
    }

    // A program that dies while it holds the lock does not block the next write.
    void lockOfAKilledProgramIsReleased() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("KQ.INI"));
        QProcess holder;
        holder.start(QStringLiteral(KQ_INI_WRITER), {QStringLiteral("--hold"), path});
        // The helper prints "held" once it holds the lock, so the kill below lands while the lock
        // is taken.
        QVERIFY(holder.waitForReadyRead(30000));
        QCOMPARE(holder.readAllStandardOutput(), QByteArray("held\n"));
        holder.kill();
        QVERIFY(holder.waitForFinished());
        IniFile ini(path);
        ini.writeString(QStringLiteral("Config"), QStringLiteral("chave"), QStringLiteral("1"));
        QCOMPARE(ini.readString(QStringLiteral("Config"), QStringLiteral("chave")), QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TestIniFileWriters)
#include "tst_inifile_writers.moc"
