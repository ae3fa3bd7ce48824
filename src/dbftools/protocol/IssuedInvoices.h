#pragma once

#include "dbftools/protocol/NfeProtocol.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace kq::sql {
class Connection;
}

namespace kq::dbftools {

// The issued invoices of ARQ_SAI as the protocol correction reads and writes them.
class IssuedInvoices {
public:
    explicit IssuedInvoices(sql::Connection& connection) : connection_(connection) {}

    // The trimmed NR_NF of the invoices issued between `from` and `to` (both included), in NR_NF order; with
    // `onlyWithoutProtocol`, those whose PROTO is empty.
    QStringList numbers(const QDate& from, const QDate& to, bool onlyWithoutProtocol);

    // The message that says why the protocol cannot be stored: its text is wider than PROTO. Nothing when it fits.
    std::optional<QString> widthProblem(const NfeProtocol& protocol);

    // Sets PROTO to the protocol's text on every row whose NR_NF is `storedNumber` (the value as read from the
    // table) or, without one, the protocol's number with six digits, in one statement under the table's record
    // locks. Answers nothing when it wrote, or, leaving every row as it was, the width problem or the message that
    // no row has that number. Does nothing for an invoice that is not authorised; throws kq::Error for one whose
    // number is none. Errors of the engine go through.
    std::optional<QString> writeProtocol(const NfeProtocol& protocol, const QString& storedNumber = {});

private:
    int protocolWidth();

    sql::Connection& connection_;
    std::optional<int> protocolWidth_;
};

}  // namespace kq::dbftools
