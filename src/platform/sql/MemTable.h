#pragma once

#include "sql/Connection.h"

#include <functional>

namespace kq::sql {

// A declared field of an in-memory table. Text longer than `width` is cut to it; a Decimal field keeps
// `decimals` places (halves away from zero).
struct MemField {
    QString name;
    FieldKind kind = FieldKind::Text;
    int width = 0;  // 0: no limit
    int decimals = 0;
};

// An in-memory table with fields declared by the window that owns it: the work tables, grids and history
// lists of the tools. Rows are edited in a buffer: insert() or edit(), setValue(), then post() or cancel().
class MemTable {
public:
    explicit MemTable(QList<MemField> fields = {});

    const QList<MemField>& fields() const { return fields_; }
    int fieldIndex(const QString& name) const;  // -1 when absent

    void insert();
    void edit();
    void setValue(const QString& field, const Value& value);
    void post();
    void cancel();
    bool isEditing() const { return editing_ != Editing::None; }

    bool eof() const { return current_ >= int(rows_.size()); }
    void first() { current_ = 0; }
    void next() {
        if (!eof()) ++current_;
    }
    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    int rowCount() const { return int(rows_.size()); }

    // The current row's value (the edit buffer while editing).
    const Value& value(const QString& field) const;
    QString text(const QString& field) const { return value(field).toText(); }
    const Row& row(int index) const { return rows_.at(index); }
    const Value& at(int row, int column) const { return rows_.at(row).at(column); }

    // Sorts by the named fields, ascending; NULL first. Stable.
    void sortBy(const QStringList& fieldNames);
    // Removes every row.
    void empty();

    // Called after every change of rows (post, empty, sort), so a grid model can refresh.
    void setChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

private:
    enum class Editing { None, Insert, Edit };
    int requireField(const QString& name) const;
    Value coerce(const MemField& field, const Value& value) const;
    void changed();

    QList<MemField> fields_;
    std::vector<Row> rows_;
    Row buffer_;
    Editing editing_ = Editing::None;
    int current_ = 0;
    std::function<void()> listener_;
};

}  // namespace kq::sql
