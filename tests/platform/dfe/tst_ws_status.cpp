/*
 * Integration tests of WsClient status queries against a local TestAuthority. initTestCase builds
 * one AuthoritySetup in a temporary directory and an EndpointTable from it, and all tests share
 * both. The authority's accumulated request and refused-handshake lists let each test compare
 * counts before and after a call, to prove whether anything reached the server. clientFor routes
 * the client's log lines into log_, which init clears before each test, so checks on logged text
 * see only the current test. The tests cover a successful query per kind and state, TLS
 * verification in both directions, the timeout setting, saving of SOAP exchanges, proxy tunnelling
 * and schema validation that blocks sending. The secret-handling tests also check that the
 * passwords never surface in logs, errors or saved files.
 */
#include "AuthoritySetup.h"
#include "TestProxy.h"
#include "TestPaths.h"
#include "base/Error.h"
#include "dfe/EndpointTable.h"
#include "dfe/SchemaValidator.h"
#include "dfe/StatusService.h"
#include "dfe/WsClient.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace kq::dfe;
using kq::test::TestAuthority;
using kq::test::AuthoritySetup;
using kq::test::TestPki;

namespace {

// Fixed secrets that the tests search for in logs, error messages, envelopes and saved files; any
// match fails the test.
const QString kPassword = QStringLiteral("S3nh@-do-A1");
const QString kProxyPassword = QStringLiteral("Pr0xy-S3nh@");

// NFCe shares the NF-e schema set; an empty result means the schemas are absent and validation is
// left off.
QString schemaFolderFor(DocKind doc) {
    switch (doc) {
    case DocKind::NFe:
    case DocKind::NFCe: return kq::test::sharedFile(QStringLiteral("fiscal/schemas/nfe/PL_009_V4"));
    case DocKind::CTe: return kq::test::sharedFile(QStringLiteral("fiscal/schemas/cte/PL_CTe_400"));
    case DocKind::MDFe: return kq::test::sharedFile(QStringLiteral("fiscal/schemas/mdfe/PL_MDFe_300a"));
    }
    // Reached only for a DocKind value outside the enumerators handled above.
    return {};
}

}  // namespace

