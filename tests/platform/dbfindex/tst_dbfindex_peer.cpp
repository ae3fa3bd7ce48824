// Another program reads the index files this engine writes: the Perl XBase reader (Debian's libdbd-xbase-perl)
// walks each tag and must find the records in the order of the table's keys, after the files were built and
// after the engine's own writes split, changed and emptied their nodes. Skipped where the reader is missing.
#include "IndexFixture.h"

#include "base/Decimal.h"
#include "dbf/index/IndexMaintainer.h"
#include "dbf/index/IndexOracle.h"

#include <QProcess>
#include <QtTest>

using namespace kq;
using namespace kq::dbf::index;

namespace {

// Prints "recno<TAB>key" for each entry of a tag (a CDX tag, or the only one of an NTX file); keys that are not
// text in hexadecimal, as their bytes may hold line ends.
const char* const kDumpScript = R"(
use strict; use XBase::Index;
my ($file, $tag, $type) = @ARGV;
my %options = (type => $type);
$options{tag} = $tag if $tag ne '';
my $index = XBase::Index->new($file, %options) or die XBase::Index->errstr;
$index->prepare_select;
while (my @entry = $index->fetch) {
    my $key = $type eq 'char' ? $entry[0] : unpack('H*', $entry[0]);
    print "$entry[1]\t$key\n";
}
)";

// Checks that an outside reader, the Perl XBase::Index module, walks the engine's CDX and NTX tags
// in the order the engine's own oracle computes. A two-field table gets 3000 records before any
// index exists, a CDX with both tags and one NTX per field are built, and the attached indexes
// then carry 3000 more appends and two rounds of key changes. Each tag is dumped by the Perl
// script through peerEntries and compared entry by entry with expectedEntries. Record numbers are
// compared for every entry, keys only for character tags. readerPresent lets the test skip when
// perl or the module is absent.
bool readerPresent() { return QProcess::execute(QStringLiteral("perl"), {QStringLiteral("-MXBase::Index"), QStringLiteral("-e1")}) == 0; }

struct PeerEntry {
    quint32 recno;
    QString key;
};

// Passes an empty tag for an NTX file, so the script sets no tag option. A timeout of two minutes
// or a non-zero exit prints the reader's error and returns no entries, which fails the size
// comparison unless the expected tag is empty too.
QList<PeerEntry> peerEntries(const QString& file, const QString& tag, const QString& type) {
    QProcess perl;
    perl.start(QStringLiteral("perl"), {QStringLiteral("-e"), QString::fromLatin1(kDumpScript), file, tag, type});
    if (!perl.waitForFinished(120000) || perl.exitCode() != 0) {
        qWarning("%s", perl.readAllStandardError().constData());
        return {};
    }
    QList<PeerEntry> entries;
    for (const QByteArray& line : perl.readAllStandardOutput().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        // Requiring the tab past position 0 also drops the empty piece after the final newline;
        // the key is trimmed because character keys carry the field's trailing blanks.
        if (tab > 0) entries.append({line.left(tab).toUInt(), QString::fromLatin1(line.mid(tab + 1)).trimmed()});
    }
    return entries;
}

// The code for i = 1 is "P007919" (7919 padded to six digits) and the value is "-269.01": 31 % 997
// - 300 gives -269, and 1 % 100 gives the two-digit fraction "01".
QList<sql::Value> row(int i) {
    return {QStringLiteral("P%1").arg(i * 7919 % 100003, 6, 10, QLatin1Char('0')),
            Decimal::fromText(QStringLiteral("%1.%2").arg(i * 31 % 997 - 300).arg(i % 100, 2, 10, QLatin1Char('0')))};
}

}  // namespace

class TestIndexPeerReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void peerReadsWhatWeWrite() {
        if (!readerPresent()) QSKIP("the Perl XBase reader (libdbd-xbase-perl) is not installed");
        test::IndexedTable t({{QStringLiteral("CODIGO"), 'C', 10}, {QStringLiteral("VALOR"), 'N', 10, 2}});
        // These records exist before any index file, so the tags below must be built from the
        // table as it stands.
        for (int i = 1; i <= 3000; ++i) t.appendPlain(row(i));
        t.commit();
        const TagDefinition code{.name = QStringLiteral("CODIGO"), .expression = QStringLiteral("CODIGO")};
        const TagDefinition value{.name = QStringLiteral("VALOR"), .expression = QStringLiteral("VALOR")};
        const QString cdx = t.indexPath(QStringLiteral("CDX"));
        createCdx(t.table(), cdx, {code, value});
        createNtx(t.table(), t.filePath(QStringLiteral("ITENSCOD.NTX")), code);
        createNtx(t.table(), t.filePath(QStringLiteral("ITENSVAL.NTX")), value);
        // From here on every append, update and commit also writes the three index files.
        t.attach({cdx, t.filePath(QStringLiteral("ITENSCOD.NTX")), t.filePath(QStringLiteral("ITENSVAL.NTX"))});
        // Commits at 3500, 4000 and so on up to 6000, six in all, so the appends reach the files
        // in batches.
        for (int i = 3001; i <= 6000; ++i) {
            t.append(row(i));
            if (i % 500 == 0) t.commit();
        }
        // Records 1, 4, 7 and so on, 2000 in all, get a code starting with Q, which moves their
        // keys away from the P codes.
        for (quint32 recno = 1; recno <= 6000; recno += 3) t.update(recno, QStringLiteral("CODIGO"), QStringLiteral("Q%1").arg(recno));
        // Records 2, 7, 12 and so on, 1200 in all, share the value 7, so that tag holds long runs
        // of equal keys.
        for (quint32 recno = 2; recno <= 6000; recno += 5) t.update(recno, QStringLiteral("VALOR"), Decimal::fromInt(7));
        t.commit();

        struct Case {
            QString file, tag, type;
            TagDefinition definition;
            IndexFormat format;
        };
        const QList<Case> cases = {
            {cdx, QStringLiteral("CODIGO"), QStringLiteral("char"), code, IndexFormat::Cdx},
            {cdx, QStringLiteral("VALOR"), QStringLiteral("num"), value, IndexFormat::Cdx},
            {t.filePath(QStringLiteral("ITENSCOD.NTX")), QString(), QStringLiteral("char"), code, IndexFormat::Ntx},
            {t.filePath(QStringLiteral("ITENSVAL.NTX")), QString(), QStringLiteral("num"), value, IndexFormat::Ntx},
        };
        for (const Case& c : cases) {
            const IndexEntries expected = expectedEntries(t.table(), TagKeys(c.definition, t.table().structure(), c.format));
            const QList<PeerEntry> read = peerEntries(c.file, c.tag, c.type);
            QCOMPARE(read.size(), qsizetype(expected.size()));
            for (qsizetype i = 0; i < read.size(); ++i) {
                const IndexEntry& ours = expected[size_t(i)];
                QVERIFY2(read[i].recno == ours.recno, qPrintable(QStringLiteral("%1 %2: entry %3 is record %4, not %5")
                                                                     .arg(c.file, c.tag).arg(i).arg(read[i].recno).arg(ours.recno)));
                // Numeric keys come back in hexadecimal from the script, so for them only the
                // record order is checked.
                if (c.type == QLatin1String("char")) QCOMPARE(read[i].key, QString::fromLatin1(ours.key).trimmed());
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestIndexPeerReader)
#include "tst_dbfindex_peer.moc"
