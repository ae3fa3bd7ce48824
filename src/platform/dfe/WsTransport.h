#pragma once

#include "dfe/CertA1.h"
#include "dfe/WsSettings.h"

#include <QByteArray>
#include <QString>

namespace kq::dfe {

// One request and what came back, kept for the log and for saving.
struct WsExchange {
    QString url;
    QString soapAction;
    QByteArray request;
    QByteArray response;
    long httpStatus = 0;
    qint64 elapsedMs = 0;
};

// SOAP 1.2 over HTTPS with the client certificate: TLS 1.2 or later, the server's certificate and name
// always verified, the settings' CA bundle, timeout and proxy.
class WsTransport {
public:
    WsTransport(const WsSettings& settings, Certificate certificate, WsLog log = {});

    // Posts the envelope and returns the exchange when the server answered with HTTP 200, or with
    // HTTP 500 carrying a SOAP body (a SOAP fault). Throws kq::Error naming the address for a
    // connection, TLS or timeout failure and any other HTTP status; `exchange` keeps what was sent and
    // received either way.
    WsExchange post(const QString& url, const QString& soapAction, const QByteArray& envelope);
    const WsExchange& lastExchange() const { return last_; }

private:
    const WsSettings& settings_;
    Certificate certificate_;
    WsLog log_;
    WsExchange last_;
};

// The address without user name or password, for log lines and messages.
QString urlForLog(const QString& url);

}  // namespace kq::dfe
