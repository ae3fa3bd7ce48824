#include "TestAuthority.h"

#include "AuthorityAnswers.h"
#include "base/Error.h"
#include "dfe/CertA1.h"
#include "dfe/SchemaValidator.h"
#include "dfe/SignVerify.h"
#include "dfe/SoapEnvelope.h"
#include "dfe/WsXml.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kq::test {

using namespace kq::test::authority;

namespace {

// Used for the CA and the resource table; a file that cannot be opened throws kq::Error, which the
// constructor lets through.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("Cannot read %1").arg(path));
    return file.readAll();
}

// Wraps an answer in a SOAP 1.2 envelope whose body holds one wrapper element in the service's
// namespace.
QByteArray soapResponse(const QString& ns, const QString& wrapper, const QByteArray& answer) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
           "<soap:Body><" + wrapper.toUtf8() + " xmlns=\"" + ns.toUtf8() + "\">" + answer + "</" + wrapper.toUtf8() +
           "></soap:Body></soap:Envelope>";
}

// A SOAP 1.2 Sender fault with the escaped text as its reason; handle() sends it with whatever
// HTTP status answeredStatus selects.
QByteArray soapFault(const QString& text) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
           "<soap:Body><soap:Fault><soap:Code><soap:Value>soap:Sender</soap:Value></soap:Code><soap:Reason>"
           "<soap:Text xml:lang=\"en\">" + text.toHtmlEscaped().toUtf8() +
           "</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>";
}

QString text(xmlNode* parent, const char* name) { return dfe::xml::nodeText(dfe::xml::findElement(parent, name)); }

// Reads the CNPJ from the certificate the client presented and frees the reference that
// SSL_get1_peer_certificate returned; it is empty when the client sent no certificate.
QString clientCnpj(SSL* ssl) {
    X509* peer = SSL_get1_peer_certificate(ssl);
    if (!peer) return {};
    const QString cnpj = dfe::certFactsOf(peer).cnpj;
    X509_free(peer);
    return cnpj;
}

}  // namespace

