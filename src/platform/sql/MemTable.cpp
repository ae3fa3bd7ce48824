/*
 * Keeps an in-memory table's rows and a current-row cursor, with one edit buffer that insert() or
 * edit() fills, setValue() writes after fitting each value to its field's declared kind, and
 * post() moves into the rows. Nothing reaches the rows until post(). Only post(), sortBy() and
 * empty() change the rows, and each of them then calls the change listener that a grid model sets.
 * The cursor is at eof when it equals the row count.
 */
#include "sql/MemTable.h"

#include "base/Error.h"

#include <algorithm>

namespace kq::sql {

MemTable::MemTable(QList<MemField> fields) : fields_(std::move(fields)) {}

int MemTable::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int MemTable::requireField(const QString& name) const {
    const int index = fieldIndex(name);
    if (index < 0) throw Error(QStringLiteral("Campo '%1' não existe na tabela em memória").arg(name));
    return index;
}

void MemTable::insert() {
    // A new row starts as one NULL per declared field, so unset fields stay NULL after post().
    buffer_.assign(fields_.size(), Value());
    editing_ = Editing::Insert;
}

void MemTable::edit() {
    if (eof()) throw Error(QStringLiteral("Nenhum registro atual para alterar"));
    // The buffer is a copy, so cancel() leaves the current row as it was.
    buffer_ = rows_[current_];
    editing_ = Editing::Edit;
}

void MemTable::setValue(const QString& field, const Value& value) {
    if (editing_ == Editing::None) throw Error(QStringLiteral("A tabela em memória não está em edição"));
    const int index = requireField(field);
    buffer_[index] = coerce(fields_[index], value);
}

Value MemTable::coerce(const MemField& field, const Value& value) const {
    if (value.isNull()) return value;
    switch (field.kind) {
    case FieldKind::Text: {
        QString text = value.toText();
        // With width 5, the text "abcdefg" is stored as "abcde"; width 0 keeps the text whole.
        if (field.width > 0 && text.size() > field.width) text.truncate(field.width);
        return Value(text);
    }
    case FieldKind::Integer: return Value(value.toInt());
    case FieldKind::Decimal: return Value(value.toDecimal().rounded(field.decimals));
    case FieldKind::Float: return Value(value.toDouble());
    case FieldKind::Date: return Value(value.toDate());
    case FieldKind::DateTime: return Value(value.toDateTime());
    default: return value;
    }
}

void MemTable::post() {
    if (editing_ == Editing::None) return;
    if (editing_ == Editing::Insert) {
        rows_.push_back(std::move(buffer_));
        // The cursor moves onto the row just appended.
        current_ = int(rows_.size()) - 1;
    } else {
        rows_[current_] = std::move(buffer_);
    }
    buffer_.clear();
    editing_ = Editing::None;
    changed();
}

void MemTable::cancel() {
    buffer_.clear();
    editing_ = Editing::None;
}

void MemTable::setCurrentRow(int row) {
    // A row equal to the row count is accepted; it puts the cursor at eof.
    if (row < 0 || row > int(rows_.size())) throw Error(QStringLiteral("Registro %1 fora da tabela").arg(row));
    current_ = row;
}

const Value& MemTable::value(const QString& field) const {
    const int index = requireField(field);
    // While editing, reads come from the buffer, including for an insert where no current row
    // exists.
    if (editing_ != Editing::None) return buffer_[index];
    if (eof()) throw Error(QStringLiteral("Nenhum registro atual na tabela em memória"));
    return rows_[current_][index];
}

namespace {

int compareValues(const Value& a, const Value& b) {
    // NULL sorts before any value, and two NULLs are equal.
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.holds<QString>() && b.holds<QString>()) return a.get<QString>().compare(b.get<QString>());
    // When the left value is a date or date-time, both sides are compared as date-times.
    if (a.holds<QDate>() || a.holds<QDateTime>()) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.holds<double>() || b.holds<double>()) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.holds<QString>() || b.holds<QString>()) return a.toText().compare(b.toText());
    // What is left is compared as decimals, e.g. integers and Decimal values.
    return a.toDecimal().compare(b.toDecimal());
}

}  // namespace

void MemTable::sortBy(const QStringList& fieldNames) {
    QList<int> columns;
    for (const auto& name : fieldNames) columns << requireField(name);
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
        for (int c : columns) {
            const int order = compareValues(a[c], b[c]);
            // The first field whose values differ decides; rows equal on every field keep their
            // order through stable_sort.
            if (order != 0) return order < 0;
        }
        return false;
    });
    current_ = 0;
    changed();
}

void MemTable::empty() {
    rows_.clear();
    // Sorting and emptying leave the cursor on the first row; emptying also drops an unposted
    // edit.
    cancel();
    current_ = 0;
    changed();
}

void MemTable::changed() {
    if (listener_) listener_();
}

}  // namespace kq::sql
