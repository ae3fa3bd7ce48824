/*
 * Reads five DBF rows through a QueryModel in batches of two, then closes the connection so that
 * the next fetchMore fails. The model stores the message, stops offering more rows and emits
 * readFailed once. A new result clears the stored error.
 */
#include "dbf/FolderConnection.h"
#include "dbf/TableCreator.h"
#include "sql/QueryModel.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The grid model reads rows as the view scrolls, where an error cannot be thrown: it keeps it instead.
class TestQueryModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void errorWhileScrollingIsKept() {
        QTemporaryDir folder;
        kq::dbf::createTable(QDir(folder.path()).filePath(QStringLiteral("T.DBF")), kq::dbf::TableFormat::DBase3,
                             {{QStringLiteral("N"), 'N', 10, 0}}, 0x03);
        kq::dbf::FolderConnection db(kq::dbf::FolderConnection::connectionString(folder.path()));
        db.open();
        for (int n = 1; n <= 5; ++n) db.execute(QStringLiteral("INSERT INTO T (N) VALUES (%1)").arg(n), {});

        kq::sql::QueryModel model;
        QAbstractItemModel& view = model;  // as a view sees it
        QSignalSpy failures(&model, &kq::sql::QueryModel::readFailed);
        model.setBatchSize(2);
        model.setResult(db.query(QStringLiteral("SELECT N FROM T"), {}));
        QCOMPARE(view.rowCount(), 2);
        QVERIFY(model.error().isEmpty());
        // Rows 3 to 5 are still unread, so the next fetch has to use the closed connection.
        db.close();
        view.fetchMore(QModelIndex());
        // The two rows already read stay visible after the failure.
        QCOMPARE(view.rowCount(), 2);
        QVERIFY(!view.canFetchMore(QModelIndex()));
        QVERIFY2(model.error().contains(QStringLiteral("foi fechada")), qPrintable(model.error()));
        QCOMPARE(failures.size(), 1);  // the window learns of it once
        // canFetchMore is now false, and a second fetchMore does not emit readFailed again.
        view.fetchMore(QModelIndex());
        QCOMPARE(failures.size(), 1);

        db.open();
        // Setting a new result clears the stored error.
        model.setResult(db.query(QStringLiteral("SELECT N FROM T"), {}));
        QVERIFY(model.error().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestQueryModel)
#include "tst_querymodel.moc"