class TestWsStatus : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Held by pointer so it can be built in initTestCase once dir_ is known to be valid. Members
    // are destroyed in reverse order of declaration, so dir_ outlives setup_.
    std::unique_ptr<AuthoritySetup> setup_;
    // Copy of the setup's endpoint table, built once and shared by every client made through
    // clientFor.
    std::unique_ptr<EndpointTable> table_;
    QStringList log_;

    TestAuthority& authority() { return setup_->authority(); }
    // Schema validation is switched on only when the schema folder exists, so the network tests
    // still run without the published schemas.
    WsSettings settingsFor(DocKind doc, const QString& state) {
        WsSettings s = setup_->clientSettings(state);
        s.schemaFolder = schemaFolderFor(doc);
        s.validateSchema = !s.schemaFolder.isEmpty();
        return s;
    }
    WsClient clientFor(const WsSettings& settings) {
        // The lambda captures this, so a client must not outlive the test object;
        // timeoutFromSettings builds its client without a log callback.
        return WsClient(settings, *table_, [this](const QString& line) { log_ << line; });
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        AuthoritySetup::Options options;
        options.password = kPassword;
        options.legacyRc2 = true;
        options.schemaRoot = kq::test::sharedFile(QStringLiteral("fiscal/schemas"));
        setup_ = std::make_unique<AuthoritySetup>(dir_.path(), options);
        // Must come after setup_ is assigned, since the table is taken from it.
        table_ = std::make_unique<EndpointTable>(setup_->endpointTable());
    }
    void init() { log_.clear(); }

    // Every document's status query, through the state's authority, answered 107 in the return layout.
    void statusInOperation_data() {
        QTest::addColumn<DocKind>("doc");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("cUF");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("returnSchema");
        // The expected cUF is the numeric code of the row's state, which the answer must echo
        // back.
        QTest::newRow("NF-e SP") << DocKind::NFe << "SP" << "35" << "/NFe/NFeStatusServico4" << "retConsStatServ_v4.00.xsd";
        QTest::newRow("NF-e RJ via SVRS") << DocKind::NFe << "RJ" << "33" << "/NFe/NFeStatusServico4" << "retConsStatServ_v4.00.xsd";
        QTest::newRow("NFC-e MG") << DocKind::NFCe << "MG" << "31" << "/NFCe/NFeStatusServico4" << "retConsStatServ_v4.00.xsd";
        QTest::newRow("CT-e MG") << DocKind::CTe << "MG" << "31" << "/CTe/CTeStatusServicoV4" << "retConsStatServCTe_v4.00.xsd";
        QTest::newRow("CT-e PE via SVSP") << DocKind::CTe << "PE" << "26" << "/CTe/CTeStatusServicoV4" << "retConsStatServCTe_v4.00.xsd";
        QTest::newRow("MDF-e PR via SVRS") << DocKind::MDFe << "PR" << "41" << "/MDFe/MDFeStatusServico" << "retConsStatServMDFe_v3.00.xsd";
    }
    void statusInOperation() {
        QFETCH(DocKind, doc);
        QFETCH(QString, state);
        QFETCH(QString, cUF);
        QFETCH(QString, path);
        QFETCH(QString, returnSchema);
        WsClient client = clientFor(settingsFor(doc, state));
        const StatusQuery query = queryStatus(client, doc);

        QCOMPARE(query.result.cStat, QStringLiteral("107"));
        QVERIFY(query.result.inOperation());
        QCOMPARE(query.result.cUF, cUF);
        // Homologation is the environment whose requests carry tpAmb 2, as the schema test's
        // request text shows.
        QCOMPARE(query.result.tpAmb, QStringLiteral("2"));
        QCOMPARE(query.result.xMotivo, QStringLiteral("Servico em Operacao"));

        // Requests accumulate across tests, so the last entry is the one this query just made.
        const TestAuthority::Request seen = authority().requests().constLast();
        QCOMPARE(seen.path, path);
        QCOMPARE(seen.soapAction, query.call.endpoint.soapAction());
        QCOMPARE(seen.clientCnpj, QStringLiteral("12345678000195"));
        QCOMPARE(seen.envelope.contains("mdfeCabecMsg"), doc == DocKind::MDFe);
        // The recorded request must be byte-for-byte what the server received.
        QCOMPARE(query.call.exchange.request, seen.envelope);
        // The extracted answer's first 20 characters must appear in the raw response, showing it
        // was cut from that response.
        QVERIFY(query.call.exchange.response.contains(query.call.answer.left(20)));

        const QStringList lines = statusLines(query.result);
        // Fixed 11-line layout: index 0 blank, 1 the title, 4 cStat, 6 cUF, 7 dhRecbto as
        // dd/MM/yyyy HH:mm:ss, and 9 the fixed dhRetorno text this answer yields.
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines[0], QString());
        QCOMPARE(lines[1], QStringLiteral("Status Serviço"));
        QCOMPARE(lines[4], QStringLiteral("cStat: 107"));
        QCOMPARE(lines[6], QStringLiteral("cUF: ") + cUF);
        QVERIFY2(QRegularExpression(QStringLiteral("^dhRecbto: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$")).match(lines[7]).hasMatch(),
                 qPrintable(lines[7]));
        QCOMPARE(lines[9], QStringLiteral("dhRetorno: 30/12/1899"));

        const QString schemas = schemaFolderFor(doc);
        // The skip sits after every other assertion, so without the schemas only the return-layout
        // check is lost.
        if (schemas.isEmpty()) QSKIP("the published schemas are not beside the project");
        QVERIFY(SchemaValidator(schemas, returnSchema).validate(query.call.answer).isEmpty());
    }

    // Peer verification stays on: a server whose certificate the CA bundle does not vouch for is refused.
    void untrustedServerRefused_data() {
        // false gives a CA bundle from an unrelated CA; true leaves caBundle empty so the system
        // bundle is used, and neither may vouch for the test server.
        QTest::addColumn<bool>("systemBundle");
        QTest::newRow("another CA's bundle") << false;
        QTest::newRow("system bundle") << true;
    }
    void untrustedServerRefused() {
        QFETCH(bool, systemBundle);
        QTemporaryDir otherDir;
        TestPki other(otherDir.path(), QStringLiteral("AC OUTRA"));
        WsSettings s = settingsFor(DocKind::NFe, QStringLiteral("SP"));
        s.caBundle = systemBundle ? QString() : other.caCertificatePem();
        WsClient client = clientFor(s);
        // An unchanged request count after the failure proves the refusal happened before any HTTP
        // request reached the authority.
        const int before = authority().requests().size();
        try {
            queryStatus(client, DocKind::NFe);
            QFAIL("an untrusted server was accepted");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("Não foi possível alcançar o web service")), qPrintable(e.message()));
            // The failure message must name the host that could not be reached.
            QVERIFY(e.message().contains(QStringLiteral("127.0.0.1")));
        }
        QCOMPARE(authority().requests().size(), before);
    }

    // The authority demands a certificate of its trust: one from another CA is refused at the handshake.
    void foreignClientCertificateRefused() {
        QTemporaryDir otherDir;
        TestPki other(otherDir.path(), QStringLiteral("AC OUTRA"));
        // A client certificate issued by the other CA, with its own company name and CNPJ, so only
        // the issuer decides the refusal.
        TestPki::Client stranger;
        stranger.fileName = QStringLiteral("stranger.pfx");
        stranger.companyName = QStringLiteral("ESTRANHA");
        stranger.cnpj = QStringLiteral("11222333000181");
        WsSettings s = settingsFor(DocKind::CTe, QStringLiteral("SP"));
        s.certificateFile = other.makeClient(stranger);
        s.certificatePassword = stranger.password;
        // Counted before the call so the assertion below looks only for the one new refusal.
        const int refusedBefore = authority().refusedHandshakes().size();
        WsClient client = clientFor(s);
        QVERIFY_THROWS_EXCEPTION(kq::Error, queryStatus(client, DocKind::CTe));
        // The server's thread records the refusal after its alert is sent, which may be after the client has
        // already failed.
        QTRY_COMPARE(authority().refusedHandshakes().size(), refusedBefore + 1);
    }

    void timeoutFromSettings() {
        // A listener that never answers the TLS handshake.
        const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves port 0, so bind gets a free port from the kernel and
        // getsockname reads it back.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        QVERIFY(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        // The kernel completes TCP connections into the backlog without accept, so the client
        // connects but its TLS handshake never gets a reply.
        QVERIFY(::listen(silent, 4) == 0);
        QVERIFY(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length) == 0);
        // Rewrites the authority's host:port in the table text to point at the silent port, then
        // parses it as a separate table and leaves table_ untouched.
        QString text = authority().endpointTable();
        text.replace(QStringLiteral("127.0.0.1:%1").arg(authority().port()),
                     QStringLiteral("127.0.0.1:%1").arg(ntohs(address.sin_port)));
        const EndpointTable silentTable = EndpointTable::parse(text, QStringLiteral("silent"));
        WsSettings s = settingsFor(DocKind::NFe, QStringLiteral("SP"));
        // A 300 ms timeout keeps the test short, and the error must say it timed out rather than
        // fail in some other way.
        s.timeoutMs = 300;
        WsClient client(s, silentTable);
        try {
            queryStatus(client, DocKind::NFe);
            QFAIL("no timeout");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("timed out"), Qt::CaseInsensitive), qPrintable(e.message()));
        }
        ::close(silent);
    }

    // SalvarSOAP keeps both messages; nothing the layer logs, throws or saves holds a secret.
    void exchangeKeptWithoutSecrets() {
        QTemporaryDir saveDir;
        WsSettings s = settingsFor(DocKind::NFe, QStringLiteral("SP"));
        s.saveSoap = true;
        s.saveFolder = saveDir.filePath(QStringLiteral("soap"));
        s.proxyUser = QStringLiteral("usuario");
        s.proxyPassword = kProxyPassword;
        WsClient client = clientFor(s);
        const StatusQuery query = queryStatus(client, DocKind::NFe);
        // Sorted by name; the two files differ at "-ret-soap" versus "-soap" after a common part,
        // and 'r' sorts before 's', so the response file comes first.
        const QStringList files = QDir(s.saveFolder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 2);
        QVERIFY(files[0].endsWith(QStringLiteral("NFeStatusServico4-ret-soap.xml")));
        QVERIFY(files[1].endsWith(QStringLiteral("NFeStatusServico4-soap.xml")));
        QFile request(QDir(s.saveFolder).filePath(files[1]));
        QVERIFY(request.open(QIODevice::ReadOnly));
        // The saved request must match the exact bytes that were sent.
        QCOMPARE(request.readAll(), query.call.exchange.request);

        // The copy keeps the save folder and proxy credentials, so the failing run also logs and
        // may save under the same folder checked below. The wrong password contains kPassword, so
        // echoing the supplied password would fail the check too.
        WsSettings wrong = s;
        wrong.certificatePassword = QStringLiteral("errada-") + kPassword;
        WsClient failing = clientFor(wrong);
        try {
            queryStatus(failing, DocKind::NFe);
            QFAIL("a wrong password opened the certificate");
        } catch (const kq::Error& e) {
            QVERIFY(!e.message().contains(kPassword));
        }

        // Guards against the secret scan passing on an empty log.
        QVERIFY(!log_.isEmpty());
        for (const QString& line : std::as_const(log_)) {
            QVERIFY2(!line.contains(kPassword) && !line.contains(kProxyPassword), qPrintable(line));
        }
        // Scans every saved file, including any from the failing run.
        for (const QString& name : QDir(s.saveFolder).entryList(QDir::Files)) {
            QFile file(QDir(s.saveFolder).filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY(!bytes.contains(kPassword.toUtf8()) && !bytes.contains(kProxyPassword.toUtf8()));
        }
    }

    // Through the settings' proxy, with its user and password, which go to the proxy and nowhere else.
    void throughProxy() {
        kq::test::TestProxy proxy;
        WsSettings s = settingsFor(DocKind::CTe, QStringLiteral("MG"));
        s.proxyHost = QStringLiteral("127.0.0.1");
        s.proxyPort = QString::number(proxy.port());
        s.proxyUser = QStringLiteral("usuario");
        s.proxyPassword = kProxyPassword;
        WsClient client = clientFor(s);
        QCOMPARE(queryStatus(client, DocKind::CTe).result.cStat, QStringLiteral("107"));
        const QStringList heads = proxy.requestHeads();
        // Exactly one head: a single CONNECT tunnel to the authority's port carries the whole
        // exchange.
        QCOMPARE(heads.size(), 1);
        QVERIFY2(heads[0].startsWith(QStringLiteral("CONNECT 127.0.0.1:%1 ").arg(authority().port())), qPrintable(heads[0]));
        // Basic credentials are the base64 of "user:password", the same form the client must send
        // in the CONNECT head.
        const QString credentials = QString::fromLatin1(QByteArray("usuario:" + kProxyPassword.toUtf8()).toBase64());
        QVERIFY2(heads[0].contains(QStringLiteral("Proxy-Authorization: Basic ") + credentials), qPrintable(heads[0]));
        // The proxy password must reach only the proxy, never the envelope the authority receives.
        QVERIFY(!authority().requests().constLast().envelope.contains(kProxyPassword.toUtf8()));
        for (const QString& line : std::as_const(log_)) QVERIFY2(!line.contains(kProxyPassword), qPrintable(line));
        // The log must say which proxy host and port were used.
        QVERIFY(log_.join(QLatin1Char('\n')).contains(QStringLiteral("pelo proxy 127.0.0.1:%1").arg(proxy.port())));
    }

    void schemaErrorStopsTheRequest() {
        const QString schemas = schemaFolderFor(DocKind::NFe);
        if (schemas.isEmpty()) QSKIP("the published schemas are not beside the project");
        WsClient client = clientFor(settingsFor(DocKind::NFe, QStringLiteral("SP")));
        const int before = authority().requests().size();
        // Changing STATUS to ESTADO breaks the fixed xServ value, the same fault the schema test's
        // "wrong fixed value" row uses.
        const QByteArray bad = statusRequest(DocKind::NFe, Environment::Homologation, 35).replace("STATUS", "ESTADO");
        try {
            // Passing the schema file makes the client validate before sending; the unchanged
            // request count below shows nothing went out.
            client.call(services::status(DocKind::NFe), bad, statusSchemaFile(DocKind::NFe));
            QFAIL("an invalid message was sent");
        } catch (const kq::Error& e) {
            // The error carries the formatted schema error, with a path ending in xServ followed
            // by the schema file name in parentheses.
            QVERIFY2(e.message().contains(QStringLiteral("/xServ(consStatServ_v4.00.xsd) - ")), qPrintable(e.message()));
        }
        QCOMPARE(authority().requests().size(), before);
    }
};

// GUI-less test entry; the moc include supplies the meta-object code for this file's class.
QTEST_GUILESS_MAIN(TestWsStatus)
#include "tst_ws_status.moc"
