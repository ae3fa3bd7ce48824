/*
 * Reads and writes ARQ_SAI through one sql::Connection. numbers() lists invoice numbers for a date
 * range. writeProtocol() stores an authorised protocol's text in PROTO once widthProblem() has
 * checked its length. That check uses PROTO's width, which protocolWidth() reads from the table's
 * fields once and keeps for the object's lifetime.
 */
#include "dbftools/protocol/IssuedInvoices.h"

#include "base/Error.h"
#include "sql/Connection.h"

namespace kq::dbftools {

namespace {

const QString kTable = QStringLiteral("ARQ_SAI");

}  // namespace

QStringList IssuedInvoices::numbers(const QDate& from, const QDate& to, bool onlyWithoutProtocol) {
    sql::Params params;
    params.set(QStringLiteral("DE"), sql::Value(from));
    params.set(QStringLiteral("ATE"), sql::Value(to));
    // The filter is spliced in front of the date condition, so with it the clause reads
    // "EMPTY(PROTO) AND DTEMI BETWEEN :DE AND :ATE"; the dates themselves go as parameters.
    const QString filter = onlyWithoutProtocol ? QStringLiteral("EMPTY(PROTO) AND ") : QString();
    auto rows = connection_.query(
        QStringLiteral("SELECT NR_NF FROM ARQ_SAI WHERE %1DTEMI BETWEEN :DE AND :ATE ORDER BY NR_NF").arg(filter), params);
    QStringList numbers;
    sql::Row row;
    while (rows->fetch(row)) numbers << row[0].toText().trimmed();
    return numbers;
}

std::optional<QString> IssuedInvoices::widthProblem(const NfeProtocol& protocol) {
    const int width = protocolWidth();
    const qsizetype length = protocol.text().size();
    // A width of zero or less counts as no limit. Example: a 109-character text against a PROTO of
    // width 100 gives a message with 109 and 100.
    if (width <= 0 || length <= width) return std::nullopt;
    const auto number = protocol.numberValue();
    return QStringLiteral("NOTA FISCAL.: %1 NÃO ATUALIZADA: O PROTOCOLO TEM %2 CARACTERES E O CAMPO PROTO DE "
                          "ARQ_SAI TEM %3")
        .arg(number ? sixDigits(*number) : protocol.number)
        .arg(length)
        .arg(width);
}

std::optional<QString> IssuedInvoices::writeProtocol(const NfeProtocol& protocol, const QString& storedNumber) {
    if (!protocol.authorised()) return std::nullopt;
    const auto number = protocol.numberValue();
    if (!number)
        throw Error(QStringLiteral("'%1' não é um número inteiro válido (número da NF-e)").arg(protocol.number));
    // The number check runs before the width check, so a number that is none throws even when the
    // text would not fit.
    if (auto problem = widthProblem(protocol)) return problem;
    // Without a stored number the key is the padded form, 123 -> "000123"; passing the value
    // listed by numbers() makes the UPDATE match the row as it was read.
    const QString key = storedNumber.isEmpty() ? sixDigits(*number) : storedNumber;
    sql::Params params;
    params.set(QStringLiteral("PROTO"), sql::Value(protocol.text()));
    params.set(QStringLiteral("NR_NF"), sql::Value(key));
    // execute answers the rows changed; zero means no NR_NF equals the key.
    if (connection_.execute(QStringLiteral("UPDATE ARQ_SAI SET PROTO = :PROTO WHERE NR_NF = :NR_NF"), params) == 0)
        return QStringLiteral("NOTA FISCAL.: %1 NÃO ATUALIZADA: NÃO ENCONTRADA EM ARQ_SAI").arg(key);
    return std::nullopt;
}

int IssuedInvoices::protocolWidth() {
    // Only a found width is cached; a table without PROTO throws again on every call.
    if (!protocolWidth_) {
        for (const sql::Column& column : connection_.tableFields(kTable))
            if (column.name.compare(QStringLiteral("PROTO"), Qt::CaseInsensitive) == 0) protocolWidth_ = column.width;
        if (!protocolWidth_) throw Error(QStringLiteral("A tabela %1 não tem o campo PROTO").arg(kTable));
    }
    return *protocolWidth_;
}

}  // namespace kq::dbftools
