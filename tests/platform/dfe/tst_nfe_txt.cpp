/*
 * Checks readNfeTxt, which turns the pipe-separated TXT layout of NF-e documents into element
 * trees named like the XML. The tests read those trees through documents(), child(), children(),
 * text() and attribute(). TXT input opens with a NOTAFISCAL record, and each A record starts a new
 * document that the following records fill. Input that is not TXT yields an empty result, while a
 * TXT header with no document throws an error naming the file.
 */
#include "base/Error.h"
#include "dfe/NfeTxtReader.h"

#include <QTest>

using namespace kq::dfe;

namespace {
// Wraps the reader's UTF-8 string_view results in QString so QCOMPARE can compare them with
// literals.
QString text(std::string_view view) { return QString::fromUtf8(view.data(), qsizetype(view.size())); }

// Two layout 3.10 documents with CRLF line ends. The first has two items, taxes, totals,
// transport, two payments and an observation. The second has only A and B records.
const QByteArray k310 =
    "NOTAFISCAL|2|\r\n"
    "A|3.10|NFe35151258716523000119550010000000011001800826|\r\n"
    "B|35|00180082|venda|0|65|1|11|2015-12-17T11:39:00-02:00||1|1|3550308|4|1|6|2|1|1|1|0|3.10.74|||\r\n"
    "C|LOJA & CIA <ME>|LOJA|112006603110||||1|\r\n"
    "C02|58716523000119|\r\n"
    "E|CONSUMIDOR|9|||||\r\n"
    "E03|02456422287|\r\n"
    "H|1|garantia de 90 dias|\r\n"
    "I|A1||CAFE|09012100||5102|kg|2.0000|10.0000000000|20.00||kg|2.0000|10.0000000000|||||1||||\r\n"
    "N|\r\n"
    "N10d|0|102|\r\n"
    "Q|\r\n"
    "Q05|99|0.30|\r\n"
    "Q07|20.00|1.5000|\r\n"
    "H|2||\r\n"
    "I|B2||ACUCAR|17019900||5102|UN|1.0000|5.0000000000|5.00||UN|1.0000|5.0000000000|||||1||||\r\n"
    "N|\r\n"
    "N02|0|00|3|5.00|18.0000|0.90|\r\n"
    "W|\r\n"
    "W02|5.00|0.90|0.00|0.00|0.00|25.00|0.00|0.00|0.00|0.00|0.00|0.30|0.00|0.00|25.00|0.00|\r\n"
    "X|9|\r\n"
    "X26|1|CAIXA||||\r\n"
    "X33|L1|\r\n"
    "X33|L2|\r\n"
    "YA|01|20.00|||||\r\n"
    "YA|03|5.00|||||\r\n"
    "Z||obrigado|\r\n"
    "Z04|PEDIDO|123|\r\n"
    "A|3.10|NFe35151258716523000119550010000000021001800821|\r\n"
    "B|35|00180082|venda|0|65|1|12|2015-12-17T12:00:00-02:00||1|1|3550308|4|1|1|2|1|1|1|0|3.10.74|||\r\n";
}  // namespace

class TestNfeTxt : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layout310() {
        const auto file = readNfeTxt(k310, "two.txt");
        QVERIFY(file);
        // Two A records give two documents. The second document's nNF is checked at the end.
        QCOMPARE(file->documents().size(), size_t(2));
        const NfeElement inf = file->documents()[0].infNFe;
        QCOMPARE(text(inf.attribute("Id")), "NFe35151258716523000119550010000000011001800826");
        QCOMPARE(text(inf.attribute("versao")), "3.10");
        // B fields map to ide children by position. For example, the seventh field of the first B
        // record, 11, becomes nNF.
        QCOMPARE(text(inf.child("ide").text("indPag")), "0");
        QCOMPARE(text(inf.child("ide").text("mod")), "65");
        QCOMPARE(text(inf.child("ide").text("nNF")), "11");
        QVERIFY(inf.child("ide").child("dhSaiEnt").isNull());  // empty fields make no element
        // Reserved XML characters in a TXT field come through unchanged in the element text.
        QCOMPARE(text(inf.child("emit").text("xNome")), "LOJA & CIA <ME>");
        QCOMPARE(text(inf.child("emit").text("CNPJ")), "58716523000119");
        QCOMPARE(text(inf.child("dest").text("CPF")), "02456422287");

        const auto items = inf.children("det");
        QCOMPARE(items.size(), size_t(2));
        QCOMPARE(text(items[0].attribute("nItem")), "1");
        QCOMPARE(text(items[0].text("infAdProd")), "garantia de 90 dias");
        QCOMPARE(text(items[0].child("prod").text("CFOP")), "5102");
        QCOMPARE(text(items[0].child("prod").text("uCom")), "kg");
        // The N10d record yields the ICMS group ICMSSN102 with CSOSN 102.
        QCOMPARE(text(items[0].child("imposto").child("ICMS").firstChild().name()), "ICMSSN102");
        QCOMPARE(text(items[0].child("imposto").child("ICMS").firstChild().text("CSOSN")), "102");
        const NfeElement pis = items[0].child("imposto").child("PIS").firstChild();
        QCOMPARE(text(pis.name()), "PISOutr");  // Q05 and Q07 fill the same group
        QCOMPARE(text(pis.text("CST")), "99");
        QCOMPARE(text(pis.text("vPIS")), "0.30");
        QCOMPARE(text(pis.text("vBC")), "20.00");
        QCOMPARE(text(items[1].child("imposto").child("ICMS").firstChild().text("vICMS")), "0.90");

