// The bytes of the index files as their published structures lay them out.
#include "IndexFixture.h"

#include "base/Error.h"
#include "dbf/Bytes.h"
#include "dbf/index/CdxNode.h"
#include "dbf/index/IndexMaintainer.h"
#include "dbf/index/NtxPage.h"

#include <QtTest>

using namespace kq;
using namespace kq::dbf;
using namespace kq::dbf::index;

// Slots build or read raw index bytes and check fields at fixed offsets, so any change in what
// CdxLayout, NtxLayout or the file writers emit shows up here as a byte mismatch.
class TestIndexFormats : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Keys share prefixes with the key before them and lose their trailing blanks; the descriptors pack
    // record number, repeated and trailing counts in as few bytes as the node needs.
    void leafNodeCompression() {
        // Key length 4 with a blank pad byte, so trailing blanks are what the leaf drops from each
        // key.
        const CdxLayout layout{4, ' '};
        const IndexEntries entries = {{"AAAA", 1}, {"AAAB", 2}, {"AB  ", 3}};
        CdxNode leaf = layout.emptyNode();
        leaf.attributes = CdxNode::Root | CdxNode::Leaf;
        for (const IndexEntry& e : entries) leaf.append(e.key, e.recno);
        QByteArray page;
        QVERIFY(layout.encode(leaf, page));
        const auto* p = reinterpret_cast<const uchar*>(page.constData());
        // The attribute word comes first and Root | Leaf reads back as 3; the next word is the
        // entry count, then a link that holds kCdxNone for a lone node.
        QCOMPARE(readLe16(p), quint16(3));
        QCOMPARE(readLe16(p + 2), quint16(3));
        QCOMPARE(readLe32(p + 4), kCdxNone);
        // Worked: AAAA is stored whole (4 bytes); AAAB repeats three bytes of it and stores "B";
        // "AB  " repeats one byte of AAAB and drops two trailing blanks, storing "B". That makes 6
        // key bytes plus one descriptor byte per entry.
        QCOMPARE(readLe16(p + 12), quint16(488 - 3 - 6));  // free space
        QCOMPARE(readLe32(p + 14), 0x3u);                   // record number mask: 2 bits
        QCOMPARE(int(p[18]), 0x7);                          // repeated count: 3 bits
        QCOMPARE(int(p[19]), 0x7);                          // trailing count: 3 bits
        // Bit widths of 2 for the record number, 3 for the repeated count and 3 for the trailing
        // count add up to 8 bits, hence one byte per descriptor.
        QCOMPARE(int(p[20]), 2);
        QCOMPARE(int(p[21]), 3);
        QCOMPARE(int(p[22]), 3);
        QCOMPARE(int(p[23]), 1);
        QCOMPARE(page.mid(24, 3), QByteArray("\x01\x0E\x47"));
        // Key bytes fill from the page end backwards, so the first entry's AAAA sits last and the
        // later entries' single bytes come before it.
        QCOMPARE(page.right(6), QByteArray("BBAAAA"));
        // Decoding rebuilds the full padded keys from the stored bytes, repeated counts and
        // trailing counts.
        QCOMPARE(layout.decode(page).entries(), entries);
    }

    // The size and packing a leaf keeps while entries come and go are those worked out afresh.
    void leafSizeFollowsInsertsAndErasures() {
        // Length 6 with keys below that share prefixes or not, one duplicate ("ABC   " twice) and
        // one all-blank key that keeps no bytes at all.
        const CdxLayout layout{6, ' '};
        CdxNode leaf = layout.emptyNode();
        leaf.attributes = CdxNode::Leaf;
        QVERIFY(layout.fits(leaf));
        const auto checkKeptPacking = [&] {
            CdxNode copy = leaf;
            // forgetPacking drops what the copy remembers and fits is called only to work it out
            // again, so its result is not checked.
            copy.forgetPacking();
            layout.fits(copy);
            // The keyBytes kept step by step by insertIntoLeaf and eraseFromLeaf must equal the
            // recomputed value, and both must encode to identical pages.
            QCOMPARE(leaf.keyBytes, copy.keyBytes);
            QByteArray kept, fresh;
            QVERIFY(layout.encode(leaf, kept));
            QVERIFY(layout.encode(copy, fresh));
            QCOMPARE(kept, fresh);
        };
        const auto order = [](const IndexEntry& a, const IndexEntry& b) { return compareEntries(a, b, false) < 0; };
        const QList<QByteArray> keys = {"ABC   ", "ABD   ", "AB    ", "ZZZZZZ", "ABCDEF", "A     ", "ABC   ", "      "};
        quint32 recno = 0;
        for (const QByteArray& key : keys) {
            const IndexEntry entry{key, ++recno};
            const IndexEntries before = leaf.entries();
            // The position comes from lower_bound over a snapshot of the entries, so the leaf
            // stays ordered by compareEntries.
            layout.insertIntoLeaf(leaf, size_t(std::lower_bound(before.begin(), before.end(), entry, order) - before.begin()), entry);
            checkKeptPacking();
        }
        // Positions refer to the leaf as each erase leaves it: 8 entries, then 7, 6, 5 and 4, so 5
        // is the last entry when it is used.
        for (size_t at : {size_t(3), size_t(0), size_t(5), size_t(2)}) {
            layout.eraseFromLeaf(leaf, at);
            checkKeptPacking();
        }
    }

    // A leaf whose counts point outside its page is an error, never a read past it.
    void damagedLeafIsAnError_data() {
        QTest::addColumn<int>("keyLength");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("descriptorBytes");
        QTest::newRow("more entries than the page holds") << 4 << 0xFFFF << 3;
        QTest::newRow("descriptors of no bytes") << 4 << 3 << 0;
        QTest::newRow("keys longer than the page") << 200 << 3 << 3;
    }

    void damagedLeafIsAnError() {
        QFETCH(int, keyLength);
        QFETCH(int, count);
        QFETCH(int, descriptorBytes);
        QByteArray page(512, '\0');
        auto* p = reinterpret_cast<uchar*>(page.data());
        writeLe16(p, CdxNode::Leaf);
        writeLe16(p + 2, quint16(count));
        // Record mask 0xFF with 8 record bits and no repeated or trailing bits; only the count,
        // the key length and the descriptor size vary per row.
        writeLe32(p + 14, 0xFF);
        p[18] = p[19] = 0;
        p[20] = 8;
        p[23] = uchar(descriptorBytes);
        // The error must come from decode itself, before any key byte outside the 512-byte page is
        // read.
        QVERIFY_THROWS_EXCEPTION(Error, CdxLayout({keyLength, ' '}).decode(page));
    }

    void interiorNodeLayout() {
        const CdxLayout layout{3, ' '};
        CdxNode node = layout.emptyNode();
        node.attributes = CdxNode::Root;
        node.append("ABC", 7);
        node.append("XYZ", 300);
        node.children = {1024, 2048};
        QByteArray page;
        QVERIFY(layout.encode(node, page));
        // Each entry is 11 bytes: the 3 key bytes, then the record number and the child page, four
        // bytes each with the most significant byte first. That entry size is why interiorCapacity
        // is 500 / 11.
        QCOMPARE(page.mid(12, 22), QByteArray("ABC\0\0\0\x07\0\0\x04\0XYZ\0\0\x01\x2C\0\0\x08\0", 22));
        const CdxNode back = layout.decode(page);
        QCOMPARE(back.entries(), node.entries());
        QCOMPARE(back.children, node.children);
        QCOMPARE(layout.interiorCapacity(), 500 / 11);
    }

    void fileHeaderAndTagHeader() {
        // Records B, A and C get record numbers 1, 2 and 3.
        test::IndexedTable t({{QStringLiteral("CODIGO"), 'C', 8}});
        for (const char* code : {"B", "A", "C"}) t.appendPlain({QString::fromLatin1(code)});
        t.commit();
        const QString path = t.indexPath(QStringLiteral("CDX"));
        createCdx(t.table(), path,
                  {{.name = QStringLiteral("codigo"), .expression = QStringLiteral("CODIGO"),
                    .forExpression = QStringLiteral("!DELETED()"), .unique = true, .descending = true}});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.size() % 512, 0);
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
        // The file opens with the tag directory's header, whose keys are tag names of 10 bytes.
        QCOMPARE(readLe16(p + 12), quint16(10));  // tag names
        QCOMPARE(int(p[14]), 0xE0);
        // The directory's only leaf points at the tag's header.
        const quint32 directoryRoot = readLe32(p);
        const CdxNode directory = CdxLayout{10, ' '}.decode(bytes.mid(int(directoryRoot), 512));
        QCOMPARE(directory.size(), size_t(1));
        // The tag name is upper-cased and blank-padded to 10 bytes, and the entry's record number
        // holds the file offset of the tag header.
        QCOMPARE(directory.key(0), QByteArrayView("CODIGO    "));
        const uchar* tag = p + directory.recno(0);
        QCOMPARE(readLe16(tag + 12), quint16(8));
        QCOMPARE(int(tag[14]), 0x20 | 0x40 | 0x08 | 0x01);
        QCOMPARE(readLe16(tag + 502), quint16(1));
        QCOMPARE(readLe16(tag + 510), quint16(7));
        // 7 and 11 are the lengths of "CODIGO" and "!DELETED()" with their zero terminators, and
        // both strings lie in the page after the tag header.
        QCOMPARE(readLe16(tag + 506), quint16(11));
        QCOMPARE(bytes.mid(int(directory.recno(0)) + 512, 18), QByteArray("CODIGO\0!DELETED()\0", 18));
        const CdxNode root = CdxLayout{8, ' '}.decode(bytes.mid(int(readLe32(tag)), 512));
        QCOMPARE(root.attributes, quint16(CdxNode::Root | CdxNode::Leaf));
        // Descending order puts C (record 3) first, then B (record 1) and A (record 2).
        const IndexEntries descending = {{"C       ", 3}, {"B       ", 1}, {"A       ", 2}};
        QCOMPARE(root.entries(), descending);
    }

    // Programs that keep index pages in memory see a write by the counters in the headers.
    void writesCountInTheHeaders() {
        test::IndexedTable t({{QStringLiteral("CODIGO"), 'C', 8}});
        t.appendPlain({QStringLiteral("A")});
        t.commit();
        const QString cdx = t.indexPath(QStringLiteral("CDX"));
        const QString ntx = t.filePath(QStringLiteral("CODIGO.NTX"));
        const TagDefinition tag{.name = QStringLiteral("CODIGO"), .expression = QStringLiteral("CODIGO")};
        createCdx(t.table(), cdx, {tag});
        createNtx(t.table(), ntx, tag);
        // Reads from disk on every call, so each counter read reflects the last commit.
        const auto header = [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.read(1024) : QByteArray();
        };
        // The CDX counter is 32 bits at offset 8 and the NTX counter 16 bits at offset 2, so the
        // NTX expectation is wrapped to quint16.
        const auto cdxCounter = [&] { return readLe32(reinterpret_cast<const uchar*>(header(cdx).constData()) + 8); };
        const auto ntxCounter = [&] { return readLe16(reinterpret_cast<const uchar*>(header(ntx).constData()) + 2); };
        const quint32 cdxBefore = cdxCounter();
        const quint16 ntxBefore = ntxCounter();
        t.attach({cdx, ntx});
        t.commit();
        // A commit with nothing written leaves the counter unchanged.
        QCOMPARE(cdxCounter(), cdxBefore);
        t.append({QStringLiteral("B")});
        t.commit();
        // One appended record raises each file's counter by exactly one.
        QCOMPARE(cdxCounter(), cdxBefore + 1);
        QCOMPARE(ntxCounter(), quint16(ntxBefore + 1));
    }

    void ntxHeaderAndPage() {
        test::IndexedTable t({{QStringLiteral("VALOR"), 'N', 8, 2}});
        // VALOR>0 leaves -1 (record 2) out, so the tree holds 3.5 (record 1) and 12 (record 3).
        for (const char* value : {"3.5", "-1", "12"}) t.appendPlain({Decimal::fromText(QString::fromLatin1(value))});
        t.commit();
        const QString path = t.filePath(QStringLiteral("VALOR.NTX"));
        createNtx(t.table(), path, {.name = QStringLiteral("VALOR"), .expression = QStringLiteral("VALOR"),
                                    .forExpression = QStringLiteral("VALOR>0"), .unique = true});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // One header page plus one page for the single node.
        QCOMPARE(bytes.size(), 2 * 1024);
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
        QCOMPARE(readLe16(p), quint16(0x0007));  // signature with a FOR expression
        QCOMPARE(readLe32(p + 4), 1024u);         // root page
        // 16 bytes per item: a 4-byte child, a 4-byte record number and the 8-byte key.
        QCOMPARE(readLe16(p + 12), quint16(16));  // item: child, record, key
        QCOMPARE(readLe16(p + 14), quint16(8));
        QCOMPARE(readLe16(p + 16), quint16(2));
        const NtxLayout layout{8};
        QCOMPARE(readLe16(p + 18), quint16(layout.maxItems));
        QCOMPARE(readLe16(p + 20), quint16(layout.maxItems / 2));
        QCOMPARE(bytes.mid(22, 6), QByteArray("VALOR\0", 6));
        QCOMPARE(int(p[278]), 1);
        QCOMPARE(bytes.mid(282, 8), QByteArray("VALOR>0\0", 8));
        const uchar* page = p + 1024;
        QCOMPARE(readLe16(page), quint16(2));
        const int first = readLe16(page + 2);
        // A page starts with its count word and then maxItems + 1 two-byte item offsets, so the
        // items begin right after that table.
        QCOMPARE(first, 2 + 2 * (layout.maxItems + 1));
        // The child is 0 because this is a leaf, the record is 1, and the key is the value written
        // at the field's width of 8 with 2 decimals and leading zeros.
        QCOMPARE(readLe32(page + first), 0u);
        QCOMPARE(readLe32(page + first + 4), 1u);
        QCOMPARE(bytes.mid(1024 + first + 8, 8), QByteArray("00003.50"));
        QCOMPARE(bytes.mid(1024 + readLe16(page + 4) + 8, 8), QByteArray("00012.00"));
    }
};

QTEST_GUILESS_MAIN(TestIndexFormats)
#include "tst_dbfindex_format.moc"
