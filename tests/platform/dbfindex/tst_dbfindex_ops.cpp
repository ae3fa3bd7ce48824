// Every kind of write keeps each tag equal to what its expressions give over the table.
#include "IndexFixture.h"

#include "base/Error.h"
#include "dbf/index/IndexMaintainer.h"
#include "dbf/index/IndexOracle.h"

#include <QtTest>

using namespace kq;
using namespace kq::dbf::index;

namespace {

// OBS is in no tag, so updating it must leave every tag unchanged.
QList<dbf::FieldSpec> itemFields() {
    return {{QStringLiteral("CODIGO"), 'C', 8},
            {QStringLiteral("NOME"), 'C', 20},
            {QStringLiteral("VALOR"), 'N', 10, 2},
            {QStringLiteral("DATA"), 'D'},
            {QStringLiteral("OBS"), 'C', 10}};
}

// Tags on plain fields, combined expressions, descending order, a unique prefix, a FOR condition
// and TRIM inside a key.
QList<TagDefinition> itemTags() {
    return {{.name = QStringLiteral("CODIGO"), .expression = QStringLiteral("CODIGO")},
            {.name = QStringLiteral("NOMEDATA"), .expression = QStringLiteral("UPPER(NOME)+DTOS(DATA)")},
            {.name = QStringLiteral("VALOR"), .expression = QStringLiteral("VALOR"), .descending = true},
            {.name = QStringLiteral("PREFIXO"), .expression = QStringLiteral("LEFT(NOME,5)"), .unique = true},
            {.name = QStringLiteral("ATIVOS"), .expression = QStringLiteral("CODIGO"),
             .forExpression = QStringLiteral("!DELETED()")},
            {.name = QStringLiteral("DATA"), .expression = QStringLiteral("DATA")},
            {.name = QStringLiteral("DESCNOME"), .expression = QStringLiteral("TRIM(NOME)+CODIGO"), .descending = true}};
}

// Two names differ only in case and one starts with an accented letter, so UPPER and plain keys
// order them differently.
const QStringList kNames = {QStringLiteral("Ana Souza"), QStringLiteral("ana souza"), QStringLiteral("Bruno Lima"),
                            QStringLiteral("Carla Dias"), QStringLiteral("Carlos Melo"), QStringLiteral("Édson Reis")};

// Worked for i = 10: code "C070", name kNames[4] "Carlos Melo", VALOR (370 % 23) - 10 = -8
// followed by ".25", giving "-8.25", and an empty date since i % 10 == 0. Codes stay distinct for
// i below 1000 because 7 and 1000 share no factor.
QList<sql::Value> itemRow(int i, const QString& codePrefix = QStringLiteral("C")) {
    const sql::Value date = i % 10 == 0 ? sql::Value() : sql::Value(QDate(2024, 1, 1).addDays(i % 9));
    return {QString(codePrefix + QString::number(i * 7 % 1000).rightJustified(3, QLatin1Char('0'))),
            kNames[i % kNames.size()],
            Decimal::fromText(QString::number((i * 37 % 23) - 10) + QStringLiteral(".25")), date,
            QStringLiteral("obs")};
}

enum class Scenario { Append, KeyUpdate, NonKeyUpdate, Delete, Recall, UniqueHolderChanges, SamePrefix, Mixed };

}  // namespace

class TestIndexOperations : public QObject {
    Q_OBJECT

    // Fresh index files over the table: one CDX with every tag, or one NTX per tag.
    static QStringList createIndexes(test::IndexedTable& t, IndexFormat format, const QList<TagDefinition>& tags) {
        // CDX keeps every tag in one file at the table's index path; NTX gets one file per tag,
        // named after it.
        if (format == IndexFormat::Cdx) {
            const QString path = t.indexPath(QStringLiteral("CDX"));
            createCdx(t.table(), path, tags);
            return {path};
        }
        QStringList paths;
        for (const TagDefinition& tag : tags) {
            paths.append(t.filePath(tag.name + QStringLiteral(".NTX")));
            createNtx(t.table(), paths.back(), tag);
        }
        return paths;
    }

    // A table of 40 items with fresh indexes.
    std::unique_ptr<test::IndexedTable> indexedItems(IndexFormat format, QStringList& paths) {
        auto fixture = std::make_unique<test::IndexedTable>(itemFields());
        for (int i = 1; i <= 40; ++i) fixture->appendPlain(itemRow(i));
        fixture->commit();
        // Indexes are built after the 40 records are committed, then attached so later writes keep
        // them up to date.
        paths = createIndexes(*fixture, format, itemTags());
        fixture->attach(paths);
        return fixture;
    }

