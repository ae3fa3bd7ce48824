/*
 * Checks loadNfeXml, which reads an NF-e or NFC-e XML file into an NfeFile whose documents expose
 * infNFe and, under nfeProc, infProt through element views that tolerate nulls. The root may be
 * NFe or nfeProc, with the portal namespace, without it, or under a prefix, and Latin-1 declared
 * files are decoded. Refusals throw kq::Error carrying the file path and a reason. These include
 * files whose internal entities expand past a bound.
 */
#include "base/Error.h"
#include "dfe/NfeXmlLoader.h"

#include <QTest>

using namespace kq::dfe;

namespace {
QString text(std::string_view view) { return QString::fromUtf8(view.data(), qsizetype(view.size())); }

// nNF is padded with whitespace and newlines that must be trimmed to "42". natOp is a CDATA
// section whose ampersand must come through as is.
const QByteArray kInf = "<infNFe Id=\"NFe123\" versao=\"4.00\"><ide><nNF>\n  42  \n</nNF><natOp><![CDATA[A & B]]></natOp></ide>"
                        "<det nItem=\"1\"/><det nItem=\"2\"/></infNFe>";
}  // namespace

class TestNfeXmlLoader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roots_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("hasProtocol");
        const QByteArray ns = " xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
        QTest::newRow("NFe with namespace") << "<NFe" + ns + ">" + kInf + "</NFe>" << false;
        QTest::newRow("NFe without namespace") << "<NFe>" + kInf + "</NFe>" << false;
        // Prefixes every tag with n:, then repairs closing tags and the CDATA opener. For example,
        // "</nNF>" first becomes "<n:/nNF>" and then "</n:nNF>".
        QTest::newRow("prefixed namespace")
            << QByteArray("<n:NFe xmlns:n=\"http://www.portalfiscal.inf.br/nfe\">") + QByteArray(kInf).replace("<", "<n:").replace("<n:/", "</n:").replace("<n:![CDATA[", "<![CDATA[") + "</n:NFe>"
            << false;
        QTest::newRow("nfeProc") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc" + ns + "><NFe>" + kInf +
                                        "</NFe><protNFe><infProt><cStat>100</cStat></infProt></protNFe></nfeProc>"
                                 << true;
        // nfeProc without protNFe still loads, but infProt stays null.
        QTest::newRow("nfeProc without protocol") << "<nfeProc><NFe>" + kInf + "</NFe></nfeProc>" << false;
        QTest::newRow("Latin-1 declared") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><NFe>") + kInf + "</NFe>"
                                          << false;
    }
    void roots() {
        QFETCH(QByteArray, xml);
        QFETCH(bool, hasProtocol);
        const NfeFile file = loadNfeXml(xml, "test.xml");
        QCOMPARE(file.documents().size(), size_t(1));
        const NfeDocument& doc = file.documents()[0];
        QCOMPARE(text(doc.infNFe.attribute("Id")), "NFe123");
        QCOMPARE(text(doc.infNFe.child("ide").text("nNF")), "42");
        QCOMPARE(text(doc.infNFe.child("ide").text("natOp")), "A & B");
        QCOMPARE(doc.infNFe.children("det").size(), size_t(2));
        QCOMPARE(text(doc.infNFe.children("det")[1].attribute("nItem")), "2");
        // infProt is non-null only when the root is nfeProc and it carries protNFe.
        QCOMPARE(!doc.infProt.isNull(), hasProtocol);
        if (hasProtocol) QCOMPARE(text(doc.infProt.text("cStat")), "100");
    }

    void nullViewsChain() {
        // A default element is null. child() on it returns null, and text, children and attribute
        // return empty, so lookups chain without checks.
        const NfeElement none;
        QVERIFY(none.child("a").child("b").isNull());
        QVERIFY(none.text("x").empty());
        QVERIFY(none.children("x").empty());
        QVERIFY(none.attribute("Id").empty());
    }

    void latin1TextIsDecoded() {
        // The byte inside natOp is not valid UTF-8 on its own and must be decoded per the declared
        // ISO-8859-1 encoding.
        const NfeFile file = loadNfeXml("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><NFe><infNFe><ide><natOp>VENDA \xC0 VISTA</natOp>"
                                        "</ide></infNFe></NFe>",
                                        "latin.xml");
        QCOMPARE(text(file.documents()[0].infNFe.child("ide").text("natOp")), QString::fromUtf8("VENDA À VISTA"));
    }

    // An internal entity referenced many times would expand to gigabytes: the file is refused, by name,
    // once its entities add more than a small bound to its text. A small entity used a few times is read.
    void entityExpansion_data() {
        QTest::addColumn<int>("entitySize");
        QTest::addColumn<int>("references");
        QTest::addColumn<bool>("refused");
        // Expanded text sizes: 10 × 3 = 30 and 1024 × 40 = 40960 characters must load. 51200 ×
        // 50000 and 1024 × 200000 = 204800000 characters must be refused.
        QTest::newRow("small entity") << 10 << 3 << false;
        QTest::newRow("50 KB entity, 50000 references") << 50 * 1024 << 50000 << true;
        QTest::newRow("1 KB entity, 200000 references") << 1024 << 200000 << true;
        QTest::newRow("entity within the bound") << 1024 << 40 << false;
    }
    void entityExpansion() {
        QFETCH(int, entitySize);
        QFETCH(int, references);
        QFETCH(bool, refused);
        QByteArray refs;
        for (int i = 0; i < references; ++i) refs += "&e;";
        const QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE NFe [<!ENTITY e \"" + QByteArray(entitySize, 'A') +
                               "\">]>\n<NFe><infNFe><ide><natOp>" + refs + "</natOp></ide></infNFe></NFe>\n";
        try {
            const NfeFile file = loadNfeXml(xml, "/data/month/bomb.xml");
            QVERIFY2(!refused, "the expansion was accepted");
            // When the file is accepted, natOp holds every expansion, e.g. 30 characters for the
            // small row.
            QCOMPARE(file.documents()[0].infNFe.child("ide").text("natOp").size(), size_t(entitySize) * size_t(references));
        } catch (const kq::Error& e) {
            QVERIFY2(refused, qPrintable(e.message()));
            // The refusal must name the file and mention entities ("entidades").
            QVERIFY2(e.message().contains("/data/month/bomb.xml") && e.message().contains("entidades"), qPrintable(e.message()));
        }
    }

    void refused_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("why");
        QTest::newRow("empty") << QByteArray() << "não é um arquivo XML de NF-e/NFC-e";
        QTest::newRow("text") << QByteArray("NFe") << "linha 1";
        QTest::newRow("unclosed") << QByteArray("<NFe><infNFe>") << "linha 1";
        // A wrong root is named in the message. An NFe or nfeProc without infNFe names the missing
        // element instead.
        QTest::newRow("other root") << QByteArray("<CTe><infCte/></CTe>") << "<CTe>";
        QTest::newRow("event") << QByteArray("<procEventoNFe><evento/></procEventoNFe>") << "<procEventoNFe>";
        QTest::newRow("no infNFe") << QByteArray("<NFe><Signature/></NFe>") << "<infNFe>";
        QTest::newRow("nfeProc without NFe") << QByteArray("<nfeProc><protNFe/></nfeProc>") << "<infNFe>";
    }
    void refused() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, why);
        try {
            loadNfeXml(xml, "/data/month/x.xml");
            QFAIL("accepted");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains("/data/month/x.xml") && e.message().contains(why), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestNfeXmlLoader)
#include "tst_nfe_xmlloader.moc"
