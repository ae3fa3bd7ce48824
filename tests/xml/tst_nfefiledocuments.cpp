// What the reader gives for whole files: every document of a file on its own, numbers never cut to the
// work tables' widths, and the authority's events read instead of refused.
#include "DocumentFixtures.h"
#include "NfeFixture.h"
#include "xml/NfeReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kq::xml;
using kq::test::NfeFixture;

// Reads whole files with NfeReader and checks the per-document results from documents(), next to
// the flat summary, cdsItens, cdsPag and tree.
class TestNfeFileDocuments : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Numbers the written files F1.XML, F2.XML and so on. txtFileGivesEachDocumentApart rebuilds
    // the last name from it to read the same file again.
    int files_ = 0;

    // Returns the path of a new file holding content; a file that cannot be opened ends the
    // program.
    QString write(const QByteArray& content) {
        const QString path = dir_.filePath(QStringLiteral("F%1.XML").arg(++files_));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write fixture");
        file.write(content);
        return path;
    }

private Q_SLOTS:
    // A number longer than its field's width keeps every digit; a text is still cut.
    void numbersKeepTheirDigits_data() {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // The expected values use a comma, as the reader gives numbers. Only the uCom row shows a
        // text being cut, to three characters.
        QTest::newRow("payment of 11 digits") << "vPag" << "98765432109.87" << "VALOR" << "98765432109,87";
        QTest::newRow("payment of 13 digits") << "vPag" << "1234567890123.45" << "VALOR" << "1234567890123,45";
        QTest::newRow("PIS rate") << "pPIS" << "1234567.8901" << "PIS_ALIQ" << "1234567,8901";
        QTest::newRow("ICMS rate") << "pICMS" << "123456789.25" << "pICMS" << "123456789,25";
        QTest::newRow("unit price") << "vUnCom" << "12345678901.1234567891" << "VUNCOM" << "12345678901,1234567891";
        QTest::newRow("unit, a text") << "uCom" << "CAIXA12" << "UNCOM" << "CAI";
    }
    void numbersKeepTheirDigits() {
        QFETCH(QString, element);
        QFETCH(QString, value);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        NfeFixture fixture;
        // Each row changes only the fixture part named by element.
        if (element == u"vPag") fixture.payments = {{QStringLiteral("01"), value}};
        if (element == u"pPIS") fixture.items[0].pis = QStringLiteral("<PISAliq><CST>01</CST><vBC>9.00</vBC><pPIS>%1</pPIS><vPIS>0.15</vPIS></PISAliq>").arg(value);
        // The value replaces the "18.00" in the default ICMS block.
        if (element == u"pICMS") fixture.items[0].icms.replace(QStringLiteral("18.00"), value);
        if (element == u"vUnCom") fixture.items[0].unitPrice = value;
        if (element == u"uCom") fixture.items[0].unit = value;

        NfeReader reader;
        QVERIFY2(reader.pLeituraXML(write(fixture.xml())), qPrintable(reader.lastError()));
        QString got;
        // Finds the item field by name in kItemFields and takes that column from the first item
        // row.
        for (size_t i = 0; i < kq::xml::kItemFields.size(); ++i)
            if (QStringView(kItemFields[i].name) == field) got = reader.cdsItens().at(0).value(i);
        // VALOR is a payment field, so it is read from the first payment row, replacing whatever
        // the loop found.
        if (field == u"VALOR") got = reader.cdsPag().at(0)[PaymentField::VALOR];
        QCOMPARE(got, expected);
    }

    // Each document of a TXT file comes with its own items and payments; the summary is the last one's.
    void txtFileGivesEachDocumentApart() {
        NfeReader reader;
        QVERIFY2(reader.pLeituraXML(write(kq::test::txtFile(kq::test::kTwoTxtDocuments))), qPrintable(reader.lastError()));
        const auto& documents = reader.documents();
        // One entry per document of the file.
        QCOMPARE(documents.size(), size_t(2));
        QStringList seen;
        for (const ReadDocument& d : documents) {
            QCOMPARE(d.items.size(), size_t(1));
            QCOMPARE(d.payments.size(), size_t(1));
            // One line per document: number, product code, payment code and total, e.g. "1001 101
            // 01 9".
            seen << d.summary.vNF + u' ' + d.items[0][ItemField::CODPROD] + u' ' + d.payments[0][PaymentField::COD] +
                        u' ' + d.summary.vTotNF;
        }
        QCOMPARE(seen, (QStringList{"1001 101 01 9", "1002 202 03 9"}));
        // The flat summary keeps only the last document's values.
        QCOMPARE(reader.summary().vNF, "1002");
        // One tree root per document.
        QCOMPARE(reader.tree().size(), size_t(2));
        QVERIFY(reader.cancellations().isEmpty());

        NfeReader verification(ReaderVariant::Verification);
        // The name is rebuilt from files_ without raising it, so this reads the same TXT file
        // again. In the verification variant the documents come without items.
        QVERIFY(verification.pLeituraXML(dir_.filePath(QStringLiteral("F%1.XML").arg(files_))));
        QCOMPARE(verification.documents().size(), size_t(2));
        QVERIFY(verification.documents()[0].items.empty());
    }

    // A cancellation event file is read, adds no document and leaves the summary as it was; only a
    // cancellation the authority registered names the document it cancels. Other events stay unreadable.
    void cancellationEventFileIsRead_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("cancels");
        // Each row gives the event type, the status and whether the key should appear in
        // cancellations().
        QTest::newRow("cancellation registered") << "110111" << "135" << true;
        QTest::newRow("cancellation registered late") << "110111" << "155" << true;
        QTest::newRow("cancellation by substitution") << "110112" << "135" << true;
        QTest::newRow("cancellation refused") << "110111" << "573" << false;
    }
    void cancellationEventFileIsRead() {
        QFETCH(QString, type);
        QFETCH(QString, status);
        QFETCH(bool, cancels);
        // The default fixture's key, the same one summary checks elsewhere expect.
        const QString key = QStringLiteral("35240112345678000195650010000012341123456780");
        NfeReader reader;
        // A document is read first so the test can show that the event file leaves its summary,
        // tree root and item row in place.
        QVERIFY(reader.pLeituraXML(write(NfeFixture{}.xml())));
        QVERIFY2(reader.pLeituraXML(write(kq::test::eventXml(key, type, status))), qPrintable(reader.lastError()));
        // documents() holds only the last file's documents, while tree and cdsItens keep
        // accumulating across files.
        QVERIFY(reader.documents().empty());
        QCOMPARE(reader.cancellations(), cancels ? QStringList{key} : QStringList{});
        QCOMPARE(reader.summary().vNF, "1234");
        QCOMPARE(reader.tree().size(), size_t(1));
        QCOMPARE(reader.cdsItens().size(), size_t(1));

        // The next document file forgets the events of the one before.
        QVERIFY(reader.pLeituraXML(write(NfeFixture{}.xml())));
        QVERIFY(reader.cancellations().isEmpty());
        QCOMPARE(reader.documents().size(), size_t(1));
    }

    // Type 110110 is refused as a file; the error must name both the path and the type, and
    // nothing is added.
    void otherEventIsNoNfe() {
        NfeReader reader;
        const QString path = write(kq::test::eventXml(NfeFixture{}.key, QStringLiteral("110110")));
        QVERIFY(!reader.pLeituraXML(path));
        QVERIFY2(reader.lastError().contains(path) && reader.lastError().contains(u"110110"), qPrintable(reader.lastError()));
        QVERIFY(reader.documents().empty() && reader.cancellations().isEmpty());
    }

    // The message is the fixed text followed by ": " and the path.
    void invalidFileMessageNamesTheFile() {
        QCOMPARE(NfeReader::invalidFileMessage(QStringLiteral("C:\\XML\\A.XML")),
                 QString::fromUtf8("Arquivo NFe Inválido: C:\\XML\\A.XML"));
    }
};

QTEST_GUILESS_MAIN(TestNfeFileDocuments)
#include "tst_nfefiledocuments.moc"
