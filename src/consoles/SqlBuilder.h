#pragma once

#include <QString>

namespace kq::consoles {

// The console's statement builder: it collects conditions and assignments typed in its rows and writes
// statement text. It never runs anything.
class SqlBuilder {
public:
    enum class Command { Select = 0, Update = 1, Delete = 2, Insert = 3 };
    enum class ValueType { Date, Number, Text };

    // Adds "field op value" to the condition list, joined with " AND ". A text value is quoted (with "%"
    // around it for LIKE); a number goes as typed; a date adds nothing. Returns false when nothing was added.
    bool addCondition(const QString& field, const QString& op, const QString& value, ValueType type);
    // Adds "field = value" to the update list and field/value to the insert lists.
    bool addAssignment(const QString& field, const QString& value, ValueType type);

    // The statement for the chosen command over `table`.
    QString build(Command command, const QString& table, const QString& fields, const QString& orderBy) const;

    void clear();

    // The accumulated lists; the condition and update lists may be edited by hand in the window.
    QString conditions() const { return conditions_; }
    void setConditions(const QString& text) { conditions_ = text; }
    QString updates() const { return updates_; }
    void setUpdates(const QString& text) { updates_ = text; }
    QString insertFields() const { return insertFields_; }
    QString insertValues() const { return insertValues_; }

    static QString quoted(const QString& text);

private:
    QString conditions_;
    QString updates_;
    QString insertFields_;
    QString insertValues_;
};

// A statement opens a result when any of its lines holds "SELECT" (upper case, anywhere); anything else is
// executed as a command.
bool opensResult(const QString& statement);

}  // namespace kq::consoles
