#pragma once

#include "dfe/WsTypes.h"

#include <QHash>
#include <array>
#include <QList>
#include <QString>

namespace kq::dfe {

// One web service of one authority in one environment.
struct Endpoint {
    QString authority;       // "SP", "SVRS", "AN" ...
    QString url;
    QString wsdlNamespace;   // also the namespace of the message wrapper (nfeDadosMsg ...)
    QString operation;       // "nfeStatusServicoNF"
    QString soapAction() const { return wsdlNamespace + QLatin1Char('/') + operation; }
};

// The authorities' web-service addresses and which authority serves each state, kept as a data file that
// support staff can replace without a new program: the table built into the program, or the file
// "dfe-enderecos.txt" beside the program when its revision is the same or newer.
class EndpointTable {
public:
    static constexpr const char* kFileName = "dfe-enderecos.txt";

    // Parses the table's text; `origin` names it in messages. Throws kq::Error naming the line of a
    // malformed row.
    static EndpointTable parse(const QString& text, const QString& origin);
    // The built-in table, or the file in `folder` when it is at least as new. A file beside the program
    // that cannot be read or parsed is an error, not silently ignored.
    static EndpointTable load(const QString& folder);
    // load() with the program's folder, once per process.
    static const EndpointTable& standard();

    QString revision() const { return revision_; }
    QString origin() const { return origin_; }

    // "SP" -> 35; throws kq::Error for a text that is not one of the 27 state codes.
    int stateCode(const QString& state) const;
    // 35 -> "SP"; throws kq::Error for a number that is no state's code.
    QString stateOfCode(int code) const;
    // The authority that serves the state for the document kind ("SVRS" for MDF-e everywhere).
    QString authorityFor(DocKind kind, const QString& state) const;
    // The service for a state: the state's authority's address. Throws kq::Error naming the document,
    // service, state and environment when the table has none.
    Endpoint find(DocKind kind, const QString& service, const QString& state, Environment env) const;

private:
    struct StateRow {
        int code = 0;
        std::array<QString, 4> authority;  // by DocKind
    };
    QString revision_;
    QString origin_;
    QHash<QString, StateRow> states_;
    QHash<QString, Endpoint> operations_;  // key: doc|service
    QHash<QString, QString> urls_;          // key: doc|service|authority|env
};

}  // namespace kq::dfe
