#pragma once

#include "TestPki.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

namespace kq::test {

// A stand-in for the tax authorities' web services: an HTTPS server on 127.0.0.1 (a free port) with a
// certificate of the test CA, that demands a client certificate of that CA, checks each request's SOAP
// action, the schema of the message (when a schema root is given) and its signature, and answers in
// the published return layouts: status 107, events 135 or the status set with setEventStatus (136, or a
// rejection such as 573 duplicate or 594 sequence), an NF-e lot rejected as a whole with setLotRejection,
// MDF-e synchronous reception 100; schema failures 225 (NF-e lot) or 215, signature failures 297. The
// detail of a CT-e or MDF-e event is checked against its own schema too, as the services do.
class TestAuthority {
public:
    struct Request {
        QString path;              // "/NFe/NFeStatusServico4"
        QString soapAction;
        QByteArray envelope;
        QByteArray message;        // the message element (decompressed for the synchronous MDF-e)
        QString clientCnpj;        // from the TLS client certificate
        int answeredStatus = 0;    // cStat answered (0: SOAP fault)
    };

    // `schemaRoot`: the folder holding nfe/PL_009_V4, cte/PL_CTe_400 and mdfe/PL_MDFe_300a; empty: no
    // schema check. Throws kq::Error when the server cannot start.
    TestAuthority(const TestPki& pki, QString schemaRoot);
    ~TestAuthority();

    quint16 port() const { return port_; }
    // The program's endpoint table with every address pointing at this server.
    QString endpointTable() const;
    void setEventStatus(int cStat) { eventStatus_ = cStat; }
    // The answer to a valid, well-signed MDF-e: 100 authorised (the default) or a rejection.
    void setManifestStatus(int cStat) { manifestStatus_ = cStat; }
    // A non-zero status rejects every NF-e event lot as a whole (no event result); 0 ends that.
    void setLotRejection(int cStat) { lotRejection_ = cStat; }
    // Switches the schema check off and on (on by default when a schema root is given).
    void setSchemaCheck(bool on) { schemaCheck_ = on; }
    QList<Request> requests() const;
    // Handshakes that failed (no client certificate, untrusted certificate): their OpenSSL reason.
    QStringList refusedHandshakes() const;

private:
    struct Operation {
        QString doc;
        QString service;
        QString wsdlNamespace;
        QString operation;
    };
    void serve();
    void handle(int socket);
    QByteArray respond(Request& request);
    QByteArray answerFor(const Operation& op, Request& request, const QByteArray& message);
    QString schemaProblem(const QByteArray& message, const QString& relativeXsd) const;
    QString eventSchemaProblem(const QByteArray& message, const QString& doc, const QString& tpEvento) const;

    QString schemaRoot_;
    QByteArray caPem_;
    QHash<QString, Operation> operations_;  // by path
    QString tableText_;
    void* sslContext_ = nullptr;
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> eventStatus_{135};
    std::atomic<int> manifestStatus_{100};
    std::atomic<int> lotRejection_{0};
    std::atomic<bool> schemaCheck_{true};
    mutable QMutex mutex_;
    QList<Request> requests_;
    QStringList refused_;
    std::thread thread_;
};

}  // namespace kq::test