        QCOMPARE(text(inf.child("total").child("ICMSTot").text("vNF")), "25.00");
        // Each X33 record adds one lacres under vol, here L1 and L2.
        QCOMPARE(inf.child("transp").child("vol").children("lacres").size(), size_t(2));
        const auto payments = inf.children("pag");
        QCOMPARE(payments.size(), size_t(2));  // layout 3.10 repeats "pag"
        QCOMPARE(text(payments[1].text("tPag")), "03");
        // Z04 becomes obsCont, with its first field as the xCampo attribute.
        QCOMPARE(text(inf.child("infAdic").child("obsCont").attribute("xCampo")), "PEDIDO");
        QCOMPARE(text(file->documents()[1].infNFe.child("ide").text("nNF")), "12");
    }

    // Two 4.00 files laid out differently. The second has a different field count in B and puts
    // the payment in YA01 after an empty YA; the first puts it in YA itself. Both must still give
    // CFOP, a seven-character cMunFG, a verProc and tPag under pag/detPag.
    void layout400Dialects_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("cfop");
        QTest::addColumn<QString>("paymentCode");
        QTest::newRow("4.00")
            << QByteArray("NOTAFISCAL|1|\nA|4.00|NFe35180825028332000105550010000005021000005010||\n"
                          "B|35|00000501|VENDA|55|1|502|2018-08-13T17:28:10-03:00||1|1|3550308|1|1|8|1|1|0|3|0|0|3.2.1.1|||\n"
                          "H|1||\nI|11352|SEM GTIN|BOMBOM|18069000|||5401|CX|10.0000|2.5300|25.30|SEM GTIN|CX|10.0000|2.5300|||||1||0||\n"
                          "Y|0.00|\nYA|0|04|25.30||||||\n")
            << "5401" << "04";
        QTest::newRow("4.00 of the free emitter")
            << QByteArray("NOTAFISCAL|1|\nA|4.00|NFe52180824915365000376550550000001221000001224|\n"
                          "B|52|00000122|Devolucao|55|55|122|2018-08-10T11:27:00-03:00||1|1|5221858|1|1|4|2|4|0|9|3|4.01|||\n"
                          "H|1||\nI|71288||PERFUME|33030020||5411|PC|1.0000|18.0800000000|18.08||PC|1.0000|18.0800000000|||||1||||\n"
                          "Y|\nYA||\nYA01||90|18.08|\n")
            << "5411" << "90";
    }
    void layout400Dialects() {
        QFETCH(QByteArray, content);
        QFETCH(QString, cfop);
        QFETCH(QString, paymentCode);
        const auto file = readNfeTxt(content, "x.txt");
        QVERIFY(file);
        const NfeElement inf = file->documents()[0].infNFe;
        QCOMPARE(text(inf.child("det").child("prod").text("CFOP")), cfop);
        QCOMPARE(text(inf.child("ide").text("cMunFG")).size(), 7);
        QCOMPARE(text(inf.child("ide").text("verProc")).isEmpty(), false);
        QCOMPARE(text(inf.child("pag").child("detPag").text("tPag")), paymentCode);
    }

    void latin1TextIsDecoded() {
        // The emitter name's bytes are not valid UTF-8, and the test expects them decoded as
        // Latin-1 into the expected string.
        const auto file = readNfeTxt("NOTAFISCAL|1|\nA|4.00|NFe1||\nC|PADARIA S\xC3O JO\xC3O|||||||\n", "latin.txt");
        QVERIFY(file);
        QCOMPARE(text(file->documents()[0].infNFe.child("emit").text("xNome")), QString::fromUtf8("PADARIA SÃO JOÃO"));
    }

    // Input that does not open with a NOTAFISCAL record yields an empty result, not an error, even
    // when that record appears on a later line.
    void otherTextIsNotTxtLayout_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("XML") << QByteArray("<?xml version=\"1.0\"?><NFe/>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("record later in the text") << QByteArray("hello\nNOTAFISCAL|1|\n");
    }
    void otherTextIsNotTxtLayout() {
        QFETCH(QByteArray, content);
        QVERIFY(!readNfeTxt(content, "x"));
    }

    void txtWithoutDocumentIsRefused() {
        try {
            // A TXT header with no A record has no document, so the reader must throw, and the
            // message must carry the file path.
            readNfeTxt("NOTAFISCAL|1|\nB|35|1|\n", "/in/empty.txt");
            QFAIL("accepted");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains("/in/empty.txt"), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestNfeTxt)
#include "tst_nfe_txt.moc"
