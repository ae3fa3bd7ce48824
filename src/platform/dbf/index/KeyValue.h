#pragma once

#include "dbf/DbfTable.h"

#include <QByteArray>
#include <QString>

namespace kq::dbf::index {

enum class KeyType { Character, Numeric, Date, Logical };

// The value of an xBase expression: text stays in the table's code page, dates are Julian day numbers
// (0 for an empty date).
struct KeyValue {
    KeyType type = KeyType::Character;
    QByteArray text;
    double number = 0;
    qint64 julian = 0;
    bool flag = false;

    static KeyValue character(QByteArray bytes) { return {KeyType::Character, std::move(bytes), 0, 0, false}; }
    static KeyValue numeric(double value) { return {KeyType::Numeric, {}, value, 0, false}; }
    static KeyValue date(qint64 julianDay) { return {KeyType::Date, {}, 0, julianDay, false}; }
    static KeyValue logical(bool value) { return {KeyType::Logical, {}, 0, 0, value}; }
};

// One record as the expressions read it.
struct RecordView {
    const TableStructure& structure;
    const FieldCodec& codec;
    const uchar* bytes;  // the record, delete flag first
    quint32 number;
};

}  // namespace kq::dbf::index
