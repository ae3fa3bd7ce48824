#pragma once

#include "dbf/index/KeyNode.h"

#include <QString>

namespace kq::dbf::index {

// An xBase index expression compiled once against a table's fields and evaluated per record: fields, +, -,
// comparisons, .AND./.OR./.NOT., UPPER, LOWER, STR, STRZERO, DTOS, SUBSTR, LEFT, RIGHT, PADL, PADR, ALLTRIM,
// TRIM, RTRIM, LTRIM, VAL, IIF, DELETED(), RECNO(). A character result always has the expression's width.
class KeyExpression {
public:
    // Throws kq::Error naming the tag and the expression when the expression cannot be evaluated.
    KeyExpression(const QString& text, const TableStructure& structure, const QString& tagName);

    const QString& text() const { return text_; }
    KeyType type() const { return root_.type; }
    // Bytes of a character key, digits of a numeric one (as STR() would give them), 8 for a date, 1 for logical.
    int width() const { return root_.width; }
    int decimals() const { return root_.decimals; }

    KeyValue evaluate(const RecordView& record) const;
    // Convenience for FOR conditions: a logical result (an expression of another type is an error at compile).
    bool isTrue(const RecordView& record) const { return evaluate(record).flag; }

private:
    QString text_;
    KeyNode root_;
};

}  // namespace kq::dbf::index
