/*
 * Tests the SOAP layer without a network. soapEnvelope must wrap each kind's status request the
 * way its service declares, with a header only for MDF-e and the request embedded as markup.
 * soapAnswer must pull the named answer element out of any wrapper, and must throw distinct
 * messages for SOAP 1.1 and 1.2 faults, other answers, non-SOAP XML and non-XML. A recorded answer
 * goes through soapAnswer, parseStatusAnswer and statusLines as a live one would, and the
 * gzip/base64 helpers must round-trip and reject bad input. wrap supplies the SOAP 1.2 envelope
 * that the fake responses use.
 */
#include "TestPaths.h"
#include "base/Error.h"
#include "dfe/SoapEnvelope.h"
#include "dfe/StatusService.h"
#include "dfe/WsService.h"
#include "dfe/WsXml.h"

#include <QFile>
#include <QtTest>

using namespace kq::dfe;

namespace {
// The body is pasted in verbatim, so callers must pass a complete well-formed fragment; the
// envelope uses the soap prefix, unlike the soap12 prefix the client emits.
QByteArray wrap(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
           "<soap:Body>" + body + "</soap:Body></soap:Envelope>";
}
}  // namespace

class TestWsSoap : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The envelopes the WSDLs declare: NF-e and CT-e 4.00 without header, MDF-e 3.00 with mdfeCabecMsg.
    void envelopes_data() {
        // An empty expectedHeader means the envelope must contain no Header element at all.
        QTest::addColumn<DocKind>("doc");
        QTest::addColumn<QByteArray>("expectedHeader");
        QTest::addColumn<QByteArray>("dataOpen");
        QTest::newRow("NF-e") << DocKind::NFe << QByteArray()
                              << QByteArray("<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\"><consStatServ");
        QTest::newRow("CT-e") << DocKind::CTe << QByteArray()
                              << QByteArray("<cteDadosMsg xmlns=\"http://www.portalfiscal.inf.br/cte/wsdl/CTeStatusServicoV4\"><consStatServCTe");
        // The header's cUF 41 and versaoDados 3.00 must come from the state code and
        // service.dataVersion passed in the SoapMessage.
        QTest::newRow("MDF-e") << DocKind::MDFe
                               << QByteArray("<soap12:Header><mdfeCabecMsg xmlns=\"http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeStatusServico\">"
                                             "<cUF>41</cUF><versaoDados>3.00</versaoDados></mdfeCabecMsg></soap12:Header>")
                               << QByteArray("<mdfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeStatusServico\"><consStatServMDFe");
    }
    void envelopes() {
        QFETCH(DocKind, doc);
        QFETCH(QByteArray, expectedHeader);
        QFETCH(QByteArray, dataOpen);
        const WsService service = services::status(doc);
        // Takes the namespace out of dataOpen: indexOf finds xmlns=", the +7 skips those seven
        // characters, and splitting on the quote keeps the URI alone.
        const QString ns = QString::fromLatin1(dataOpen.mid(dataOpen.indexOf("xmlns=\"") + 7).split('"').first());
        // The message is passed with its own XML declaration so the test can check that the
        // envelope drops it and keeps only its own.
        SoapMessage m{ns, service.dataElement,
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + statusRequest(doc, Environment::Homologation, 41),
                      service.headerElement, 41, service.dataVersion};
        const QByteArray envelope = soapEnvelope(m);
        QVERIFY(envelope.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope "));
        QCOMPARE(envelope.count("<?xml"), 1);
        // Ties the presence of any "Header" text to the table row, so NF-e and CT-e envelopes fail
        // if an empty header is emitted.
        QCOMPARE(envelope.contains("Header"), !expectedHeader.isEmpty());
        if (!expectedHeader.isEmpty()) QVERIFY(envelope.contains(expectedHeader));
        // The data element must open directly inside soap12:Body, followed by the request's root
        // element.
        QVERIFY2(envelope.contains(QByteArray(QByteArray("<soap12:Body>") + dataOpen)), envelope.constData());
        // The envelope is XML and the message goes in as an element, not as text.
        const xml::DocPtr parsed = xml::parse(envelope, QStringLiteral("envelope"));
        // Finding xServ as an element proves the request was inserted as markup; an escaped copy
        // would parse as text and hold no xServ.
        QVERIFY(xml::findElement(xmlDocGetRootElement(parsed.get()), "xServ"));
    }

    // The answer is found wherever an authority wraps it.
    void answerFound_data() {
        QTest::addColumn<QByteArray>("response");
        // Every row hides this same answer with cStat 107 under a different wrapper.
        const QByteArray answer = "<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><cStat>107</cStat></retConsStatServ>";
        QTest::newRow("nfeResultMsg") << wrap("<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">" + answer + "</nfeResultMsg>");
        QTest::newRow("method result") << wrap("<nfeStatusServicoNFResult xmlns=\"urn:x\">" + answer + "</nfeStatusServicoNFResult>");
        QTest::newRow("deeper") << wrap("<a><b><c>" + answer + "</c></b></a>");
        // The namespace is declared on an ancestor under a prefix, so extraction must carry that
        // declaration onto the extracted root for the namespace check below to pass.
        QTest::newRow("prefixed") << wrap("<r xmlns:n=\"http://www.portalfiscal.inf.br/nfe\"><n:retConsStatServ versao=\"4.00\"><n:cStat>107</n:cStat></n:retConsStatServ></r>");
    }
    void answerFound() {
        QFETCH(QByteArray, response);
        const QByteArray answer = soapAnswer(response, {QStringLiteral("retConsStatServ")});
        const xml::DocPtr doc = xml::parse(answer, QStringLiteral("answer"));
        xmlNode* root = xmlDocGetRootElement(doc.get());
        // The extracted root must keep its namespace whatever prefix or ancestor declared it.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(root->ns->href)), QByteArray("http://www.portalfiscal.inf.br/nfe"));
        QCOMPARE(xml::childText(root, "cStat"), QStringLiteral("107"));
    }

    void answerMissing_data() {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("expected");
        // SOAP 1.2 fault: the reason comes from soap:Reason/soap:Text. The 1.1 row reads
        // faultstring instead, and both must produce the same "falha SOAP: " message.
        QTest::newRow("fault 1.2") << wrap("<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code><soap:Reason>"
                                           "<soap:Text xml:lang=\"pt\">Certificado revogado</soap:Text></soap:Reason></soap:Fault>")
                                   << "falha SOAP: Certificado revogado";
        QTest::newRow("fault 1.1") << QByteArray("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
                                                 "<faultcode>s:Client</faultcode><faultstring>Erro</faultstring></s:Fault></s:Body></s:Envelope>")
                                   << "falha SOAP: Erro";
        // A well-formed envelope whose body holds a different answer must name the expected
        // element it lacked.
        QTest::newRow("other answer") << wrap("<retEnvEvento/>") << "não contém retConsStatServ";
        // The last two rows separate XML that is not an envelope from text that is not XML at all,
        // each with its own message.
        QTest::newRow("html page") << QByteArray("<html><body>503</body></html>") << "não é um envelope SOAP";
        QTest::newRow("not xml") << QByteArray("Service Unavailable") << "não é um XML bem formado";
    }
    void answerMissing() {
        QFETCH(QByteArray, response);
        QFETCH(QString, expected);
        try {
            soapAnswer(response, {QStringLiteral("retConsStatServ")});
            QFAIL("answer found");
        } catch (const kq::Error& e) {
            // Checked with contains, so the message may carry context around the expected phrase.
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        }
    }

    // A published status answer read through the same path as a live one.
    void publishedStatusAnswer() {
        // Recorded answer file; the test skips when the samples are absent.
        const QString path = kq::test::sharedFile(QStringLiteral("fiscal/samples/status/retornoSefaz_success_statusservico.xml"));
        if (path.isEmpty()) QSKIP("the samples are not beside the project");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray raw = file.readAll();
        raw = raw.mid(raw.indexOf("<?xml"));  // the sample keeps the HTTP headers
        // The accepted answer names come from the service definition, as a live call would use
        // them.
        const StatusResult result = parseStatusAnswer(soapAnswer(raw, services::status(DocKind::NFe).answerNames));
        QCOMPARE(result.cStat, QStringLiteral("107"));
        QVERIFY(!result.verAplic.isEmpty());
        // Index 7 of the status layout is the dhRecbto line, the same slot tst_ws_status checks.
        QVERIFY(statusLines(result).at(7).startsWith(QStringLiteral("dhRecbto: ")));
    }

    void statusAnswerOfAnotherKind() {
        // A different answer root and a retConsStatServ without its fields must both throw rather
        // than return an empty result.
        QVERIFY_THROWS_EXCEPTION(kq::Error, parseStatusAnswer("<retEnvEvento><cStat>128</cStat></retEnvEvento>"));
        QVERIFY_THROWS_EXCEPTION(kq::Error, parseStatusAnswer("<retConsStatServ/>"));
    }

    void gzipBase64() {
        // 5000 repeated bytes compress far enough that even after base64's growth the packed form
        // is smaller, and the non-ASCII tail checks that multibyte UTF-8 bytes survive the round
        // trip.
        const QByteArray text = QByteArray("<MDFe>") + QByteArray(5000, 'x') + "ção</MDFe>";
        const QByteArray packed = soapGzipBase64(text);
        QVERIFY(packed.size() < text.size());
        // The first two bytes of the decoded data must be the gzip magic number, so the helper
        // produces gzip and not raw deflate.
        QVERIFY(QByteArray::fromBase64(packed).startsWith("\x1f\x8b"));  // GZip magic
        QCOMPARE(soapGunzipBase64(packed), text);
        // The two inputs are not valid base64 data and valid base64 that is not gzip; both must
        // throw kq::Error.
        QVERIFY_THROWS_EXCEPTION(kq::Error, soapGunzipBase64("@@@"));
        QVERIFY_THROWS_EXCEPTION(kq::Error, soapGunzipBase64(QByteArray("not gzip").toBase64()));
    }
};

// GUI-less test entry; the moc include supplies the meta-object code for this file's class.
QTEST_GUILESS_MAIN(TestWsSoap)
#include "tst_ws_soap.moc"
