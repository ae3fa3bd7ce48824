/*
 * Fills each product's CEST from the CEST table keyed by NCM, asking through CestQuestions when an
 * NCM has none. updateCestByNcm reads all products first, then for each one looks up its NCM, asks
 * if needed, updates ITENS and inserts the answered CEST row. The Answers value carries the last
 * code and description from one question to the next. Everything runs inside one transaction that
 * is committed only after the last product.
 */
#include "maintenance/CestUpdate.h"

#include "sql/Connection.h"

#include <QStringList>

namespace kq::maintenance {
namespace {

struct Product {
    QString code;
    QString ncm;
};

QList<Product> products(sql::Connection& connection) {
    // Read fully before the loop starts, so the updates below work from this list rather than from
    // an open cursor.
    auto rows = connection.query(QStringLiteral("SELECT CODIG, CLFISCAL FROM ITENS ORDER BY CODIG"), {});
    QList<Product> result;
    sql::Row row;
    while (rows->fetch(row)) result.append({row[0].toText(), row[1].toText()});
    return result;
}

std::optional<QString> knownCest(sql::Connection& connection, const QString& ncm) {
    sql::Params params;
    params.set(QStringLiteral("NCM"), ncm);
    // When an NCM has several rows, only the first one fetched is used.
    auto rows = connection.query(QStringLiteral("SELECT CEST FROM CEST WHERE NCM = :NCM"), params);
    sql::Row row;
    if (!rows->fetch(row)) return std::nullopt;
    return row[0].toText();
}

// The answers carried from one question to the next.
struct Answers {
    QString code;
    QString description;
};

void askCest(const CestQuestions& questions, const Product& product, Answers& answers) {
    // The four lines are joined with carriage returns into one message.
    questions.tell(QStringList{QStringLiteral("PROD.: ") + product.code.trimmed(), QStringLiteral("NCM.: ") + product.ncm,
                               QStringLiteral("NÃO ENCONTARDO CEST PARA O PRODUTO!"),
                               QStringLiteral("INFORME CEST DO PRODUTO!")}
                       .join(u'\r'));
    // A cancelled code leaves answers.code as it was, so the previous product's code is reused;
    // dots are removed, so "28.038.00" becomes "2803800".
    if (const auto code = questions.ask(kCestAskCode, answers.code)) answers.code = QString(*code).remove(u'.').trimmed();
    // Repeats until a non-empty description arrives; a cancel clears the description, so the next
    // ask offers nothing to fill in.
    do {
        if (const auto description = questions.ask(kCestAskDescription, answers.description))
            answers.description = *description;
        else
            answers.description.clear();
    } while (answers.description.isEmpty());
}

void addCest(sql::Connection& connection, const Product& product, const Answers& answers) {
    sql::Params params;
    params.set(QStringLiteral("CEST"), answers.code);
    params.set(QStringLiteral("NCM"), product.ncm);
    params.set(QStringLiteral("DESCRICAO"), answers.description);
    connection.execute(QStringLiteral("INSERT INTO CEST (CEST, NCM, DESCRICAO) VALUES (:CEST, :NCM, :DESCRICAO)"), params);
}

}  // namespace

RunCounts updateCestByNcm(sql::Connection& connection, const CestQuestions& questions, const Progress& progress) {
    // An exception from the questions, such as the errors CestAnswers throws, leaves the commit
    // below unreached.
    sql::Transaction transaction(connection);
    const QList<Product> all = products(connection);
    RunCounts counts;
    Answers answers;
    report(progress, 0, int(all.size()));
    for (const Product& product : all) {
        // Queried for each product inside the transaction, so a CEST row inserted for an earlier
        // product with the same NCM is found here and that NCM is not asked again.
        const std::optional<QString> known = knownCest(connection, product.ncm);
        if (!known) askCest(questions, product, answers);
        sql::Params params;
        // A known code takes precedence; otherwise the code just asked is written.
        params.set(QStringLiteral("CEST"), known ? *known : answers.code);
        params.set(QStringLiteral("COD"), product.code);
        counts.written += int(connection.execute(QStringLiteral("UPDATE ITENS SET CEST = :CEST WHERE CODIG = :COD"), params));
        // Inserted after the update, with the same code and description that went to ITENS.
        if (!known) addCest(connection, product, answers);
        // read counts the products visited and is reported against the list size, for example 3 of
        // 120.
        report(progress, ++counts.read, int(all.size()));
    }
    transaction.commit();
    return counts;
}

}  // namespace kq::maintenance