    static void addFormatRows(const char* name) {
        QTest::addRow("cdx: %s", name) << int(IndexFormat::Cdx);
        QTest::addRow("ntx: %s", name) << int(IndexFormat::Ntx);
    }

    // Each scenario ends with a single commit, so all of its writes go in as one statement.
    static void run(Scenario scenario, test::IndexedTable& t) {
        switch (scenario) {
        case Scenario::Append:
            for (int i = 41; i <= 100; ++i) t.append(itemRow(i));
            break;
        case Scenario::KeyUpdate:
            // Codes move to either end of the order, a name change hits NOMEDATA, PREFIXO and
            // DESCNOME, VALOR moves in the descending tag, and an empty date changes DATA and
            // NOMEDATA.
            t.update(3, QStringLiteral("CODIGO"), QStringLiteral("ZZZ"));
            t.update(17, QStringLiteral("CODIGO"), QStringLiteral("A00"));
            t.update(5, QStringLiteral("NOME"), QStringLiteral("Zélia"));
            t.update(8, QStringLiteral("VALOR"), Decimal::fromText("-999.99"));
            t.update(9, QStringLiteral("DATA"), sql::Value());
            break;
        case Scenario::NonKeyUpdate:
            for (quint32 r : {1u, 2u, 30u}) t.update(r, QStringLiteral("OBS"), QStringLiteral("mudou"));
            break;
        case Scenario::Delete:
            // Deletion changes only ATIVOS, whose FOR condition leaves deleted records out.
            for (quint32 r : {2u, 9u, 33u, 40u}) t.setDeleted(r, true);
            break;
        case Scenario::Recall:
            for (quint32 r : {2u, 9u}) t.setDeleted(r, true);
            // Record 2 is deleted and recalled in the same statement, so it must end up back in
            // ATIVOS while 9 stays out.
            t.setDeleted(2, false);
            break;
        case Scenario::UniqueHolderChanges:
            // Record 1 holds "Ana S" in the unique tag; records 7, 13... have it too.
            t.update(1, QStringLiteral("NOME"), QStringLiteral("Xavier"));
            t.update(7, QStringLiteral("NOME"), QStringLiteral("Abel"));
            // Record 25 (25 % 6 == 1) starts with "ana souza" like records 1 and 7; this gives it
            // the name records 6, 12, 18 and so on carry, changing its LEFT(NOME,5) key in the
            // unique tag.
            t.update(25, QStringLiteral("NOME"), QStringLiteral("Ana Souza"));
            break;
        case Scenario::SamePrefix:
            for (int i = 0; i < 600; ++i) {
                QList<sql::Value> row = itemRow(i, QStringLiteral("PRE"));
                // itemRow's code and name are replaced: codes rise from PRE00000 to PRE00599 while
                // the number in the names counts down from 00599, so the name tags get keys with a
                // long shared prefix arriving in reverse order.
                row[0] = QStringLiteral("PRE%1").arg(i, 5, 10, QLatin1Char('0'));
                row[1] = QStringLiteral("PREFIXO COMUM %1").arg(599 - i, 5, 10, QLatin1Char('0'));
                t.append(row);
            }
            break;
        case Scenario::Mixed:
            // 360 appends bring the table to 400 records, then updates, deletions and recalls run
            // over all of them before the one commit.
            for (int i = 41; i <= 400; ++i) t.append(itemRow(i));
            for (quint32 r = 1; r <= 400; r += 3) t.update(r, QStringLiteral("CODIGO"), QStringLiteral("M%1").arg(r));
            for (quint32 r = 2; r <= 400; r += 5) t.setDeleted(r, true);
            // Every record recalled here (2, 12, 22, …) was deleted by the previous loop (2, 7,
            // 12, …).
            for (quint32 r = 2; r <= 400; r += 10) t.setDeleted(r, false);
            break;
        }
        t.commit();
    }

private Q_SLOTS:
    void leafWalkEqualsTable_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("scenario");
        const QList<std::pair<const char*, Scenario>> scenarios = {
            {"append", Scenario::Append},
            {"update of a key field", Scenario::KeyUpdate},
            {"update of a non-key field", Scenario::NonKeyUpdate},
            {"delete", Scenario::Delete},
            {"recall", Scenario::Recall},
            {"unique key changes holder", Scenario::UniqueHolderChanges},
            {"keys of the same prefix", Scenario::SamePrefix},
            {"mixed writes", Scenario::Mixed}};
        for (const auto& [name, scenario] : scenarios) {
            QTest::addRow("cdx: %s", name) << int(IndexFormat::Cdx) << int(scenario);
            QTest::addRow("ntx: %s", name) << int(IndexFormat::Ntx) << int(scenario);
        }
    }
    void leafWalkEqualsTable() {
        QFETCH(int, format);
        QFETCH(int, scenario);
        QStringList paths;
        auto fixture = indexedItems(IndexFormat(format), paths);
        // checkIndex lists the differences it finds, and an empty list means the index matches the
        // table; checking before the writes keeps a later failure tied to the scenario.
        for (const QString& path : paths) QCOMPARE(checkIndex(fixture->table(), path), QStringList());
        run(Scenario(scenario), *fixture);
        for (const QString& path : paths) QCOMPARE(checkIndex(fixture->table(), path), QStringList());
    }

    // 100,000 appends split leaves and interior nodes; deleting the first half of the records then empties
    // nodes of the tag whose FOR condition leaves deleted records out. Statements of 1,000 records each.
    void manyKeysSplitAndEmptyNodes_data() {
        QTest::addColumn<int>("format");
        addFormatRows("100,000 keys");
    }
    void manyKeysSplitAndEmptyNodes() {
        QFETCH(int, format);
        test::IndexedTable t(itemFields());
        t.commit();
        const QStringList paths = createIndexes(
            t, IndexFormat(format),
            {{.name = QStringLiteral("ATIVOS"), .expression = QStringLiteral("CODIGO+STR(VALOR,10,2)"),
              .forExpression = QStringLiteral("!DELETED()")},
             {.name = QStringLiteral("VALOR"), .expression = QStringLiteral("VALOR"), .descending = true}});
        t.attach(paths);
        const auto checkAll = [&] {
            for (const QString& path : paths) QCOMPARE(checkIndex(t.table(), path), QStringList());
        };
        const quint32 total = 100000;
        // Calls write for first, first + step, … up to last, committing after every 1,000 writes
        // and once more at the end for any remainder.
        const auto inStatements = [&](quint32 first, quint32 step, quint32 last, const std::function<void(quint32)>& write) {
            for (quint32 n = first, done = 0; n <= last; n += step) {
                write(n);
                if (++done % 1000 == 0) t.commit();
            }
            t.commit();
        };
        inStatements(1, 1, total, [&](quint32 i) {
            // The product wraps in 32 bits before the modulo, which scatters the codes over
            // 0..99999 instead of appending them in order.
            t.append({QStringLiteral("K%1").arg(i * 2654435761u % total, 6, 10, QLatin1Char('0')), QString(),
                      Decimal::fromInt(i % 977), sql::Value(), sql::Value()});
        });
        checkAll();
        // This pass deletes nine of every ten records in the first half and the next deletes the
        // multiples of 10, so the whole first half ends up deleted and out of ATIVOS.
        inStatements(1, 1, total / 2, [&](quint32 r) {
            if (r % 10 != 0) t.setDeleted(r, true);
        });
        checkAll();
        inStatements(10, 10, total / 2, [&](quint32 r) { t.setDeleted(r, true); });
        checkAll();
    }

    void seekFindsTheFirstKeyNotBefore_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QByteArray>("probe");
        // Probes may be shorter or longer than the keys and need not exist, so they land on
        // prefixes, gaps and both ends.
        const QList<std::tuple<const char*, const char*, QByteArray>> rows = {
            {"exact code", "CODIGO", "C049"},
            {"prefix of codes", "CODIGO", "C1"},
            {"between codes", "CODIGO", "C0500"},
            {"after every code", "CODIGO", "D"},
            {"before every code", "CODIGO", " "},
            {"descending tag", "DESCNOME", "CARLA"},
            {"descending prefix", "DESCNOME", "Bruno"},
            {"upper-cased name", "NOMEDATA", "ANA SOUZA"}};
        for (const auto& [name, tag, probe] : rows) {
            QTest::addRow("cdx: %s", name) << int(IndexFormat::Cdx) << QString::fromLatin1(tag) << probe;
            QTest::addRow("ntx: %s", name) << int(IndexFormat::Ntx) << QString::fromLatin1(tag) << probe;
        }
    }
    void seekFindsTheFirstKeyNotBefore() {
        QFETCH(int, format);
        QFETCH(QString, tag);
        QFETCH(QByteArray, probe);
        QStringList paths;
        auto fixture = indexedItems(IndexFormat(format), paths);
        // The mixed writes run first, so seek walks a tree that has been split and changed, not
        // one freshly built.
        run(Scenario::Mixed, *fixture);
        std::unique_ptr<IndexFile> file;
        TagDefinition definition;
        // The tag is in the one CDX or in the NTX named after it, and the first file that lists it
        // is kept.
        for (const QString& path : paths) {
            auto candidate = IndexFile::open(path);
            for (const TagInfo& info : candidate->tagInfos()) {
                if (info.definition.name == tag) {
                    definition = info.definition;
                    file = std::move(candidate);
                    break;
                }
            }
            if (file) break;
        }
        QVERIFY(file);
        const TagKeys keys(definition, fixture->table().structure(), IndexFormat(format));
        // The oracle gives the sorted entries the tag should hold, and the first one reaches
        // accepts in the tag's direction is the answer expected from seek.
        const IndexEntries expected = expectedEntries(fixture->table(), keys);
        const auto first = std::find_if(expected.begin(), expected.end(),
                                        [&](const IndexEntry& e) { return reaches(e.key, probe, definition.descending); });
        const auto found = file->tagTree(tag, keys.padByte())->seek(probe);
        // seek returns no value when no key reaches the probe, which must agree with the oracle
        // finding none.
        QCOMPARE(found.has_value(), first != expected.end());
        if (found) QCOMPARE(*found, *first);
    }

    void candidateTagRefusesADuplicateBeforeWriting() {
        test::IndexedTable t(itemFields());
        t.appendPlain(itemRow(1));
        t.commit();
        const QString path = t.indexPath(QStringLiteral("CDX"));
        createCdx(t.table(), path,
                  {{.name = QStringLiteral("CODIGO"), .expression = QStringLiteral("CODIGO"), .candidate = true}});
        t.attach({path}, {QStringLiteral("CODIGO")});
        // With CODIGO attached as a candidate tag, appending a row with record 1's code throws
        // before anything is written.
        QVERIFY_THROWS_EXCEPTION(Error, t.append(itemRow(1)));
        t.commit();
        // The commit after the refused append adds nothing, so the count stays 1.
        QCOMPARE(t.table().recordCount(), 1u);
        t.append(itemRow(2));
        t.commit();
        // A distinct code is then accepted and the index still matches the table.
        QCOMPARE(checkIndex(t.table(), path), QStringList());
    }

    void anExpressionTheTableCannotGiveStopsTheIndex() {
        test::IndexedTable t(itemFields());
        t.commit();
        const QString path = t.indexPath(QStringLiteral("CDX"));
        try {
            createCdx(t.table(), path,
                      {{.name = QStringLiteral("CODIGO"), .expression = QStringLiteral("CODIGO")},
                       {.name = QStringLiteral("RUIM"), .expression = QStringLiteral("SOUNDEX(NOME)")}});
            QFAIL("index created");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("RUIM")) && e.message().contains(QStringLiteral("SOUNDEX(NOME)")),
                     qPrintable(e.message()));
        }
        // A failed creation leaves no file behind.
        QVERIFY(!QFile::exists(path));

        // An index whose tag names a field the table does not have cannot be kept, and the check says why.
        createCdx(t.table(), path, {{.name = QStringLiteral("NOME"), .expression = QStringLiteral("UPPER(NOME)")}});
        test::IndexedTable other({{QStringLiteral("CODIGO"), 'C', 8}});
        other.commit();
        const QString otherPath = other.indexPath(QStringLiteral("CDX"));
        QVERIFY(QFile::copy(path, otherPath));
        // The copied index's tag uses NOME, which the other table does not have, so attach throws.
        QVERIFY_THROWS_EXCEPTION(Error, other.attach({otherPath}));
        const QStringList report = checkIndex(other.table(), otherPath);
        // The check gives exactly one line, naming the expression it cannot evaluate.
        QCOMPARE(report.size(), 1);
        QVERIFY2(report[0].contains(QStringLiteral("UPPER(NOME)")), qPrintable(report[0]));
    }
};

QTEST_GUILESS_MAIN(TestIndexOperations)
#include "tst_dbfindex_ops.moc"
