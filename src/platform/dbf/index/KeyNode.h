#pragma once

#include "dbf/index/KeyValue.h"

#include <QList>
#include <functional>
#include <memory>
#include <stdexcept>

namespace kq::dbf::index {

// A compiled part of a key expression: its static type and width, and how to compute it for a record.
// `record` is null when a constant part is computed at compile time.
struct KeyNode {
    KeyType type = KeyType::Character;
    int width = 0;     // bytes of a character result; digits of a numeric one
    int decimals = 0;  // of a numeric result
    bool constant = false;
    std::function<KeyValue(const RecordView* record)> eval;
};

using KeyNodes = QList<KeyNode>;

// Why an expression cannot be compiled; the caller adds the tag and the expression.
struct KeyCompileError : std::runtime_error {
    explicit KeyCompileError(const QString& why) : std::runtime_error(why.toStdString()), reason(why) {}
    QString reason;
};

// Builds the node of the function `name` over `args` (names in upper case).
KeyNode makeFunction(const QString& name, const KeyNodes& args);
// Builds the node of a binary operator: + - = == <> < <= > >= .AND. .OR.
KeyNode makeOperator(const QString& op, const KeyNode& left, const KeyNode& right);
KeyNode makeNot(const KeyNode& operand);
KeyNode makeField(const TableStructure& structure, const QString& name);
KeyNode makeConstant(const KeyValue& value, int width, int decimals = 0);

// Helpers shared by the function builders.
QByteArray rightTrimmed(const QByteArray& text);
QByteArray leftTrimmed(const QByteArray& text);
QByteArray fitted(QByteArray text, int width, char fill = ' ');

}  // namespace kq::dbf::index