TestAuthority::TestAuthority(const TestPki& pki, QString schemaRoot) : schemaRoot_(std::move(schemaRoot)) {
    caPem_ = readFile(pki.caCertificatePem());
    const TestPki::ServerFiles server = pki.makeServer(QStringLiteral("authority"));

    // The program's own table, pointed at this server.
    const QString table = QString::fromUtf8(readFile(QStringLiteral(":/dfe/dfe-enderecos.txt")));
    // Operation lines with exactly five fields are keyed by the path /field1/field2, the same path
    // that endpointTable() writes into address lines, so a request sent to an address finds its
    // operation.
    QStringList lines;
    for (const QString& line : table.split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QLatin1Char(';'));
        if (f.value(0) == QLatin1String("operation") && f.size() == 5)
            operations_.insert(QStringLiteral("/%1/%2").arg(f[1], f[2]), Operation{f[1], f[2], f[3], f[4]});
        // Every line, operation or not, is kept so that endpointTable() can reproduce the whole
        // table.
        lines << line;
    }
    tableText_ = lines.join(QLatin1Char('\n'));

    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    sslContext_ = ctx;
    // Clients offering less than TLS 1.2 are refused at the handshake.
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    const QByteArray certPath = QFile::encodeName(server.certificatePem);
    const QByteArray keyPath = QFile::encodeName(server.privateKeyPem);
    const QByteArray caPath = QFile::encodeName(pki.caCertificatePem());
    if (SSL_CTX_use_certificate_file(ctx, certPath.constData(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, keyPath.constData(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_load_verify_locations(ctx, caPath.constData(), nullptr) != 1)
        throw Error(QStringLiteral("The test authority cannot load its certificates."));
    // The CA list tells clients which certificate to offer. Because VERIFY_PEER is combined with
    // FAIL_IF_NO_PEER_CERT, a client without a certificate from the test CA fails the handshake,
    // which handle() records as refused.
    SSL_CTX_set_client_CA_list(ctx, SSL_load_client_CA_file(caPath.constData()));
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);

    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, and getsockname then reads which one it picked, so
    // several authorities can run at once.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw Error(QStringLiteral("The test authority cannot listen on 127.0.0.1."));
    port_ = ntohs(address.sin_port);
    // The thread starts last, once the context and the listener are ready, because serve() uses
    // both.
    thread_ = std::thread([this] { serve(); });
}

TestAuthority::~TestAuthority() {
    // serve() checks stop_ after every poll of at most 50 ms, so the join waits for about one poll
    // round plus any connection being handled.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
    // Freed only after the thread has joined, since handle() creates SSL objects from this
    // context.
    SSL_CTX_free(static_cast<SSL_CTX*>(sslContext_));
}

QString TestAuthority::endpointTable() const {
    QStringList lines;
    for (const QString& line : tableText_.split(QLatin1Char('\n'))) {
        QStringList f = line.split(QLatin1Char(';'));
        if (f.value(0) == QLatin1String("address") && f.size() == 6)
            f[5] = QStringLiteral("https://127.0.0.1:%1/%2/%3").arg(port_).arg(f[1], f[2]);
        lines << f.join(QLatin1Char(';'));
    }
    return lines.join(QLatin1Char('\n'));
}

QList<TestAuthority::Request> TestAuthority::requests() const {
    // Returns a copy under the lock, because the server thread may be appending at the same time.
    QMutexLocker lock(&mutex_);
    return requests_;
}

QStringList TestAuthority::refusedHandshakes() const {
    QMutexLocker lock(&mutex_);
    return refused_;
}

void TestAuthority::serve() {
    while (!stop_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The 50 ms poll keeps the loop waking to see stop_ even when no client connects.
        if (::poll(&waiting, 1, 50) <= 0) continue;
        const int socket = ::accept(listener_, nullptr, nullptr);
        if (socket < 0) continue;
        // The five-second receive timeout keeps a stalled client from holding the only server
        // thread; SSL_read then fails and the connection is dropped.
        timeval timeout{5, 0};
        ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        // Connections are served one at a time, and the socket is closed here after handle()
        // returns, whatever the outcome.
        handle(socket);
        ::close(socket);
    }
}

void TestAuthority::handle(int socket) {
    // The unique_ptr frees the SSL object on every return path.
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(static_cast<SSL_CTX*>(sslContext_)), SSL_free);
    SSL_set_fd(ssl.get(), socket);
    // Clears errors left by earlier connections, so the reason read on failure belongs to this
    // handshake.
    ERR_clear_error();
    // A failed handshake records OpenSSL's first queued error, or "handshake failed" when none is
    // queued, and the connection ends without a reply.
    if (SSL_accept(ssl.get()) != 1) {
        char reason[256] = "handshake failed";
        if (const unsigned long code = ERR_get_error()) ERR_error_string_n(code, reason, sizeof reason);
        ERR_clear_error();
        QMutexLocker lock(&mutex_);
        refused_ << QString::fromLatin1(reason);
        return;
    }
    QByteArray data;
    char buffer[16384];
    qsizetype headerEnd = -1;
    qsizetype contentLength = 0;
    while (true) {
        const int n = SSL_read(ssl.get(), buffer, sizeof buffer);
        // A connection that closes or times out before the whole request arrives is dropped
        // without being recorded.
        if (n <= 0) return;
        data.append(buffer, n);
        // Content-Length is read once, when the end of the header first appears; a request without
        // that header is taken to have an empty body.
        if (headerEnd < 0 && (headerEnd = data.indexOf("\r\n\r\n")) >= 0) {
            const QRegularExpression lengthHeader(QStringLiteral("\r\ncontent-length:\\s*(\\d+)"),
                                                  QRegularExpression::CaseInsensitiveOption);
            contentLength = lengthHeader.match(QString::fromLatin1(data.left(headerEnd))).captured(1).toLongLong();
        }
        // Stops as soon as the header, its four-byte blank line and the declared body have
        // arrived; for example, headerEnd 200 and length 1000 need 1204 bytes.
        if (headerEnd >= 0 && data.size() >= headerEnd + 4 + contentLength) break;
    }
    const QString head = QString::fromLatin1(data.left(headerEnd));
    Request request;
    // The path is the second space-separated word of the request line; for example, "POST /A/B
    // HTTP/1.1" gives "/A/B".
    request.path = head.section(QLatin1Char(' '), 1, 1);
    // The SOAPAction is taken from the first action="..." in the header lines after the request
    // line, such as the action parameter of a SOAP 1.2 Content-Type.
    request.soapAction = QRegularExpression(QStringLiteral("action=\"([^\"]*)\""))
                             .match(head.section(QStringLiteral("\r\n"), 1))
                             .captured(1);
    // Bytes past the declared length are ignored.
    request.envelope = data.mid(headerEnd + 4, contentLength);
    request.clientCnpj = clientCnpj(ssl.get());

    const QByteArray body = respond(request);
    // A zero answeredStatus gives HTTP 500, and any other value gives 200.
    const QByteArray status = request.answeredStatus ? "200 OK" : "500 Internal Server Error";
    const QByteArray reply = "HTTP/1.1 " + status + "\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
                             "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    {
        // Recorded before answering, so that a test sees it as soon as its call returns.
        QMutexLocker lock(&mutex_);
        requests_ << request;
    }
    SSL_write(ssl.get(), reply.constData(), static_cast<int>(reply.size()));
    SSL_shutdown(ssl.get());
}

