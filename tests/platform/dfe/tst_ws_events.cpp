/*
 * Exercises WsClient and WsTransport below the event builder. Hand-written event XML for NF-e,
 * CT-e and MDF-e is signed with signEnveloped and posted to the test authority. The answers are
 * read with the helpers below and checked against the published return schemas. The tests cover
 * each event result, changes made after signing, the schema check on both sides, the MDF-e
 * synchronous reception and a wrong SOAPAction. initTestCase builds the authority, certificate and
 * endpoint table once, and init sets event status 135 and turns the authority's schema check back
 * on before each test.
 */
#include "AuthoritySetup.h"
#include "TestPaths.h"
#include "base/Error.h"
#include "dfe/EndpointTable.h"
#include "dfe/SchemaValidator.h"
#include "dfe/SignEnveloped.h"
#include "dfe/SoapEnvelope.h"
#include "dfe/WsClient.h"
#include "dfe/WsTransport.h"
#include "dfe/WsXml.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace kq::dfe;
using kq::test::TestAuthority;
using kq::test::AuthoritySetup;

namespace {

const QString kNfeKey = QStringLiteral("35180803102452000172550010000476051695511860");
const QString kCteKey = QStringLiteral("35180803102452000172570010000000011000000010");
const QString kMdfeKey = QStringLiteral("35180803102452000172580010000000011000000010");
const QString kCnpj = QStringLiteral("12345678000195");
// The fixed event time put into every message.
const QString kNow = QStringLiteral("2026-12-16T10:00:00-03:00");

// The fixed conditions-of-use text, read from the published schema when it is there.
QString conditionsOfUse() {
    QFile xsd(kq::test::sharedFile(QStringLiteral("fiscal/schemas/nfe/PL_009_V4/leiauteCCe_v1.00.xsd")));
    // Without the schema file the text falls back to a fixed placeholder. A schema that opens but
    // does not match gives an empty string.
    if (!xsd.open(QIODevice::ReadOnly)) return QStringLiteral("condicoes de uso");
    const QString text = QString::fromUtf8(xsd.readAll());
    // Matches lazily from the xCondUso declaration to the first enumeration after it and captures
    // its value. DotMatchesEverythingOption lets the match span lines.
    const auto match = QRegularExpression(QStringLiteral("name=\"xCondUso\".*?enumeration value=\"([^\"]+)\""),
                                          QRegularExpression::DotMatchesEverythingOption)
                           .match(text);
    return match.captured(1);
}

QByteArray nfeCce(const QString& correction) {
    // arg with several values fills %1 to %6 by number, at every occurrence, so the key lands in
    // both the Id and chNFe. The correction and the conditions are HTML-escaped so that characters
    // such as & or < stay valid XML. Its idLote 7 is checked in eventResults.
    return QStringLiteral(
               "<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>7</idLote><evento versao=\"1.00\">"
               "<infEvento Id=\"ID110110%1%2\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>%3</CNPJ><chNFe>%1</chNFe>"
               "<dhEvento>%4</dhEvento><tpEvento>110110</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
               "<detEvento versao=\"1.00\"><descEvento>Carta de Correcao</descEvento><xCorrecao>%5</xCorrecao>"
               "<xCondUso>%6</xCondUso></detEvento></infEvento></evento></envEvento>")
        .arg(kNfeKey, QStringLiteral("01"), kCnpj, kNow, correction.toHtmlEscaped(), conditionsOfUse().toHtmlEscaped())
        .toUtf8();
}
// Must equal the Id attribute that nfeCce writes, since this is the Id passed to signEnveloped.
QString nfeCceId() { return QStringLiteral("ID110110") + kNfeKey + QStringLiteral("01"); }

QByteArray cteDisagreement() {
    // %4 holds the CT-e Id's three-digit sequence; the numbers, not the order of appearance,
    // decide what goes where.
    return QStringLiteral(
               "<eventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><infEvento Id=\"ID610110%1%4\">"
               "<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>%2</CNPJ><chCTe>%1</chCTe><dhEvento>%3</dhEvento>"
               "<tpEvento>610110</tpEvento><nSeqEvento>1</nSeqEvento><detEvento versaoEvento=\"4.00\"><evPrestDesacordo>"
               "<descEvento>Prestacao do Servico em Desacordo</descEvento><indDesacordoOper>1</indDesacordoOper>"
               "<xObs>Mercadoria entregue em outro endereco</xObs></evPrestDesacordo></detEvento></infEvento></eventoCTe>")
        .arg(kCteKey, kCnpj, kNow, QStringLiteral("001"))
        .toUtf8();
}

QByteArray mdfeClosing() {
    // Follows the same pattern, with a two-digit sequence in the MDF-e Id.
    return QStringLiteral(
               "<eventoMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"><infEvento Id=\"ID110112%1%4\">"
               "<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>%2</CNPJ><chMDFe>%1</chMDFe><dhEvento>%3</dhEvento>"
               "<tpEvento>110112</tpEvento><nSeqEvento>1</nSeqEvento><detEvento versaoEvento=\"3.00\"><evEncMDFe>"
               "<descEvento>Encerramento</descEvento><nProt>935180000000001</nProt><dtEnc>2026-12-16</dtEnc><cUF>35</cUF>"
               "<cMun>3550308</cMun></evEncMDFe></detEvento></infEvento></eventoMDFe>")
        .arg(kMdfeKey, kCnpj, kNow, QStringLiteral("01"))
        .toUtf8();
}

// Reads one value of an answer.
QString valueOf(const QByteArray& xml, const char* element) {
    const xml::DocPtr doc = xml::parse(xml, QStringLiteral("answer"));
    return xml::nodeText(xml::findElement(xmlDocGetRootElement(doc.get()), element));
}

// The cStat of the event result, inside retEvento/infEvento.
QString eventStatus(const QByteArray& xml) {
    // Reads cStat under infEvento and returns an empty string when the answer has none, which
    // schemaInvalidEvent relies on for a rejected lot.
    const xml::DocPtr doc = xml::parse(xml, QStringLiteral("answer"));
    xmlNode* inf = xml::findElement(xmlDocGetRootElement(doc.get()), "infEvento");
    return inf ? xml::childText(inf, "cStat") : QString();
}

}  // namespace

