// The tests' file writer: the bytes land whole in a file that replaces the old one, its folders are made,
// its time is set when asked; a file it cannot write is a false answer with a warning that names it.
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using kq::test::writeFile;

class TestTestFiles : public QObject {
    Q_OBJECT

    static QByteArray readAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

private Q_SLOTS:
    void writes_data() {
        QTest::addColumn<QString>("name");       // under a fresh temporary folder
        QTest::addColumn<QByteArray>("before");  // written first, when not null
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QDateTime>("modified");
        const QByteArray binary("a\0b\r\n\xff\x80z", 8);
        QTest::newRow("new file in the folder") << "a.txt" << QByteArray() << QByteArray("texto") << QDateTime();
        QTest::newRow("folders above made") << "x/y/z/a.bin" << QByteArray() << binary << QDateTime();
        QTest::newRow("empty file") << "vazio" << QByteArray() << QByteArray("") << QDateTime();
        QTest::newRow("longer file replaced whole") << "a.txt" << QByteArray("conteudo antigo, mais longo") << QByteArray("novo")
                                                    << QDateTime();
        QTest::newRow("emptied") << "a.txt" << QByteArray("antigo") << QByteArray("") << QDateTime();
        QTest::newRow("time set") << "d/a.exe" << QByteArray() << QByteArray("programa")
                                  << QDateTime(QDate(2021, 5, 12), QTime(10, 30, 4));
        QTest::newRow("time set on a replaced file") << "a.exe" << QByteArray("x") << QByteArray("programa")
                                                     << QDateTime(QDate(2019, 7, 8), QTime(9, 10, 12));
    }
    void writes() {
        QFETCH(QString, name);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, bytes);
        QFETCH(QDateTime, modified);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(name);
        if (!before.isNull()) QVERIFY(writeFile(path, before));
        QVERIFY(writeFile(path, bytes, modified));
        QCOMPARE(readAll(path), bytes);
        if (modified.isValid()) QCOMPARE(QFileInfo(path).lastModified(), modified);
    }

    // What cannot be a file: a path under a file, a folder, a name whose folder cannot be made.
    void failures_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("under a file") << "file/a.txt";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("folder under a file") << "file/sub/a.txt";
    }
    void failures() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeFile(dir.filePath("file"), "x"));
        QVERIFY(QDir().mkpath(dir.filePath("folder")));
        const QString path = dir.filePath(name);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^cannot write " + QRegularExpression::escape(path) + ": .+"));
        QVERIFY(!writeFile(path, "bytes"));
        QCOMPARE(readAll(dir.filePath("file")), QByteArray("x"));
        QVERIFY(QFileInfo(dir.filePath("folder")).isDir());
    }
};

QTEST_GUILESS_MAIN(TestTestFiles)
#include "tst_testfiles.moc"
