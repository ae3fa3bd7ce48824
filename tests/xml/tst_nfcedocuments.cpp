// The import into the NFC-e database as the demo creates it: amounts stored whole or refused, each document
// of a file its own header, and cancellation events of the folder marking their documents.
#include "DocumentFixtures.h"
#include "FbTestDatabase.h"
#include "NfeFixture.h"
#include "RowsText.h"
#include "TestFiles.h"

#include "base/Error.h"
#include "demo/DemoFirebird.h"
#include "firebird/FbConnection.h"
#include "xml/NfceDocumentWriter.h"
#include "xml/NfeReader.h"
#include "xml/XmlImportRun.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kq::xml;
using kq::sql::Params;
using kq::test::NfeFixture;
using kq::test::writeFile;

// Every test shares one database, made once in initTestCase and kept open in db_. Rows written by
// one test stay there for the next. So tests compare counts taken before and after, or find rows
// by the CODIGO the writer returned, and never assume an empty table.
class TestNfceDocuments : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Opened by initTestCase; rows, count and import all dereference it, so none of them may run
    // before that slot.
    std::unique_ptr<kq::firebird::FbConnection> db_;
    // Gives each imported fixture a new name, NFCE1.XML, NFCE2.XML and so on. A later import
    // therefore never overwrites the file behind an earlier header.
    int files_ = 0;

    // Turns each result row into one string with its columns joined by a space, e.g. "1001 9.00
    // 0". The expected lists in the tests are written in that form.
    QStringList rows(const QString& sql, const Params& params = {}) { return kq::test::rowTexts(*db_->query(sql, params), u' '); }
    // Reads the first row's text of SELECT COUNT(*) as a number; if no row comes back, value(0)
    // gives an empty string and toLongLong gives 0.
    qint64 count(const QString& table) { return rows(QStringLiteral("SELECT COUNT(*) FROM ") + table).value(0).toLongLong(); }

    // Reads the fixture and writes it; answers the header's CODIGO.
    std::int64_t import(const NfeFixture& fixture) {
        // The counter is raised before use, so the first import writes NFCE1.XML.
        const QString path = dir_.filePath(QStringLiteral("NFCE%1.XML").arg(++files_));
        // qFatal ends the whole test program rather than one test, because without the fixture
        // file the caller has nothing to check.
        if (!writeFile(path, fixture.xml())) qFatal("the document cannot be written");
        NfeReader reader;
        if (!reader.pLeituraXML(path)) qFatal("%s", qPrintable(reader.lastError()));
        // The folder text and the empty third argument match those passed in
        // amountBeyondItsColumnRefusesTheDocument and to importXmlFolder elsewhere in this class.
        NfceDocumentWriter writer(*db_, QStringLiteral("C:\\NFCE\\"), {});
        return writer.pGravaBd(path, reader.summary(), reader.cdsItens(), reader.cdsPag());
    }

    // Binds the name C, the :C placeholder used by every query here, to the CODIGO of one header.
    Params key(std::int64_t codigo) {
        Params p;
        p.set(QStringLiteral("C"), kq::sql::Value(codigo));
        return p;
    }

