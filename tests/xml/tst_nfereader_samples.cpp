/*
 * Reads the published NF-e and NFC-e samples, in XML and TXT form, through NfeReader and checks
 * what it derives from them. Each check builds its own reader and calls pLeituraXML first, then
 * inspects summary(), the item and payment rows (cdsItens, cdsPag) and the node tree (tree). The
 * helpers find a child node by its exact text and resolve a sample's path, skipping the test when
 * the sample is absent. The tests check three things: the summary fields of many layouts, single
 * items and tree nodes, and the refusal of non-NF-e documents.
 */
#include "TestPaths.h"
#include "xml/NfeReader.h"

#include <QTest>

using namespace kq::xml;

namespace {

// Linear search over the direct children only, returning the first whose text matches exactly, or
// null when none does; callers compare against node texts such as "Produto002" or "Pag".
const TreeNode* childNode(const TreeNode& node, const QString& text) {
    for (const auto& child : node.children)
        if (child.text == text) return &child;
    return nullptr;
}

// Resolves the sample under the shared fiscal/samples folder; an empty path from sharedFile marks
// the running test skipped rather than failed.
QString sample(const QString& relative) {
    const QString path = kq::test::sharedFile(QStringLiteral("fiscal/samples/") + relative);
    if (path.isEmpty()) QTest::qSkip(qPrintable("sample absent: " + relative), __FILE__, __LINE__);
    return path;
}

}  // namespace