QByteArray TestAuthority::respond(Request& request) {
    const auto op = operations_.constFind(request.path);
    // An unknown path, or a SOAPAction other than namespace/operation, gets a fault before the
    // envelope is parsed.
    if (op == operations_.constEnd()) return soapFault(QStringLiteral("No service at %1").arg(request.path));
    if (request.soapAction != op->wsdlNamespace + QLatin1Char('/') + op->operation)
        return soapFault(QStringLiteral("Server did not recognize the value of HTTP Header SOAPAction: %1.")
                             .arg(request.soapAction));
    try {
        const dfe::xml::DocPtr doc = dfe::xml::parse(request.envelope, QStringLiteral("The request"));
        xmlNode* body = dfe::xml::findElement(xmlDocGetRootElement(doc.get()), "Body");
        xmlNode* data = body ? xmlFirstElementChild(body) : nullptr;
        // The first element inside the SOAP Body must be in the operation's WSDL namespace.
        if (!data || !data->ns || QString::fromUtf8(reinterpret_cast<const char*>(data->ns->href)) != op->wsdlNamespace)
            return soapFault(QStringLiteral("The message element is not in the namespace %1.").arg(op->wsdlNamespace));
        QByteArray message;
        // MDFeRecepcaoSinc carries its message as gzipped base64 text inside the element itself;
        // every other service carries the message as that element's first child.
        if (op->service == QLatin1String("MDFeRecepcaoSinc")) {
            message = dfe::soapGunzipBase64(dfe::xml::nodeText(data).toLatin1());
        } else if (xmlNode* element = xmlFirstElementChild(data)) {
            message = dfe::xml::elementText(element);
        } else {
            return soapFault(QStringLiteral("The request carries no message."));
        }
        // Stored before answerFor runs, so the recorded request keeps the message even when
        // building the answer throws.
        request.message = message;
        // Operations whose doc starts with NF answer inside nfeResultMsg; the others answer inside
        // the operation name followed by Result.
        return soapResponse(op->wsdlNamespace,
                            op->doc.startsWith(QLatin1String("NF")) ? QStringLiteral("nfeResultMsg")
                                                                     : op->operation + QStringLiteral("Result"),
                            answerFor(*op, request, message));
    } catch (const Error& e) {
        // Any kq::Error raised while parsing or answering becomes a fault sent with HTTP 500; this
        // includes a status request that fails its schema.
        request.answeredStatus = 0;
        return soapFault(e.message());
    }
}

QString TestAuthority::schemaProblem(const QByteArray& message, const QString& relativeXsd) const {
    // With no schema root, or with schemaCheck_ off, every message passes; otherwise only the
    // first validation error is returned.
    if (schemaRoot_.isEmpty() || !schemaCheck_) return {};
    const QFileInfo xsd(QDir(schemaRoot_).filePath(relativeXsd));
    const auto errors = dfe::SchemaValidator(xsd.absolutePath(), xsd.fileName()).validate(message);
    return errors.isEmpty() ? QString() : errors.first().message;
}

