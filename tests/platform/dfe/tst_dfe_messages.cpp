// What the user reads when a fiscal operation fails: a Portuguese sentence saying what failed. Text an
// engine adds (a parser's or a network library's detail) may follow it, after ": " or in parentheses.
#include "base/Error.h"
#include "dfe/CertA1.h"
#include "dfe/EndpointTable.h"
#include "dfe/NfeXmlLoader.h"
#include "dfe/SchemaValidator.h"
#include "dfe/SoapEnvelope.h"
#include "dfe/WsClient.h"
#include "dfe/WsTransport.h"
#include "dfe/WsTypes.h"

#include <QRegularExpression>
#include <QtTest>
#include <functional>

using namespace kq::dfe;

using Failure = std::function<void()>;
// Registers the std::function type so it can be a QTest data column. Each row then carries the
// call that must fail.
Q_DECLARE_METATYPE(Failure)

namespace {

// The message without what an engine may have added to it.
QString ownText(const QString& message) {
    // Works on a copy, so the caller's message is untouched.
    QString text = message;
    // Drops every parenthesised part. The pattern does not nest, so "a (b (c) d)" keeps " d)".
    text.remove(QRegularExpression(QStringLiteral(R"(\([^)]*\))")));
    // Keeps only what precedes the first ": ", e.g. "A (x): y" gives "A ". A message without ": "
    // is kept whole.
    return text.section(QStringLiteral(": "), 0, 0);
}

// Whole-word, case-insensitive list of common English words. A match in the message's own text
// fails the row, while engine text in parentheses or after ": " is exempt.
const QRegularExpression kEnglish(QStringLiteral(R"(\b(the|is|not|cannot|could|does|has|failed|with|answer|file)\b)"),
                                  QRegularExpression::CaseInsensitiveOption);

}  // namespace

class TestDfeMessages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a call that must throw kq::Error with a Portuguese fragment its message must
    // contain.
    void failureSaysWhatInPortuguese_data() {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no certificate chosen")
            << Failure([] { WsClient(WsSettings{}).certificate(); }) << "Nenhum certificado configurado";
        QTest::newRow("certificate file missing")
            << Failure([] { Certificate::fromPkcs12File(QStringLiteral("/nao/existe.pfx"), QStringLiteral("1")); })
            << "Não foi possível ler o arquivo de certificado";
        QTest::newRow("address that is not https")
            << Failure([] { WsTransport(WsSettings{}, Certificate()).post(QStringLiteral("http://127.0.0.1/ws"), QStringLiteral("a"), "<x/>"); })
            << "não é um endereço https://";
        QTest::newRow("answer that is an HTML page")
            << Failure([] { soapAnswer("<html><body>503</body></html>", {QStringLiteral("retConsStatServ")}); })
            << "não é um envelope SOAP";
        QTest::newRow("answer that is no XML")
            << Failure([] { soapAnswer("Service Unavailable", {QStringLiteral("retConsStatServ")}); })
            << "A resposta do autorizador não é um XML bem formado";
        QTest::newRow("compressed message that is no Base64")
            << Failure([] { soapGunzipBase64("@@@"); }) << "não é um texto Base64";
        QTest::newRow("unknown state")
            << Failure([] { EndpointTable::load(QString()).stateCode(QStringLiteral("XX")); })
            << "não é a sigla de uma unidade da federação";
        QTest::newRow("unknown document kind")
            << Failure([] { docKindFromName(QStringLiteral("NFX")); }) << "Tipo de documento fiscal desconhecido";
        QTest::newRow("schema file missing")
            << Failure([] { SchemaValidator(QStringLiteral("/nao/existe"), QStringLiteral("consStatServ_v4.00.xsd")).validate("<a/>"); })
            << "confira a pasta de schemas";
        QTest::newRow("XML that is no NF-e")
            << Failure([] { loadNfeXml("<CTe><infCte/></CTe>", QStringLiteral("cte.xml")); })
            << "não é um arquivo XML de NF-e/NFC-e";
    }
    // A call that returns normally fails the row. An exception of another type is not caught here
    // and escapes to QtTest.
    void failureSaysWhatInPortuguese() {
        QFETCH(Failure, failure);
        QFETCH(QString, expected);
        try {
            failure();
            QFAIL("no error");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
            // The English check runs only on the message's own text, after ownText strips engine
            // detail.
            const auto english = kEnglish.match(ownText(e.message()));
            QVERIFY2(!english.hasMatch(), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestDfeMessages)
#include "tst_dfe_messages.moc"
