// Fields, constants and operators of key expressions.
#include "dbf/Bytes.h"
#include "dbf/FieldCodec.h"
#include "dbf/index/KeyNode.h"

#include <cstring>

namespace kq::dbf::index {
namespace {

double fieldNumber(const Field& field, const uchar* record) {
    const uchar* p = record + field.offset;
    switch (field.type) {
    case 'I': return double(qint32(readLe32(p)));
    case 'Y': return double(readLe64(p)) / 10000.0;
    case 'B': {
        const qint64 bits = readLe64(p);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    default: return QByteArray(reinterpret_cast<const char*>(p), field.length).trimmed().toDouble();
    }
}

// Field nodes are never constant, since their value changes with each record. The width comes from
// the caller, while the decimals come from the field.
KeyNode numericField(const Field& field, int width) {
    return {KeyType::Numeric, width, field.decimals, false,
            [field](const RecordView* r) { return KeyValue::numeric(fieldNumber(field, r->bytes)); }};
}

// Marked noreturn so that operator builders can end on it without returning a value.
[[noreturn]] void mismatch(const QString& op) {
    throw KeyCompileError(QStringLiteral("tipos incompatíveis em \"%1\"").arg(op));
}

// Only a's type picks the rule, so callers must pass two values of the same type. Text compares
// byte by byte in the code page over the shorter length, and on a tie the shorter text sorts
// first: "AB" against "ABC" gives 0 from memcmp, then 2 - 3 = -1. The length check keeps empty
// text away from memcmp.
int compareValues(const KeyValue& a, const KeyValue& b) {
    switch (a.type) {
    case KeyType::Character: {
        const size_t n = size_t(qMin(a.text.size(), b.text.size()));
        const int c = n ? std::memcmp(a.text.constData(), b.text.constData(), n) : 0;
        if (c) return c;
        return int(a.text.size() - b.text.size());
    }
    case KeyType::Numeric: return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    case KeyType::Date: return a.julian < b.julian ? -1 : (a.julian > b.julian ? 1 : 0);
    case KeyType::Logical: return int(a.flag) - int(b.flag);
    }
    return 0;
}

// `=` with SET EXACT OFF: a text equals another that it starts with.
bool looselyEqual(const KeyValue& a, const KeyValue& b) {
    // The test is one-sided: "ABC" = "AB" is true but "AB" = "ABC" is false, and any text equals
    // an empty right operand.
    if (a.type == KeyType::Character) return a.text.startsWith(b.text);
    return compareValues(a, b) == 0;
}

// Both sides must share a type. Any operator other than =, ==, <>, <, <= and > lands on the final
// branch and acts as >=.
KeyNode comparison(const QString& op, const KeyNode& left, const KeyNode& right) {
    if (left.type != right.type) mismatch(op);
    auto l = left.eval;
    auto r = right.eval;
    std::function<bool(const KeyValue&, const KeyValue&)> test;
    // Only `=` and `<>` use the prefix rule; `==` needs the whole text to match.
    if (op == QLatin1String("=")) test = looselyEqual;
    else if (op == QLatin1String("==")) test = [](auto& a, auto& b) { return compareValues(a, b) == 0; };
    else if (op == QLatin1String("<>")) test = [](auto& a, auto& b) { return !looselyEqual(a, b); };
    else if (op == QLatin1String("<")) test = [](auto& a, auto& b) { return compareValues(a, b) < 0; };
    else if (op == QLatin1String("<=")) test = [](auto& a, auto& b) { return compareValues(a, b) <= 0; };
    else if (op == QLatin1String(">")) test = [](auto& a, auto& b) { return compareValues(a, b) > 0; };
    else test = [](auto& a, auto& b) { return compareValues(a, b) >= 0; };
    // The result is constant only when both operands are. Each record evaluates both sides afresh.
    return {KeyType::Logical, 1, 0, left.constant && right.constant,
            [l, r, test](const RecordView* rec) { return KeyValue::logical(test(l(rec), r(rec))); }};
}

// Any operator other than .AND. is taken as .OR.. The && and || in the lambda skip the right side
// once the left side decides the result.
KeyNode logicalJoin(const QString& op, const KeyNode& left, const KeyNode& right) {
    if (left.type != KeyType::Logical || right.type != KeyType::Logical) mismatch(op);
    auto l = left.eval;
    auto r = right.eval;
    const bool isAnd = op == QLatin1String(".AND.");
    return {KeyType::Logical, 1, 0, left.constant && right.constant, [l, r, isAnd](const RecordView* rec) {
                return KeyValue::logical(isAnd ? (l(rec).flag && r(rec).flag) : (l(rec).flag || r(rec).flag));
            }};
}

// The width is the sum of both widths, and the result is constant only if both sides are. Example
// for "-": "AB  " and "CD" give "ABCD  ", still six bytes.
KeyNode textJoin(bool minus, const KeyNode& left, const KeyNode& right) {
    auto l = left.eval;
    auto r = right.eval;
    return {KeyType::Character, left.width + right.width, 0, left.constant && right.constant,
            [l, r, minus](const RecordView* rec) {
                QByteArray a = l(rec).text;
                const QByteArray b = r(rec).text;
                if (!minus) return KeyValue::character(a + b);
                // xBase "-" moves the left operand's trailing blanks to the end of the result.
                const QByteArray trimmed = rightTrimmed(a);
                return KeyValue::character(trimmed + b + QByteArray(a.size() - trimmed.size(), ' '));
            }};
}

// Handles numeric plus or minus numeric, date plus or minus a number of days, number plus date,
// and date minus date. Every other mix of types throws.
KeyNode arithmetic(const QString& op, const KeyNode& left, const KeyNode& right) {
    const bool minus = op == QLatin1String("-");
    const bool constant = left.constant && right.constant;
    auto l = left.eval;
    auto r = right.eval;
    const KeyType lt = left.type, rt = right.type;
    if (lt == KeyType::Numeric && rt == KeyType::Numeric) {
        // Width and decimals each take the larger value of the two operands.
        return {KeyType::Numeric, qMax(left.width, right.width), qMax(left.decimals, right.decimals), constant,
                [l, r, minus](const RecordView* rec) {
                    const double a = l(rec).number, b = r(rec).number;
                    return KeyValue::numeric(minus ? a - b : a + b);
                }};
    }
    if (lt == KeyType::Date && rt == KeyType::Numeric) {
        return {KeyType::Date, 8, 0, constant, [l, r, minus](const RecordView* rec) {
                    const KeyValue d = l(rec);
                    // The cast drops any fraction toward zero, so adding 2.7 moves a date by 2
                    // days. An empty date (0) stays empty.
                    const qint64 days = qint64(r(rec).number);
                    return KeyValue::date(d.julian == 0 ? 0 : d.julian + (minus ? -days : days));
                }};
    }
    // Swaps the operands so that the date-plus-number branch above does the work. Number minus
    // date gets no swap and falls through to the error.
    if (lt == KeyType::Numeric && rt == KeyType::Date && !minus) return arithmetic(op, right, left);
    if (lt == KeyType::Date && rt == KeyType::Date && minus) {
        // Yields the count of days between the two dates, e.g. julian 2460010 minus 2460000 gives
        // 10.0.
        return {KeyType::Numeric, 10, 0, constant,
                [l, r](const RecordView* rec) { return KeyValue::numeric(double(l(rec).julian - r(rec).julian)); }};
    }
    mismatch(op);
}

}  // namespace

// Only spaces count as blanks; tabs and NULs are kept.
QByteArray rightTrimmed(const QByteArray& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == ' ') --end;
    return text.left(end);
}

QByteArray leftTrimmed(const QByteArray& text) {
    qsizetype start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    return text.mid(start);
}

// Cuts or pads the text to exactly width bytes: "ABCDE" at width 3 gives "ABC", and "AB" at width
// 4 with fill ' ' gives "AB  ".
QByteArray fitted(QByteArray text, int width, char fill) {
    if (text.size() > width) text.truncate(width);
    else if (text.size() < width) text.append(QByteArray(width - text.size(), fill));
    return text;
}

// The value is captured once and returned for every record, so the node is marked constant.
KeyNode makeConstant(const KeyValue& value, int width, int decimals) {
    return {value.type, width, decimals, true, [value](const RecordView*) { return value; }};
}

// Throws KeyCompileError when the name is not in the table or when the field's type cannot be used
// in a key. The Field is copied into each lambda, so the node does not read structure after it is
// built.
KeyNode makeField(const TableStructure& structure, const QString& name) {
    const int index = structure.fieldIndex(name);
    if (index < 0) throw KeyCompileError(QStringLiteral("o campo %1 não existe na tabela").arg(name));
    const Field field = structure.fields[index];
    switch (field.type) {
    case 'C':
        // Character fields come back raw, trailing blanks included, with the field length as their
        // width.
        return {KeyType::Character, field.length, 0, false, [field](const RecordView* r) {
                    return KeyValue::character(
                        QByteArray(reinterpret_cast<const char*>(r->bytes + field.offset), field.length));
                }};
    case 'N': case 'F': return numericField(field, field.length);
    // Binary numeric types get fixed widths: 11 for 'I', and 20 for 'Y' and 'B'.
    case 'I': return numericField(field, 11);
    case 'Y': case 'B': return numericField(field, 20);
    case 'D':
        return {KeyType::Date, 8, 0, false, [field](const RecordView* r) {
                    // Reads the eight date bytes. A blank or invalid date becomes julian 0, the
                    // empty date.
                    const QDate date = parseDbfDate(QByteArrayView(r->bytes + field.offset, 8));
                    return KeyValue::date(date.isValid() ? julianDay(date) : 0);
                }};
    case 'L':
        return {KeyType::Logical, 1, 0, false, [field](const RecordView* r) {
                    const char c = char(r->bytes[field.offset]);
                    // Only T, t, Y or y count as true; any other byte, a blank included, is false.
                    return KeyValue::logical(c == 'T' || c == 't' || c == 'Y' || c == 'y');
                }};
    default:
        throw KeyCompileError(QStringLiteral("o campo %1 (tipo %2) não serve numa chave")
                                  .arg(name, QString(QLatin1Char(field.type))));
    }
}

// The order of the checks decides the node. Logical joins come first, then every operator other
// than + and - is a comparison. Last, + and - join text when both sides are character and do
// arithmetic otherwise.
KeyNode makeOperator(const QString& op, const KeyNode& left, const KeyNode& right) {
    if (op == QLatin1String(".AND.") || op == QLatin1String(".OR.")) return logicalJoin(op, left, right);
    if (op != QLatin1String("+") && op != QLatin1String("-")) return comparison(op, left, right);
    if (left.type == KeyType::Character && right.type == KeyType::Character)
        return textJoin(op == QLatin1String("-"), left, right);
    return arithmetic(op, left, right);
}

// The operand must be logical, and the result is constant exactly when the operand is.
KeyNode makeNot(const KeyNode& operand) {
    if (operand.type != KeyType::Logical) mismatch(QStringLiteral(".NOT."));
    auto e = operand.eval;
    return {KeyType::Logical, 1, 0, operand.constant,
            [e](const RecordView* r) { return KeyValue::logical(!e(r).flag); }};
}

}  // namespace kq::dbf::index
