#pragma once

#include "dfe/CertA1.h"
#include "dfe/EndpointTable.h"
#include "dfe/WsService.h"
#include "dfe/WsSettings.h"
#include "dfe/WsStatus.h"
#include "dfe/WsTransport.h"

namespace kq::dfe {

// The outcome of one web-service call.
struct WsCall {
    Endpoint endpoint;
    WsExchange exchange;  // the whole request and response ("RetornoWS")
    QByteArray answer;    // the answer element ("RetWS"), found wherever the authority wrapped it
};

// Calls the authorities' web services with the settings given: finds the address of the state's
// authority, validates the message against its schema, wraps it in the service's SOAP envelope, posts
// it with the A1 certificate and takes the answer out.
class WsClient {
public:
    explicit WsClient(WsSettings settings, const EndpointTable& endpoints = EndpointTable::standard(), WsLog log = {});

    const WsSettings& settings() const { return settings_; }
    const EndpointTable& endpoints() const { return endpoints_; }

    // The settings' certificate, loaded on first use from its file or from the certificate folder by
    // serial number. Throws kq::Error when none is set or it does not open.
    const Certificate& certificate();

    // Throws kq::Error listing every schema error in the alert format when validation is on and the
    // message does not match `schemaFile` of the schema folder; does nothing for an empty `schemaFile`.
    void checkSchema(const QByteArray& message, const QString& schemaFile) const;

    // `state` picks the authority and the MDF-e header's cUF (empty: the settings' state). An empty
    // `schemaFile` skips the local schema check (for messages whose schema the caller does not know).
    WsCall call(const WsService& service, const QByteArray& message, const QString& schemaFile,
                const QString& state = {});

    // Passes a line to the client's log.
    void log(const QString& line) const;

    // What the last call sent and received, also when it failed.
    const WsExchange& lastExchange() const { return lastExchange_; }

    // Told the kind of work before each call and Idle when the call ends, also when it fails.
    void setStatusHandler(WsStatusHandler handler) { statusHandler_ = std::move(handler); }
    // The kind of work a call to this service reports.
    static WsStatus statusOf(const WsService& service);

private:
    void saveExchange(const WsService& service, const WsExchange& exchange) const;
    WsCall send(const WsService& service, const QByteArray& message, const QString& schemaFile,
                const QString& state);

    WsSettings settings_;
    const EndpointTable& endpoints_;
    WsLog log_;
    Certificate certificate_;
    WsExchange lastExchange_;
    WsStatusHandler statusHandler_;
};

}  // namespace kq::dfe