// The published samples of layouts 2.00, 3.10 and 4.00, read as they are (several are odd on purpose).
class TestNfeReaderSamples : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One row per sample: the eight summary strings in the order of the comment, then how many
    // item and payment rows the reader must produce.
    void summary_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");  // vChave vStatus vRecibo vModelo vNF vDtEmis vHrSaiEnt vTotNF
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("payments");
        // Amounts are expected in the reader's text form, with a decimal comma and no trailing
        // zeros, e.g. 282,8 and 540.
        QTest::newRow("NFC-e 3.00 with two pag")
            << "nfce/v3.00/exemploNFCe.xml"
            << QStringList{"13130604501136000136650020000973882010222458", "100", "11/06/2013 08:52:33", "65", "97388",
                           "11/06/2013 08:50:26", "30/12/1899", "282,8"}
            << 2 << 2;
        // Without a protocol, the rows expect status "0" and 30/12/1899 in vRecibo; 30/12/1899
        // also fills vHrSaiEnt wherever the sample has no exit time.
        QTest::newRow("NFC-e 4.00 without protocol")
            << "nfce/v4.00/nfce.xml"
            << QStringList{"41200323285089000185650010000013051817822496", "0", "30/12/1899", "65", "1305",
                           "11/03/2020 15:32:17", "30/12/1899", "30"}
            << 4 << 1;
        QTest::newRow("NFC-e 4.00 status 150")
            << "nfce/v4.00/nfce112_2.xml"
            << QStringList{"41200323285089000185650010000013051817822496", "150", "11/03/2020 15:32:20", "65", "1305",
                           "11/03/2020 15:32:17", "30/12/1899", "30"}
            << 4 << 1;
        // Layout 2.00 keeps date and exit time apart, so vDtEmis is a bare date and vHrSaiEnt
        // carries the time on 30/12/1899.
        QTest::newRow("NF-e 2.00 with exit time")
            << "nfe/v2.00/11101284613439000180550010000004881093997017-nfe.xml"
            << QStringList{"11101284613439000180550010000004881093997017", "100", "02/12/2010 16:59:41", "55", "488",
                           "02/12/2010", "30/12/1899 17:04:25", "540"}
            << 2 << 0;
        // The expected vChave is not the key in the file name, so the summary takes the protocol's
        // key over the one in the Id.
        QTest::newRow("NF-e 2.00 protocol key differs from Id")
            << "nfe/v2.00/43141087235172000122550010008660511960855863.xml"
            << QStringList{"34875283475724635198273562378456192347564544", "100", "01/10/2014 23:43:10", "55", "866051",
                           "01/10/2014", "30/12/1899 23:42:02", "117,87"}
            << 3 << 0;
        QTest::newRow("NF-e 3.10 with detPag")
            << "nfe/v3.10/mod55-nfe_3.xml"
            << QStringList{"35150300822602000124550010009923461099234656", "0", "30/12/1899", "55", "992346",
                           "27/03/2015 09:40:00", "30/12/1899", "689,91"}
            << 5 << 2;
        QTest::newRow("NFC-e 3.10 repeated pag")
            << "nfe/v3.10/NFCeHom2.xml"
            << QStringList{"41170410422724000187650010000005101000010235", "100", "12/04/2017 17:14:28", "65", "510",
                           "12/04/2017 17:14:07", "30/12/1899", "1500"}
            << 1 << 1;
        // Even though the Id lacks the prefix, the expected key is the same 44 digits as the file
        // name.
        QTest::newRow("Id without NFe prefix")
            << "nfe/v4.00/NFe35200159594315000157550010000000012062777161.xml"
            << QStringList{"35200159594315000157550010000000012062777161", "0", "30/12/1899", "55", "1",
                           "01/01/2020 12:00:00", "30/12/1899", "14"}
            << 1 << 1;
        // Here vDtEmis is expected as a bare date, unlike the other 4.00 rows that carry a time of
        // day.
        QTest::newRow("NF-e 4.00 emitted at midnight")
            << "nfe/v4.00/nfe_4.0.xml"
            << QStringList{"32191107670813000825550010059062251133037938", "100", "20/11/2019 18:21:24", "55", "5906225",
                           "20/11/2019", "30/12/1899", "40,79"}
            << 1 << 1;
        // TXT layouts go through the same pLeituraXML call and fill the same summary.
        QTest::newRow("TXT 3.10")
            << "txt/NFe.txt"
            << QStringList{"35151258716523000119550010000000011001800826", "0", "30/12/1899", "55", "1",
                           "17/12/2015 11:39:00", "30/12/1899", "1000"}
            << 1 << 0;
        QTest::newRow("TXT 4.00")
            << "txt/nfe_4.00_local_01.txt"
            << QStringList{"35180825028332000105550010000005021000005010", "0", "30/12/1899", "55", "502",
                           "13/08/2018 17:28:10", "30/12/1899", "116,39"}
            << 4 << 1;
        QTest::newRow("TXT 4.00 of the free emitter")
            << "txt/nota_4.00_sebrae.txt"
            << QStringList{"52180824915365000376550550000001221000001224", "0", "30/12/1899", "55", "122",
                           "10/08/2018 11:27:00", "30/12/1899", "18,08"}
            << 1 << 1;
        QTest::newRow("NF-e 4.00 with tax-reform groups")
            << "nfe/v4.00/nfe_reforma_tributaria.xml"
            << QStringList{"15231207933914000154550010006643501427015088", "100", "06/12/2023 22:57:07", "55", "664350",
                           "01/07/2025 10:00:01", "30/12/1899", "164746,81"}
            << 1 << 1;
    }
    // Any read failure shows lastError as the message; each sample must yield exactly one tree
    // root.
    void summary() {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        QFETCH(int, items);
        QFETCH(int, payments);
        const QString path = sample(file);
        NfeReader reader;
        QVERIFY2(reader.pLeituraXML(path), qPrintable(reader.lastError()));
        const DocumentSummary& s = reader.summary();
        QCOMPARE((QStringList{s.vChave, s.vStatus, s.vRecibo, s.vModelo, s.vNF, s.vDtEmis, s.vHrSaiEnt, s.vTotNF}), expected);
        QCOMPARE(int(reader.cdsItens().size()), items);
        QCOMPARE(int(reader.cdsPag().size()), payments);
        QCOMPARE(reader.tree().size(), size_t(1));
    }

    // The first item is goods taxed by CSOSN with an empty CST; the second is a service, whose VBC
    // stays empty rather than "0".
    void layout200ServiceItem() {
        const QString path = sample("nfe/v2.00/11101284613439000180550010000004881093997017-nfe.xml");
        NfeReader reader;
        QVERIFY(reader.pLeituraXML(path));
        const ItemRow& goods = reader.cdsItens()[0];
        QCOMPARE(goods[ItemField::CSOSN], "500");
        QCOMPARE(goods[ItemField::CST], "");
        QCOMPARE(goods[ItemField::VBC], "0");
        QCOMPARE(goods[ItemField::PIS_CST], "99");
        QCOMPARE(goods[ItemField::PIS_BC], "0");
        QCOMPARE(goods[ItemField::vDesc], "50");
        // The description is kept with its trailing dashes as in the file.
        QCOMPARE(goods[ItemField::XPROD], "PAPEL SUPERLINHO 180 GRS 100 FLS AZUL-------------");
        const ItemRow& service = reader.cdsItens()[1];
        QCOMPARE(service[ItemField::CODPROD], "MAO 0002");
        QCOMPARE(service[ItemField::UNCOM], "H");
        QCOMPARE(service[ItemField::VBC], "");

        // The service item's tax node holds ISSQN and no ICMS, and the total node gains ISSQNtot.
        const TreeNode& root = reader.tree()[0];
        const TreeNode* imposto = childNode(*childNode(root, "Produto002"), "Imposto");
        QVERIFY(childNode(*imposto, "ISSQN"));
        QVERIFY(!childNode(*imposto, "ICMS"));
        QVERIFY(childNode(*childNode(root, "Total"), "ISSQNtot"));
        const TreeNode* dup = childNode(*childNode(root, "Cobr"), "Duplicata001");
        QVERIFY(dup);
        // Tree leaves read as name=value, so the instalment's second child carries its due date in
        // that form.
        QCOMPARE(dup->children[1].text, "dVenc=02/12/2010");
        // A Pag node exists for layout 2.00 even though it has no children, which matches the zero
        // payments in summary_data.
        QVERIFY(!childNode(root, "Pag")->children.size());
    }

    // TXT sample with five items under different ICMS groups.
    void txtItems() {
        const QString path = sample("txt/nfe_4.00_local_v12_icms_variados.txt");
        NfeReader reader;
        QVERIFY2(reader.pLeituraXML(path), qPrintable(reader.lastError()));
        QCOMPARE(reader.cdsItens().size(), size_t(5));
        const ItemRow& first = reader.cdsItens()[0];
        QCOMPARE((QStringList{first[ItemField::CFOP], first[ItemField::UNCOM], first[ItemField::CST], first[ItemField::CSOSN],
                              first[ItemField::VBC], first[ItemField::pICMS], first[ItemField::vICMS]}),
                 (QStringList{"5102", "UN", "00", "0", "100", "18", "18"}));
        // The two PIS records of the third item are merged into one row: base 100, rate and value
        // 2,5.
        const ItemRow& third = reader.cdsItens()[2];  // PIS of CST 99 split over two records
        QCOMPARE((QStringList{third[ItemField::PIS_CST], third[ItemField::PIS_BC], third[ItemField::PIS_ALIQ],
                              third[ItemField::PIS_VALOR]}),
                 (QStringList{"99", "100", "2,5", "2,5"}));
        QCOMPARE(reader.cdsPag()[0][PaymentField::VALOR], "657,8");
    }

    // A TXT file with two documents yields one tree root per document, while the items of both go
    // into the single cdsItens list.
    void txtWithTwoDocuments() {
        const QString path = sample("txt/Multinota.txt");
        NfeReader reader;
        QVERIFY2(reader.pLeituraXML(path), qPrintable(reader.lastError()));
        QCOMPARE(reader.tree().size(), size_t(2));
        QCOMPARE(reader.cdsItens().size(), size_t(2));
    }

    // The Verification variant still fills vNF, but its tree has no product or payment nodes.
    void verificationNumbersNfceByCode() {
        const QString path = sample("nfce/v4.00/nfce111.xml");
        NfeReader reader(ReaderVariant::Verification);
        QVERIFY(reader.pLeituraXML(path));
        QCOMPARE(reader.summary().vNF, "81782249");
        QVERIFY(!childNode(reader.tree()[0], "Produto001"));
        QVERIFY(!childNode(reader.tree()[0], "Pag"));
    }

    // CT-e, MDF-e and event files, each of which must be refused.
    void otherDocumentsAreRefused_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("CT-e") << "cte/v3.00/cte_hom_com_prot.xml";
        QTest::newRow("MDF-e") << "mdfe/v3.00/mdfe1.xml";
        QTest::newRow("event") << "events/nfe/proccce.xml";
    }
    // A refusal returns false, names the file's path in lastError and leaves the tree empty.
    void otherDocumentsAreRefused() {
        QFETCH(QString, file);
        const QString path = sample(file);
        NfeReader reader;
        QVERIFY(!reader.pLeituraXML(path));
        QVERIFY(reader.lastError().contains(path));
        QVERIFY(reader.tree().empty());
    }
};

// Runs the tests without a GUI application; the .moc include is needed because the Q_OBJECT class
// lives in this .cpp.
QTEST_GUILESS_MAIN(TestNfeReaderSamples)
#include "tst_nfereader_samples.moc"
