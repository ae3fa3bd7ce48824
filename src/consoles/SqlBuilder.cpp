/*
 * Collects WHERE conditions and SET/INSERT assignments as text over several calls, then builds one
 * statement from them. build reads only the lists the chosen command uses, so conditions and
 * assignments can be added in any order before it. clear empties all four lists at once. quoted
 * makes each text value a single literal.
 */
#include "consoles/SqlBuilder.h"

namespace kq::consoles {

QString SqlBuilder::quoted(const QString& text) {
    QString inner = text;
    // Doubles each single quote so the value stays one literal: O'BRIEN becomes 'O''BRIEN'.
    inner.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

bool SqlBuilder::addCondition(const QString& field, const QString& op, const QString& value, ValueType type) {
    // Returns before touching the list, so an empty value or a date type leaves the conditions as
    // they were.
    if (value.isEmpty() || type == ValueType::Date) return false;
    QString operand = value;
    // For LIKE the percent signs are added before quoting: field NOME, op LIKE, value ANA gives
    // NOME LIKE '%ANA%'. A Number value is used as typed, unquoted.
    if (type == ValueType::Text) operand = quoted(op == QLatin1String("LIKE") ? u'%' + value + u'%' : value);
    const QString condition = field + u' ' + op + u' ' + operand;
    // The test trims because the list can be set by hand; text of only blanks is replaced rather
    // than joined with AND.
    if (conditions_.trimmed().isEmpty())
        conditions_ = condition;
    else
        conditions_ += QLatin1String(" AND ") + condition;
    return true;
}

bool SqlBuilder::addAssignment(const QString& field, const QString& value, ValueType type) {
    if (value.isEmpty() || type == ValueType::Date) return false;
    const QString operand = type == ValueType::Text ? quoted(value) : value;
    // Only updates_ decides whether this is the first assignment, and the insert lists follow that
    // same branch.
    if (updates_.trimmed().isEmpty()) {
        insertFields_ = field;
        insertValues_ = operand;
        updates_ = field + QLatin1String(" = ") + operand;
    } else {
        // Fields A then B with values 1 (number) and X (text) give insert lists "A,B" and "1,'X'"
        // and updates "A = 1, B = 'X'".
        insertFields_ += u',' + field;
        insertValues_ += u',' + operand;
        updates_ += QLatin1String(", ") + field + QLatin1String(" = ") + operand;
    }
    return true;
}

QString SqlBuilder::build(Command command, const QString& table, const QString& fields, const QString& orderBy) const {
    // WHERE is omitted only when the condition list is empty; Select, Update and Delete all append
    // it, Insert never does.
    const QString where = conditions_.isEmpty() ? QString() : QLatin1String(" WHERE ") + conditions_;
    switch (command) {
    case Command::Select: {
        QString sql = QLatin1String(" SELECT ") + fields + QLatin1String(" FROM ") + table + where;
        if (!orderBy.isEmpty()) sql += QLatin1String(" ORDER BY ") + orderBy;
        return sql;
    }
    case Command::Update: return QLatin1String(" UPDATE ") + table + QLatin1String(" SET ") + updates_ + where;
    case Command::Delete: return QLatin1String(" DELETE FROM ") + table + where;
    case Command::Insert:
        return QLatin1String(" INSERT INTO ") + table + u'(' + insertFields_ + QLatin1String(") VALUES( ") +
               insertValues_ + u')';
    }
    // Reached only for a value outside the four enumerators, and gives an empty string.
    return {};
}

void SqlBuilder::clear() {
    conditions_.clear();
    updates_.clear();
    insertFields_.clear();
    insertValues_.clear();
}

// A plain substring test, so "SELECT" inside an UPDATE's subquery or inside quoted text also
// counts.
bool opensResult(const QString& statement) { return statement.contains(QLatin1String("SELECT")); }

}  // namespace kq::consoles