private Q_SLOTS:
    void initTestCase() {
        // Called before the database file is created and opened.
        kq::test::usePrivateFirebirdLock();
        const QString file = dir_.filePath(QStringLiteral("NFCE.FDB"));
        // The database file lives inside dir_, so it is removed together with the temporary
        // folder.
        kq::demo::writeNfceDatabase(file);
        db_ = std::make_unique<kq::firebird::FbConnection>(kq::firebird::parseTarget(file));
        db_->open();
    }

    // Amounts longer than the work tables' widths reach the database with every digit.
    void amountsAreStoredWhole() {
        NfeFixture fixture;
        // The two payments have 11 and 13 integer digits. ORDER BY CODIGO in the query also checks
        // that they are stored in file order.
        fixture.payments = {{QStringLiteral("01"), QStringLiteral("98765432109.87")},
                            {QStringLiteral("03"), QStringLiteral("1234567890123.45")}};
        // The PIS rate has seven integer and four decimal digits, a width the item table must keep
        // whole.
        fixture.items[0].pis = QStringLiteral(
            "<PISAliq><CST>01</CST><vBC>9.00</vBC><pPIS>1234567.8901</pPIS><vPIS>0.15</vPIS></PISAliq>");
        const std::int64_t codigo = import(fixture);
        QCOMPARE(rows(QStringLiteral("SELECT VLR_FORMA FROM NFCE_PGTO WHERE COD_CAPA_NF = :C ORDER BY CODIGO"), key(codigo)),
                 (QStringList{"98765432109.87", "1234567890123.45"}));
        QCOMPARE(rows(QStringLiteral("SELECT ALIQPIS FROM NFCE_ITENS WHERE COD_CAPA_NF = :C"), key(codigo)),
                 QStringList{"1234567.8901"});
    }

    // A value the column cannot hold refuses the whole document with a message naming the column.
    void amountBeyondItsColumnRefusesTheDocument_data() {
        // Each row swaps one element text of the default fixture for an oversized one. The message
        // must contain both the file path and the third column.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("column");  // or the field, for a value no arithmetic holds
        QTest::newRow("payment") << "<vPag>9.00</vPag>" << "<vPag>12345678901234.56</vPag>" << "NFCE_PGTO.VLR_FORMA";
        QTest::newRow("PIS rate") << "<pPIS>1.65</pPIS>" << "<pPIS>123456789012.5</pPIS>" << "NFCE_ITENS.ALIQPIS";
        QTest::newRow("total") << "<vNF>8.50</vNF>" << "<vNF>99999999999999</vNF>" << "NFCE_CAPA.TOTAL";
        // Twenty-one integer digits: the expected message names the value itself rather than a
        // column.
        QTest::newRow("beyond any arithmetic") << "<vPag>9.00</vPag>" << "<vPag>123456789012345678901</vPag>"
                                               << "VALOR \"123456789012345678901\" tem dígitos demais";
    }
    void amountBeyondItsColumnRefusesTheDocument() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, column);
        // Counts are taken first because earlier tests have already left rows in these tables.
        const qint64 headers = count(QStringLiteral("NFCE_CAPA"));
        const qint64 items = count(QStringLiteral("NFCE_ITENS"));
        const qint64 payments = count(QStringLiteral("NFCE_PGTO"));
        const QString path = dir_.filePath(QStringLiteral("TOO_BIG.XML"));
        // QByteArray::replace changes every occurrence of the element text, and the default
        // fixture must contain it for the row to test anything.
        QVERIFY(writeFile(path, NfeFixture{}.xml().replace(from.toUtf8(), to.toUtf8())));
        NfeReader reader;
        QVERIFY2(reader.pLeituraXML(path), qPrintable(reader.lastError()));
        NfceDocumentWriter writer(*db_, QStringLiteral("C:\\NFCE\\"), {});
        try {
            // Must throw kq::Error; returning normally reaches QFAIL.
            writer.pGravaBd(path, reader.summary(), reader.cdsItens(), reader.cdsPag());
            QFAIL("a value too large for its column was written");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(path) && e.message().contains(column), qPrintable(e.message()));
        }
        // Unchanged counts in all three tables show that no part of the refused document was kept.
        QCOMPARE(count(QStringLiteral("NFCE_CAPA")), headers);
        QCOMPARE(count(QStringLiteral("NFCE_ITENS")), items);
        QCOMPARE(count(QStringLiteral("NFCE_PGTO")), payments);
        // The writer must also have ended its transaction after the failure.
        QVERIFY(!db_->inTransaction());
    }

    // Each document of a TXT file is a header with its own items and payments.
    void txtFileWithTwoDocumentsGivesTwoHeaders() {
        // A folder of its own, so importXmlFolder sees only this one file.
        QTemporaryDir folder;
        // The file is named .XML although its content comes from txtFile; the import has to
        // recognise it by content.
        QVERIFY(writeFile(folder.filePath(QStringLiteral("NOTAS.XML")), kq::test::txtFile(kq::test::kTwoTxtDocuments)));
        NfeReader reader;
        QList<std::int64_t> written;
        ImportRunHooks hooks;
        // Collects the CODIGO of each header in the order the headers are written.
        hooks.written = [&](const QString&, std::int64_t codigo) { written << codigo; };
        // The return value, 2, is the number of headers written, which must match the hook's
        // count.
        QCOMPARE(importXmlFolder(*db_, reader, folder.path(), QStringLiteral("C:\\NFCE\\"), hooks), 2);
        QCOMPARE(written.size(), 2);
        QStringList documents;
        for (const std::int64_t codigo : written) {
            const Params p = key(codigo);
            // Each document adds its header row, then its item rows, then its payment rows, so the
            // expected list takes three entries per document.
            documents << rows(QStringLiteral("SELECT NUMERO_NF, TOTAL, TP_PGTO FROM NFCE_CAPA WHERE CODIGO = :C"), p) +
                             rows(QStringLiteral("SELECT TRIM(COD_PROD) FROM NFCE_ITENS WHERE COD_CAPA_NF = :C"), p) +
                             rows(QStringLiteral("SELECT COD_FORMA, VLR_FORMA FROM NFCE_PGTO WHERE COD_CAPA_NF = :C"), p);
        }
        // The payment codes the reader gives as "01" and "03" are stored in COD_FORMA as 1 and 3.
        QCOMPARE(documents, (QStringList{"1001 9.00 0", "101", "1 9.00", "1002 9.00 1", "202", "3 9.00"}));
    }

    // A registered cancellation in the folder marks its document "CANCELADA", whether the event file comes
    // before or after the document; the event file shows no message and is no header.
    void cancellationEventMarksItsDocument_data() {
        // The event file names "0-CANC.XML" and "Z-CANC.XML" sort before and after A.XML and B.XML
        // respectively.
        QTest::addColumn<QString>("eventFile");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("event after the document") << "Z-CANC.XML" << "135" << "CANCELADA";
        QTest::newRow("event before the document") << "0-CANC.XML" << "135" << "CANCELADA";
        QTest::newRow("event registered late") << "Z-CANC.XML" << "155" << "CANCELADA";
        QTest::newRow("event refused") << "Z-CANC.XML" << "573" << "AUTORIZADA";
    }
    void cancellationEventMarksItsDocument() {
        QFETCH(QString, eventFile);
        QFETCH(QString, status);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        NfeFixture cancelled;
        cancelled.number = QStringLiteral("4321");
        // Only this fixture gets the key the event names; the other one keeps the default key and
        // must stay untouched.
        cancelled.key = QStringLiteral("35240112345678000195650010000043211123456780");
        NfeFixture other;
        other.number = QStringLiteral("4322");
        QVERIFY(writeFile(folder.filePath(QStringLiteral("A.XML")), cancelled.xml()));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("B.XML")), other.xml()));
        QVERIFY(writeFile(folder.filePath(eventFile), kq::test::eventXml(cancelled.key, QStringLiteral("110111"), status)));
        NfeReader reader;
        QStringList messages;
        QList<std::int64_t> written;
        ImportRunHooks hooks;
        hooks.message = [&](const QString& text) { messages << text; };
        hooks.written = [&](const QString&, std::int64_t codigo) { written << codigo; };
        // Still 2: the event file writes no header of its own.
        QCOMPARE(importXmlFolder(*db_, reader, folder.path(), QStringLiteral("C:\\NFCE\\"), hooks), 2);
        QCOMPARE(messages, QStringList{});
        QStringList statuses;
        for (const std::int64_t codigo : written)
            statuses << rows(QStringLiteral("SELECT NUMERO_NF, STATUS_NF, PROT_NF FROM NFCE_CAPA WHERE CODIGO = :C"), key(codigo));
        // Both fixtures carry the default protocol, so PROT_NF is the same for both and only
        // STATUS_NF can differ. In the refused row the cancelled document stays AUTORIZADA.
        QCOMPARE(statuses, (QStringList{"4321 " + expected + " 135240000012345", "4322 AUTORIZADA 135240000012345"}));
    }

    // Headers written by an earlier run are the point-of-sale system's now: a later run's event leaves them.
    void cancellationLeavesEarlierRunsAlone() {
        // Written by import, outside any importXmlFolder run, so it counts as an earlier run's
        // header.
        const std::int64_t earlier = import(NfeFixture{});
        QTemporaryDir folder;
        // The event names the default fixture's key, which is the key of the header just written,
        // and uses eventXml's default type and status.
        QVERIFY(writeFile(folder.filePath(QStringLiteral("CANC.XML")), kq::test::eventXml(NfeFixture{}.key)));
        NfeReader reader;
        // 0, because the folder holds only the event file.
        QCOMPARE(importXmlFolder(*db_, reader, folder.path(), QStringLiteral("C:\\NFCE\\"), {}), 0);
        QCOMPARE(rows(QStringLiteral("SELECT STATUS_NF FROM NFCE_CAPA WHERE CODIGO = :C"), key(earlier)), QStringList{"AUTORIZADA"});
    }

    // One file that is not XML and one bare <evento/>; each must produce its own message, in this
    // order.
    void invalidFileMessageNamesTheFile() {
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath(QStringLiteral("RUIM.XML")), "not an NF-e"));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("TAMBEM RUIM.XML")), "<evento/>"));
        NfeReader reader;
        QStringList messages;
        ImportRunHooks hooks;
        hooks.message = [&](const QString& text) { messages << text; };
        // The returned count is ignored; only the messages are checked.
        importXmlFolder(*db_, reader, folder.path(), QStringLiteral("C:\\NFCE\\"), hooks);
        // The expected path joins the folder and the file name with a backslash, so the import
        // must report paths built that way.
        QCOMPARE(messages, (QStringList{NfeReader::invalidFileMessage(folder.path() + QStringLiteral("\\RUIM.XML")),
                                        NfeReader::invalidFileMessage(folder.path() + QStringLiteral("\\TAMBEM RUIM.XML"))}));
    }
};

QTEST_GUILESS_MAIN(TestNfceDocuments)
#include "tst_nfcedocuments.moc"
