/*
 * Wraps a message in a SOAP 1.2 envelope, takes the answer element out of an authority's response,
 * and packs or unpacks the GZip-then-Base64 body used by compressed services. A caller builds the
 * envelope with soapEnvelope, posts it, then passes the raw response and the service's accepted
 * answer names to soapAnswer. soapAnswer throws kq::Error for a missing Body, a SOAP Fault or no
 * matching answer. The two compression functions share no state: each sets up and releases its own
 * zlib stream.
 */
#include "dfe/SoapEnvelope.h"

#include "base/Error.h"
#include "dfe/WsXml.h"

#include <zlib.h>

namespace kq::dfe {

namespace {

constexpr const char* kSoap12 = "http://www.w3.org/2003/05/soap-envelope";

// Trims surrounding whitespace and drops a leading XML declaration up to its closing ?>. The
// message can then sit as an element inside the envelope, which carries its own declaration.
QByteArray withoutDeclaration(QByteArray xml) {
    xml = xml.trimmed();
    if (xml.startsWith("<?xml")) xml = xml.mid(xml.indexOf("?>") + 2).trimmed();
    return xml;
}

QByteArray escaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

// Picks the most specific message it can find. It tries a SOAP 1.2 Reason Text element first, then
// a SOAP 1.1 faultstring, and otherwise uses the whole fault's text with whitespace collapsed.
QString faultText(xmlNode* fault) {
    if (xmlNode* reason = xml::findElement(fault->children, "Text")) return xml::nodeText(reason).trimmed();
    if (xmlNode* faultString = xml::findElement(fault->children, "faultstring"))
        return xml::nodeText(faultString).trimmed();
    return xml::nodeText(fault).simplified();
}

}  // namespace

QByteArray soapEnvelope(const SoapMessage& message) {
    const QByteArray ns = escaped(message.wsdlNamespace);
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                      "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap12=\"" +
                      QByteArray(kSoap12) + "\">";
    // Example: headerElement "mdfeCabecMsg", stateCode 35 and dataVersion "3.00" give
    // <soap12:Header><mdfeCabecMsg
    // xmlns="ns"><cUF>35</cUF><versaoDados>3.00</versaoDados></mdfeCabecMsg></soap12:Header>. An
    // empty headerElement leaves out the Header.
    if (!message.headerElement.isEmpty()) {
        const QByteArray header = message.headerElement.toUtf8();
        text += "<soap12:Header><" + header + " xmlns=\"" + ns + "\"><cUF>" +
                QByteArray::number(message.stateCode) + "</cUF><versaoDados>" + escaped(message.dataVersion) +
                "</versaoDados></" + header + "></soap12:Header>";
    }
    const QByteArray data = message.dataElement.toUtf8();
    text += "<soap12:Body><" + data + " xmlns=\"" + ns + "\">" + withoutDeclaration(message.body) + "</" + data +
            "></soap12:Body></soap12:Envelope>";
    return text;
}

QByteArray soapAnswer(const QByteArray& response, const QStringList& answerNames) {
    const xml::DocPtr doc = xml::parse(response, QStringLiteral("A resposta do autorizador"));
    xmlNode* root = xmlDocGetRootElement(doc.get());
    xmlNode* body = xml::findElement(root, "Body");
    if (!body) throw Error(QStringLiteral("A resposta do autorizador não é um envelope SOAP (sem Body)."));
    // The Fault is checked before the answer names, so the authority's own fault text reaches the
    // user instead of a generic missing-answer error.
    if (xmlNode* fault = xml::findElement(body->children, "Fault"))
        throw Error(QStringLiteral("O autorizador respondeu com uma falha SOAP: %1").arg(faultText(fault)));
    // Names are tried in list order and the first one found wins, so a service can accept several
    // spellings of its result element.
    for (const QString& name : answerNames) {
        if (xmlNode* answer = xml::findElement(body->children, name.toUtf8().constData()))
            return xml::elementText(answer);
    }
    throw Error(QStringLiteral("A resposta do autorizador não contém %1.").arg(answerNames.join(QStringLiteral(" nem "))));
}

QByteArray soapGzipBase64(const QByteArray& text) {
    z_stream stream{};
    // 16 + 15 window bits: GZip framing.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Error(QStringLiteral("Não foi possível iniciar a compactação GZip."));
    // The buffer is sized from deflateBound plus slack so that one Z_FINISH call can complete the
    // stream. Any result other than Z_STREAM_END is treated as failure.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(text.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw Error(QStringLiteral("A compactação GZip da mensagem falhou."));
    return out.toBase64();
}

QByteArray soapGunzipBase64(const QByteArray& base64) {
    const auto decoded = QByteArray::fromBase64Encoding(base64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw Error(QStringLiteral("A mensagem compactada não é um texto Base64."));
    const QByteArray& packed = *decoded;
    z_stream stream{};
    if (inflateInit2(&stream, 16 + 15) != Z_OK) throw Error(QStringLiteral("Não foi possível iniciar a descompactação GZip."));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = static_cast<uInt>(packed.size());
    QByteArray out;
    char chunk[16384];
    int result = Z_OK;
    // inflate returns Z_OK while it makes progress and Z_STREAM_END at the end of the first GZip
    // member. Truncated input ends with another code and is reported as invalid. Output past 64
    // MiB forces Z_MEM_ERROR, which stops the loop and is reported the same way.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, static_cast<qsizetype>(sizeof chunk - stream.avail_out));
        if (out.size() > 64 * 1024 * 1024) result = Z_MEM_ERROR;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) throw Error(QStringLiteral("A mensagem compactada não é um GZip válido."));
    return out;
}

}  // namespace kq::dfe
