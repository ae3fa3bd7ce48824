/*
 * Tests MemTable's editing cycle (insert, setValue and post, or edit and cancel), how it cuts and
 * rounds values to their column definitions, and the errors it throws. It also tests two item
 * models as a view sees them: MemTableModel, which shows a table's posted rows, and QueryModel,
 * which pulls rows from a ResultSet in batches. RowsResult feeds QueryModel a long run of integers
 * and counts each row it hands out, so the test can check that only one batch at a time is read.
 */
#include "base/Error.h"
#include "sql/MemTable.h"
#include "sql/MemTableModel.h"
#include "sql/QueryModel.h"

#include <QTest>

using namespace kq::sql;

namespace {

// A cursor over fixed rows, counting how many the model has asked for.
class RowsResult : public ResultSet {
public:
    // fetched belongs to the caller and is never reset here, so one counter keeps adding up across
    // several RowsResult objects.
    RowsResult(int rows, int* fetched) : rows_(rows), fetched_(fetched) {
        columns_ << Column{QStringLiteral("N"), FieldKind::Integer};
    }
    const QList<Column>& columns() const override { return columns_; }
    bool fetch(Row& row) override {
        if (next_ >= rows_) return false;
        // The rows are 0, 1, … up to rows - 1, each with a single integer column.
        row = Row{Value(std::int64_t(next_++))};
        ++*fetched_;
        return true;
    }

private:
    QList<Column> columns_;
    int rows_;
    int next_ = 0;
    int* fetched_;
};

MemTable historyTable() {
    return MemTable({{"SEQ", FieldKind::Integer}, {"SQL", FieldKind::Text, 10},
                     {"VALOR", FieldKind::Decimal, 15, 2}, {"DATA", FieldKind::Date}});
}

}  // namespace

class TestMemTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void insertPostWalk() {
        MemTable t = historyTable();
        // SEQ is posted in the order 3, 2, 1, so the later sortBy has something to reorder.
        for (int i = 3; i >= 1; --i) {
            t.insert();
            // The lowercase "seq" reaches the SEQ column, because the sort below reads those
            // values back.
            t.setValue("seq", i);
            t.setValue("SQL", QStringLiteral("SELECT * FROM ITENS WHERE %1").arg(i));
            t.setValue("VALOR", kq::Decimal::fromText("2.675"));
            t.post();
        }
        QCOMPARE(t.rowCount(), 3);
        t.first();
        QCOMPARE(t.text("SQL"), QStringLiteral("SELECT * F"));  // cut to the declared width
        // 2.675 stored in a column with 2 decimals reads back as 2.68.
        QCOMPARE(t.value("VALOR").toDecimal().toString(), QStringLiteral("2.68"));
        QVERIFY(t.value("DATA").isNull());
        t.sortBy({"SEQ"});
        QStringList order;
        for (t.first(); !t.eof(); t.next()) order << t.text("SEQ");
        QCOMPARE(order, (QStringList{"1", "2", "3"}));
        t.first();
        t.edit();
        t.setValue("SEQ", 9);
        // cancel discards the 9 set during edit, so the row keeps its posted value of 1.
        t.cancel();
        QCOMPARE(t.value("SEQ").toInt(), 1);
        t.empty();
        QCOMPARE(t.rowCount(), 0);
        QVERIFY(t.eof());
    }

    void errors() {
        MemTable t = historyTable();
        QVERIFY_THROWS_EXCEPTION(kq::Error, t.setValue("SEQ", 1));  // not editing
        t.insert();
        QVERIFY_THROWS_EXCEPTION(kq::Error, t.setValue("NOPE", 1));
        t.cancel();
        // After cancel the insert is gone and the table is empty, so there is no current row to
        // read.
        QVERIFY_THROWS_EXCEPTION(kq::Error, t.value("SEQ"));  // no current row
    }

    void memModelFollowsTable() {
        MemTable t = historyTable();
        MemTableModel memModel(t);
        const QAbstractItemModel& model = memModel;  // as a view sees it
        t.insert();
        t.setValue("VALOR", kq::Decimal::fromText("10.5"));
        t.setValue("DATA", QDate(2024, 3, 15));
        t.post();
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("VALOR"));
        // The model formats values for display: a decimal with a comma and two places, and a date
        // as day/month/year.
        QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("10,50"));
        QCOMPARE(model.data(model.index(0, 3)).toString(), QStringLiteral("15/03/2024"));
    }

    void queryModelFetchesInBatches() {
        int fetched = 0;
        QueryModel model;
        QAbstractItemModel& view = model;  // as a view sees it
        model.setBatchSize(100);
        // One million rows are available, but setResult reads only the first batch of 100.
        model.setResult(std::make_unique<RowsResult>(1'000'000, &fetched));
        QCOMPARE(view.rowCount(), 100);
        QCOMPARE(fetched, 100);
        QVERIFY(view.canFetchMore(QModelIndex()));
        view.fetchMore(QModelIndex());
        QCOMPARE(view.rowCount(), 200);
        // This swaps in a new 150-row result. setResult reads 100 rows and fetchMore reads the
        // remaining 50, after which the cursor is used up.
        model.setResult(std::make_unique<RowsResult>(150, &fetched));
        view.fetchMore(QModelIndex());
        QCOMPARE(view.rowCount(), 150);
        QVERIFY(!view.canFetchMore(QModelIndex()));
        QVERIFY(model.isComplete());
    }
};

QTEST_GUILESS_MAIN(TestMemTable)
#include "tst_memtable.moc"
