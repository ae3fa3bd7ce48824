/*
 * Checks that FolderConnection builds a connection string that ConnectionString parses back into
 * the same folder and collation. It also checks that opening fails on a missing folder with a
 * message naming it and leaves the connection closed, while an existing folder opens and closes.
 */
#include "base/Error.h"
#include "dbf/ConnectionString.h"
#include "dbf/FolderConnection.h"

#include <QTemporaryDir>
#include <QTest>

using kq::dbf::FolderConnection;

class TestDbfConnection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void connectionStringRoundTrip() {
        // Backslashes in the folder pass through unchanged, and the password is written as an
        // empty quoted value.
        const QString text = FolderConnection::connectionString(QStringLiteral("C:\\KQ\\ESTOQUE"));
        QCOMPARE(text, QStringLiteral("Provider=VFPOLEDB.1;Data Source=C:\\KQ\\ESTOQUE;Password=\"\";"
                                      "Collating Sequence=MACHINE"));
        const auto parsed = kq::dbf::ConnectionString::parse(text);
        QCOMPARE(parsed.dataSource, QStringLiteral("C:\\KQ\\ESTOQUE"));
        QCOMPARE(parsed.collatingSequence, QStringLiteral("MACHINE"));
    }

    void quotedDataSource() {
        // Keys in lower case, blanks around separators and a quoted value holding a semicolon must
        // still give the whole path.
        const auto parsed = kq::dbf::ConnectionString::parse(
            QStringLiteral("provider=VFPOLEDB.1; data source=\"/tmp/a;b\" ;Password=\"\""));
        QCOMPARE(parsed.dataSource, QStringLiteral("/tmp/a;b"));
    }

    void missingFolderFailsClearly() {
        QTemporaryDir dir;
        FolderConnection connection(FolderConnection::connectionString(dir.filePath(QStringLiteral("NOPE"))));
        try {
            connection.open();
            QFAIL("opening a missing folder succeeded");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("NOPE")), qPrintable(e.message()));
        }
        // The failed open leaves isOpen false.
        QVERIFY(!connection.isOpen());
    }

    void opensExistingFolder() {
        QTemporaryDir dir;
        FolderConnection connection(FolderConnection::connectionString(dir.path()));
        connection.open();
        QVERIFY(connection.isOpen());
        connection.close();
        QVERIFY(!connection.isOpen());
    }
};

QTEST_GUILESS_MAIN(TestDbfConnection)
#include "tst_dbf_connection.moc"
