#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kq::dfe {

// What goes into one SOAP 1.2 request to an authority.
struct SoapMessage {
    QString wsdlNamespace;      // the service's namespace, also that of the wrapper elements
    QString dataElement;        // "nfeDadosMsg", "cteDadosMsg", "mdfeDadosMsg"
    QByteArray body;            // the message XML (without XML declaration), or the Base64 text of a compressed one
    QString headerElement;      // "mdfeCabecMsg" for the MDF-e services that declare it; empty: no header
    int stateCode = 0;          // header cUF
    QString dataVersion;        // header versaoDados
};

// The SOAP 1.2 envelope text, UTF-8 with an XML declaration. The message XML goes in as an element; an XML
// declaration at its start is dropped.
QByteArray soapEnvelope(const SoapMessage& message);

// The answer element found anywhere below the SOAP Body whose local name is one of `answerNames`
// (authorities wrap it in different result elements), as a document of its own. Throws kq::Error with
// the fault text for a SOAP Fault, and naming what was expected when no such element is there.
QByteArray soapAnswer(const QByteArray& response, const QStringList& answerNames);

// GZip of the text, then Base64: the body of the synchronous MDF-e reception.
QByteArray soapGzipBase64(const QByteArray& text);
// The reverse; throws kq::Error when the text is not Base64 of GZip data.
QByteArray soapGunzipBase64(const QByteArray& base64);

}  // namespace kq::dfe