class TestWsEvents : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<AuthoritySetup> setup_;
    std::unique_ptr<EndpointTable> table_;
    Certificate cert_;
    QString schemas_;

    TestAuthority& authority() { return setup_->authority(); }
    WsClient client(bool validate) {
        WsSettings s = setup_->clientSettings();
        // Validation is on only when asked for and when the schemas were found.
        s.validateSchema = validate && !schemas_.isEmpty();
        return WsClient(s, *table_);
    }

private Q_SLOTS:
    void initTestCase() {
        schemas_ = kq::test::sharedFile(QStringLiteral("fiscal/schemas"));
        AuthoritySetup::Options options;
        options.companyName = QStringLiteral("EMPRESA EVENTOS");
        options.cnpj = kCnpj;
        options.schemaRoot = schemas_;
        setup_ = std::make_unique<AuthoritySetup>(dir_.path(), options);
        cert_ = Certificate::fromPkcs12File(setup_->clientPfx(), setup_->password());
        table_ = std::make_unique<EndpointTable>(setup_->endpointTable());
    }
    void init() {
        authority().setEventStatus(135);
        // mdfeSynchronousReception turns the authority's schema check off; this puts it back for
        // the next test.
        authority().setSchemaCheck(true);
    }

    // Signed events answered with the result set on the authority, in the published return layouts.
    void eventResults_data() {
        QTest::addColumn<DocKind>("doc");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("returnSchema");
        QTest::newRow("NF-e CC-e 135") << DocKind::NFe << 135 << "nfe/PL_009_V4/retEnvEvento_v1.00.xsd";
        QTest::newRow("NF-e CC-e 136") << DocKind::NFe << 136 << "nfe/PL_009_V4/retEnvEvento_v1.00.xsd";
        QTest::newRow("NF-e duplicate 573") << DocKind::NFe << 573 << "nfe/PL_009_V4/retEnvEvento_v1.00.xsd";
        QTest::newRow("CT-e disagreement 135") << DocKind::CTe << 135 << "cte/PL_CTe_400/retEventoCTe_v4.00.xsd";
        QTest::newRow("MDF-e closing 135") << DocKind::MDFe << 135 << "mdfe/PL_MDFe_300a/retEventoMDFe_v3.00.xsd";
    }
    void eventResults() {
        QFETCH(DocKind, doc);
        QFETCH(int, result);
        QFETCH(QString, returnSchema);
        authority().setEventStatus(result);
        // Each message is signed over its own Id, made of ID, the type, the key and the sequence.
        const QByteArray message = doc == DocKind::NFe ? signEnveloped(nfeCce(QStringLiteral("Corrige o endereco do destinatario")), nfeCceId(), cert_)
                                   : doc == DocKind::CTe ? signEnveloped(cteDisagreement(), QStringLiteral("ID610110") + kCteKey + QStringLiteral("001"), cert_)
                                                         : signEnveloped(mdfeClosing(), QStringLiteral("ID110112") + kMdfeKey + QStringLiteral("01"), cert_);
        WsClient c = client(false);
        // Calls the event service of the kind for SP, with no schema named.
        const WsCall call = c.call(services::event(doc), message, QString(), QStringLiteral("SP"));
        // What reached the authority is byte for byte what was signed.
        QCOMPARE(authority().requests().constLast().message, message);
        QCOMPARE(eventStatus(call.answer), QString::number(result));
        // Only 135 and 136 register the event, and so only they carry a fifteen-digit nProt.
        const bool registered = result == 135 || result == 136;
        QCOMPARE(QRegularExpression(QStringLiteral("^\\d{15}$")).match(valueOf(call.answer, "nProt")).hasMatch(), registered);
        // Only the NF-e message is wrapped in envEvento with a lot, and its idLote 7 must come
        // back.
        if (doc == DocKind::NFe) QCOMPARE(valueOf(call.answer, "idLote"), QStringLiteral("7"));
        if (schemas_.isEmpty()) QSKIP("the published schemas are not beside the project");
        // The schema path is split into folder and file name, the two arguments SchemaValidator
        // takes.
        const QFileInfo xsd(schemas_ + QLatin1Char('/') + returnSchema);
        const auto errors = SchemaValidator(xsd.absolutePath(), xsd.fileName()).validate(call.answer);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).message));
    }

    void signatureChangedAfterSigningRejected() {
        QByteArray message = signEnveloped(nfeCce(QStringLiteral("Corrige o endereco do destinatario")), nfeCceId(), cert_);
        // Changing one word after signing no longer matches the signed digest, and the authority
        // must answer 297 for the event.
        message.replace("destinatario", "remetente");
        WsClient c = client(false);
        const WsCall call = c.call(services::event(DocKind::NFe), message, QString(), QStringLiteral("SP"));
        QCOMPARE(eventStatus(call.answer), QStringLiteral("297"));
    }

    // A correction text with a line break breaks the schema: the local check refuses it before sending,
    // and the authority, when it gets it anyway, rejects the whole lot.
    void schemaInvalidEvent() {
        if (schemas_.isEmpty()) QSKIP("the published schemas are not beside the project");
        // The line break survives nfeCce's escaping and lands in xCorrecao.
        const QByteArray message = signEnveloped(nfeCce(QStringLiteral("Primeira linha\nsegunda linha")), nfeCceId(), cert_);
        // Starts from a validating client's settings and changes only the schema folder, to the
        // NF-e one that holds envCCe_v1.00.xsd.
        WsSettings settings = client(true).settings();
        settings.schemaFolder = schemas_ + QStringLiteral("/nfe/PL_009_V4");
        WsClient local(settings, *table_);
        const int before = authority().requests().size();
        try {
            // Naming envCCe_v1.00.xsd here has the client check the message locally. The error
            // must point at xCorrecao, and the request count must not move.
            local.call(services::event(DocKind::NFe), message, QStringLiteral("envCCe_v1.00.xsd"), QStringLiteral("SP"));
            QFAIL("an invalid event was sent");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("xCorrecao")), qPrintable(e.message()));
        }
        QCOMPARE(authority().requests().size(), before);

        // The unchecked client sends the same bytes. The authority must reject the lot with 225
        // and return no event result.
        WsClient unchecked = client(false);
        const WsCall call = unchecked.call(services::event(DocKind::NFe), message, QString(), QStringLiteral("SP"));
        QCOMPARE(valueOf(call.answer, "cStat"), QStringLiteral("225"));
        QCOMPARE(eventStatus(call.answer), QString());
    }

    // The synchronous MDF-e reception: GZip and Base64 in mdfeDadosMsg, no header, answered with protMDFe.
    void mdfeSynchronousReception_data() {
        QTest::addColumn<bool>("tamper");
        QTest::addColumn<QString>("expected");
        QTest::newRow("authorised") << false << "100";
        QTest::newRow("signature broken") << true << "297";
    }
    void mdfeSynchronousReception() {
        QFETCH(bool, tamper);
        QFETCH(QString, expected);
        authority().setSchemaCheck(false);  // a whole valid manifest is the next issue's work
        // The manifest Id is MDFe followed by the key, and the signature covers that element.
        const QString id = QStringLiteral("MDFe") + kMdfeKey;
        QByteArray message = signEnveloped(
            QStringLiteral("<MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><infMDFe versao=\"3.00\" Id=\"%1\"><ide><cUF>35</cUF>"
                           "<tpAmb>2</tpAmb></ide></infMDFe></MDFe>").arg(id).toUtf8(),
            id, cert_);
        // Changing tpAmb after signing must be caught by the authority as 297.
        if (tamper) message.replace("<tpAmb>2</tpAmb>", "<tpAmb>1</tpAmb>");
        WsClient c = client(false);
        const WsCall call = c.call(services::mdfeSyncReception(), message, QString(), QStringLiteral("SP"));
        const TestAuthority::Request seen = authority().requests().constLast();
        // This service takes no mdfeCabecMsg header, and the message the authority recorded must
        // equal the signed bytes.
        QVERIFY(!seen.envelope.contains("mdfeCabecMsg"));
        QCOMPARE(seen.message, message);
        // An authorised manifest comes back with 104 at the top and 100 inside infProt. A broken
        // signature comes back as 297 at the top.
        QCOMPARE(valueOf(call.answer, "cStat"), expected == QLatin1String("100") ? QStringLiteral("104") : expected);
        if (expected == QLatin1String("100")) {
            const xml::DocPtr doc = xml::parse(call.answer, QStringLiteral("answer"));
            xmlNode* prot = xml::findElement(xmlDocGetRootElement(doc.get()), "infProt");
            QCOMPARE(xml::childText(prot, "cStat"), QStringLiteral("100"));
            QCOMPARE(xml::childText(prot, "chMDFe"), kMdfeKey);
        }
    }

    void wrongSoapActionIsAFault() {
        // Only the CA bundle is set, pointing at the test CA, with cert_ as the client
        // certificate.
        WsSettings s;
        s.caBundle = setup_->pki().caCertificatePem();
        WsTransport transport(s, cert_);
        const Endpoint endpoint = table_->find(DocKind::NFe, QStringLiteral("NFeStatusServico4"), QStringLiteral("SP"),
                                               Environment::Homologation);
        // The action is the service's WSDL namespace followed by /outra instead of its operation,
        // and the authority must answer HTTP 500.
        const WsExchange exchange = transport.post(endpoint.url, endpoint.wsdlNamespace + QStringLiteral("/outra"), "<x/>");
        QCOMPARE(exchange.httpStatus, 500L);
        try {
            // soapAnswer must turn that fault into an error naming SOAPAction instead of returning
            // a retConsStatServ answer.
            soapAnswer(exchange.response, {QStringLiteral("retConsStatServ")});
            QFAIL("no fault");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("SOAPAction")), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestWsEvents)
#include "tst_ws_events.moc"