QByteArray TestAuthority::answerFor(const Operation& op, Request& request, const QByteArray& message) {
    const dfe::xml::DocPtr doc = dfe::xml::parse(message, QStringLiteral("The message"));
    xmlNode* root = xmlDocGetRootElement(doc.get());
    const QString rootName = QString::fromUtf8(reinterpret_cast<const char*>(root->name));
    const QString tpAmb = text(root, "tpAmb");

    // For status requests, the doc field picks the schema, answer root, namespace and version; a
    // schema problem throws, so it becomes a SOAP fault rather than a rejection code.
    if (op.service.contains(QLatin1String("StatusServico"))) {
        static const QHash<QString, std::tuple<QString, QString, QString, QString>> kinds{
            {QStringLiteral("NFe"), {QStringLiteral("nfe/PL_009_V4/consStatServ_v4.00.xsd"), QStringLiteral("retConsStatServ"),
                                     QStringLiteral("http://www.portalfiscal.inf.br/nfe"), QStringLiteral("4.00")}},
            {QStringLiteral("NFCe"), {QStringLiteral("nfe/PL_009_V4/consStatServ_v4.00.xsd"), QStringLiteral("retConsStatServ"),
                                      QStringLiteral("http://www.portalfiscal.inf.br/nfe"), QStringLiteral("4.00")}},
            {QStringLiteral("CTe"), {QStringLiteral("cte/PL_CTe_400/consStatServCTe_v4.00.xsd"), QStringLiteral("retConsStatServCTe"),
                                     QStringLiteral("http://www.portalfiscal.inf.br/cte"), QStringLiteral("4.00")}},
            {QStringLiteral("MDFe"), {QStringLiteral("mdfe/PL_MDFe_300a/consStatServMDFe_v3.00.xsd"),
                                      QStringLiteral("retConsStatServMDFe"), QStringLiteral("http://www.portalfiscal.inf.br/mdfe"),
                                      QStringLiteral("3.00")}}};
        const auto& [xsd, answerRoot, ns, version] = kinds.value(op.doc);
        if (const QString problem = schemaProblem(message, xsd); !problem.isEmpty())
            throw Error(QStringLiteral("Schema: %1").arg(problem));
        // MDF-e carries the state in the SOAP header.
        QString cUF = text(root, "cUF");
        // The whole envelope is parsed again to read cUF from it, and an empty cUF throws, which
        // answers with a fault.
        if (op.doc == QLatin1String("MDFe")) {
            const dfe::xml::DocPtr envelope = dfe::xml::parse(request.envelope, QStringLiteral("The request"));
            cUF = text(xmlDocGetRootElement(envelope.get()), "cUF");
            if (cUF.isEmpty()) throw Error(QStringLiteral("The mdfeCabecMsg header is missing."));
        }
        // A status request that gets this far is always answered with 107.
        request.answeredStatus = 107;
        return statusAnswer(answerRoot, ns, version, tpAmb, cUF);
    }

    const bool nfe = op.doc.startsWith(QLatin1String("NF"));
    const bool cte = op.doc == QLatin1String("CTe");
    // For synchronous MDF-e reception, the key is the infMDFe Id after its four-character prefix,
    // and the state is the first two characters of that key.
    if (op.service == QLatin1String("MDFeRecepcaoSinc")) {
        QString key;
        if (xmlNode* inf = dfe::xml::findElement(root, "infMDFe")) {
            xmlChar* id = xmlGetNoNsProp(inf, BAD_CAST "Id");
            key = QString::fromUtf8(reinterpret_cast<const char*>(id)).mid(4);  // "MDFe" + key
            xmlFree(id);
        }
        const QString cUF = key.left(2);
        // manifestStatus_ is the default outcome. A schema problem overrides it with 215; only
        // when the schema passes can a bad signature override it with 297.
        int cStat = manifestStatus_;
        if (!schemaProblem(message, QStringLiteral("mdfe/PL_MDFe_300a/mdfe_v3.00.xsd")).isEmpty()) cStat = 215;
        else if (!dfe::verifySignature(message, {caPem_}).valid) cStat = 297;
        request.answeredStatus = cStat;
        // The signature's DigestValue is echoed back as digVal.
        return mdfeSyncAnswer(tpAmb, cUF, key, text(root, "DigestValue"), cStat);
    }

    EventFacts facts;
    // A message without tpAmb is answered as environment 2.
    facts.tpAmb = tpAmb.isEmpty() ? QStringLiteral("2") : tpAmb;
    facts.cOrgao = text(root, "cOrgao");
    // The key element's name follows the document type: chNFe, chCTe or chMDFe.
    facts.key = text(root, nfe ? "chNFe" : cte ? "chCTe" : "chMDFe");
    facts.tpEvento = text(root, "tpEvento");
    facts.nSeqEvento = text(root, "nSeqEvento");
    facts.idLote = text(root, "idLote");
    const bool schemaOk = eventSchemaProblem(message, op.doc, facts.tpEvento).isEmpty();
    // An NF-e schema failure rejects the whole lot with 225, and this check comes before
    // lotRejection_ and before the signature is looked at.
    if (nfe && !schemaOk) {
        request.answeredStatus = 225;
        return nfeLotRejection(facts, 225);
    }
    // A lotRejection_ set by the test rejects every NF-e lot with that code, without checking the
    // signature.
    if (nfe && lotRejection_ != 0) {
        request.answeredStatus = lotRejection_;
        return nfeLotRejection(facts, lotRejection_);
    }
    // For events, eventStatus_ is the outcome unless the schema fails (215) or the signature does
    // not verify against the test CA (297).
    int cStat = eventStatus_;
    if (!schemaOk) cStat = 215;
    else if (!dfe::verifySignature(message, {caPem_}).valid) cStat = 297;
    request.answeredStatus = cStat;
    return nfe ? nfeEventAnswer(facts, cStat) : cte ? cteEventAnswer(facts, cStat) : mdfeEventAnswer(facts, cStat);
}

QString TestAuthority::eventSchemaProblem(const QByteArray& message, const QString& doc, const QString& tpEvento) const {
    // NF-e events with tpEvento 110110 use envCCe_v1.00.xsd; every other NF-e event type uses
    // envEvento_v1.00.xsd.
    if (doc.startsWith(QLatin1String("NF")))
        return schemaProblem(message, tpEvento == QLatin1String("110110") ? QStringLiteral("nfe/PL_009_V4/envCCe_v1.00.xsd")
                                                                          : QStringLiteral("nfe/PL_009_V4/envEvento_v1.00.xsd"));
    const bool cte = doc == QLatin1String("CTe");
    QString problem = schemaProblem(message, cte ? QStringLiteral("cte/PL_CTe_400/eventoCTe_v4.00.xsd")
                                                 : QStringLiteral("mdfe/PL_MDFe_300a/eventoMDFe_v3.00.xsd"));
    // detEvento takes any element; the services check the detail of the event types they know.
    static const QHash<QString, QString> details{
        {QStringLiteral("610110"), QStringLiteral("cte/PL_CTe_400/evPrestDesacordo_v4.00.xsd")},
        {QStringLiteral("110112"), QStringLiteral("mdfe/PL_MDFe_300a/evEncMDFe_v3.00.xsd")}};
    // The detEvento content is checked only when the outer schema passes and the event type has a
    // listed detail schema; for example, tpEvento 610110 is checked against
    // evPrestDesacordo_v4.00.xsd.
    if (!problem.isEmpty() || !details.contains(tpEvento)) return problem;
    const dfe::xml::DocPtr parsed = dfe::xml::parse(message, QStringLiteral("The event"));
    xmlNode* detail = dfe::xml::findElement(xmlDocGetRootElement(parsed.get()), "detEvento");
    xmlNode* content = detail ? xmlFirstElementChild(detail) : nullptr;
    // A listed event type whose detEvento has no child element is reported even without a schema
    // root, because this test does not go through schemaProblem.
    if (!content) return QStringLiteral("detEvento is empty");
    // The child element's own text is validated on its own against the detail schema.
    return schemaProblem(dfe::xml::elementText(content), details.value(tpEvento));
}

}  // namespace kq::test
