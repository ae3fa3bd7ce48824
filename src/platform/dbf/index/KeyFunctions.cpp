// The xBase functions that index expressions use.
#include "base/CodePages.h"
#include "dbf/FieldCodec.h"
#include "dbf/index/KeyNode.h"

#include <QHash>
#include <array>
#include <cmath>
#include <mutex>

namespace kq::dbf::index {
namespace {

using CaseTable = std::array<char, 256>;

// Byte-to-byte case mapping in a code page; a letter whose other case has no byte stays as it is.
const CaseTable& caseTable(codepage::CodePage page, bool upper) {
    // The cache is shared by every caller, so lookup and filling both happen under one mutex.
    static std::mutex guard;
    static QHash<int, CaseTable> tables;
    // Two tables per code page, one per direction: slot = page × 2, plus 1 for upper case.
    const int slot = int(page) * 2 + (upper ? 1 : 0);
    std::lock_guard lock(guard);
    auto it = tables.find(slot);
    if (it != tables.end()) return *it;
    CaseTable table;
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        // Each byte is decoded alone, its case changed and the result re-encoded; only a result of
        // exactly one byte replaces it, so a letter whose other case needs several bytes or cannot
        // be encoded stays as it is.
        const QString text = codepage::decode(page, QByteArrayView(&byte, 1));
        const auto mapped = codepage::tryEncode(page, upper ? text.toUpper() : text.toLower());
        table[size_t(b)] = (mapped && mapped->size() == 1) ? mapped->at(0) : byte;
    }
    return *tables.insert(slot, table);
}

[[noreturn]] void badCall(const QString& name) {
    throw KeyCompileError(QStringLiteral("argumentos inválidos em %1()").arg(name));
}

void requireArgs(const QString& name, const KeyNodes& args, int least, int most,
                 std::initializer_list<KeyType> types) {
    // Counts outside least..most are refused; types are then checked by position only for
    // arguments present, so an optional trailing argument's type is checked only when it is given.
    if (args.size() < least || args.size() > most) badCall(name);
    int i = 0;
    for (KeyType type : types) {
        if (i < args.size() && args[i].type != type) badCall(name);
        ++i;
    }
}

// An argument that decides the result's width must not depend on the record.
int constantInt(const QString& name, const KeyNodes& args, int index, int fallback) {
    if (index >= args.size()) return fallback;
    // A width or count must be a numeric constant, computed here without a record; int() drops any
    // fraction.
    if (!args[index].constant || args[index].type != KeyType::Numeric) badCall(name);
    return int(args[index].eval(nullptr).number);
}

QByteArray numberText(double value, int width, int decimals, bool zeros) {
    QByteArray text = QByteArray::number(value, 'f', decimals);
    // Removes the sign of a negative zero: -0.001 with 2 decimals gives "-0.00", which becomes
    // "0.00".
    if (text.startsWith('-') && text.mid(1).toDouble() == 0) text.remove(0, 1);
    // A number too wide for the width becomes all asterisks: 12345 with width 3 gives "***".
    if (text.size() > width) return QByteArray(width, '*');
    if (!zeros) return QByteArray(width - text.size(), ' ') + text;
    const bool negative = text.startsWith('-');
    if (negative) text.remove(0, 1);
    // Zeros go between the sign and the digits: -5 with width 4 gives "-" + "00" + "5" = "-005".
    return (negative ? QByteArray("-") : QByteArray()) + QByteArray(width - text.size() - (negative ? 1 : 0), '0') +
           text;
}

KeyNode textFunction(int width, const KeyNode& arg, std::function<QByteArray(QByteArray)> change) {
    auto e = arg.eval;
    // The node's width is set by the caller at compile time whatever length change gives, and the
    // node is constant exactly when its argument is.
    return {KeyType::Character, width, 0, arg.constant,
            [e, change](const RecordView* r) { return KeyValue::character(change(e(r).text)); }};
}

KeyNode caseFunction(const KeyNode& arg, bool upper) {
    auto e = arg.eval;
    return {KeyType::Character, arg.width, 0, arg.constant, [e, upper](const RecordView* r) {
                QByteArray text = e(r).text;
                const CaseTable* table = nullptr;
                for (char& c : text) {
                    // ASCII letters are mapped arithmetically; only bytes from 0x80 up need the
                    // code-page table, fetched at most once per evaluation and only when such a
                    // byte appears.
                    if (uchar(c) < 0x80) {
                        c = upper ? (c >= 'a' && c <= 'z' ? char(c - 32) : c) : (c >= 'A' && c <= 'Z' ? char(c + 32) : c);
                        continue;
                    }
                    // At compile time there is no record, so a constant argument uses code page
                    // 1252.
                    if (!table) table = &caseTable(r ? r->codec.codePage() : codepage::CodePage::Cp1252, upper);
                    c = (*table)[uchar(c)];
                }
                return KeyValue::character(text);
            }};
}

KeyNode strFunction(const QString& name, const KeyNodes& args, bool zeros) {
    requireArgs(name, args, 1, 3, {KeyType::Numeric});
    // Width defaults to 10 and decimals to 0; e.g. STR(3.5, 5, 1) gives "  3.5".
    const int width = constantInt(name, args, 1, 10);
    const int decimals = constantInt(name, args, 2, 0);
    if (width <= 0 || width > 255 || decimals < 0) badCall(name);
    auto e = args[0].eval;
    return {KeyType::Character, width, 0, args[0].constant, [e, width, decimals, zeros](const RecordView* r) {
                return KeyValue::character(numberText(e(r).number, width, decimals, zeros));
            }};
}

KeyNode substrFunction(const QString& name, const KeyNodes& args) {
    requireArgs(name, args, 2, 3, {KeyType::Character, KeyType::Numeric, KeyType::Numeric});
    const int start = constantInt(name, args, 1, 1);
    if (start < 1) badCall(name);
    // Without a count SUBSTR takes the rest of the argument's width: width 10 and start 4 give 7
    // bytes.
    const int count = constantInt(name, args, 2, qMax(0, args[0].width - start + 1));
    if (count < 0) badCall(name);
    // The 1-based start becomes mid's 0-based offset.
    return textFunction(count, args[0], [start, count](QByteArray t) { return t.mid(start - 1, count); });
}

KeyNode padFunction(const QString& name, const KeyNodes& args, bool left) {
    requireArgs(name, args, 2, 3, {KeyType::Character, KeyType::Numeric, KeyType::Character});
    const int width = constantInt(name, args, 1, 0);
    if (width < 0) badCall(name);
    char fill = ' ';
    if (args.size() == 3) {
        if (!args[2].constant) badCall(name);
        const QByteArray f = args[2].eval(nullptr).text;
        // Only the first byte of the fill text is used; an empty fill text keeps the space.
        if (!f.isEmpty()) fill = f[0];
    }
    return textFunction(width, args[0], [width, fill, left](QByteArray t) {
        // A text longer than the width is cut, PADL keeping its right end and PADR its left end;
        // PADL("abc", 5, "0") gives "00abc".
        if (t.size() >= width) return left ? t.right(width) : t.left(width);
        const QByteArray pad(width - t.size(), fill);
        return left ? QByteArray(pad + t) : QByteArray(t + pad);
    });
}

KeyNode iifFunction(const QString& name, const KeyNodes& args) {
    requireArgs(name, args, 3, 3, {KeyType::Logical});
    // Both branches must share one type so the node has a single static type; the wider branch
    // sets the width, and a shorter character result is fitted to it.
    if (args[1].type != args[2].type) badCall(name);
    auto c = args[0].eval;
    auto a = args[1].eval;
    auto b = args[2].eval;
    const KeyType type = args[1].type;
    const int width = qMax(args[1].width, args[2].width);
    return {type, width, qMax(args[1].decimals, args[2].decimals),
            args[0].constant && args[1].constant && args[2].constant, [c, a, b, type, width](const RecordView* r) {
                // Only the chosen branch is evaluated for a record.
                KeyValue v = c(r).flag ? a(r) : b(r);
                if (type == KeyType::Character) v.text = fitted(std::move(v.text), width);
                return v;
            }};
}

KeyNode dtosFunction(const QString& name, const KeyNodes& args) {
    requireArgs(name, args, 1, 1, {KeyType::Date});
    auto e = args[0].eval;
    return {KeyType::Character, 8, 0, args[0].constant, [e](const RecordView* r) {
                const qint64 julian = e(r).julian;
                // A julian day of 0 gives eight spaces, keeping the result 8 bytes like any other
                // date.
                if (julian == 0) return KeyValue::character(QByteArray(8, ' '));
                return KeyValue::character(dbfDateText(QDate::fromJulianDay(julian)).leftJustified(8, ' '));
            }};
}

KeyNode valFunction(const QString& name, const KeyNodes& args) {
    requireArgs(name, args, 1, 1, {KeyType::Character});
    auto e = args[0].eval;
    // The width is at least 10 and grows with a wider argument.
    return {KeyType::Numeric, qMax(10, args[0].width), 0, args[0].constant, [e](const RecordView* r) {
                // The leading number of the text; anything after it is ignored.
                const QByteArray text = leftTrimmed(e(r).text);
                qsizetype end = 0;
                // One sign is allowed, then digits and dots; leading blanks were already trimmed,
                // so "  -12.5kg" gives -12.5.
                if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
                while (end < text.size() && (std::isdigit(uchar(text[end])) || text[end] == '.')) ++end;
                return KeyValue::numeric(text.left(end).toDouble());
            }};
}

}  // namespace

KeyNode makeFunction(const QString& name, const KeyNodes& args) {
    const auto trimming = [&](std::function<QByteArray(QByteArray)> how) {
        requireArgs(name, args, 1, 1, {KeyType::Character});
        // The node keeps the argument's width although the trimmed text may be shorter.
        return textFunction(args[0].width, args[0], how);
    };
    if (name == QLatin1String("UPPER") || name == QLatin1String("LOWER")) {
        requireArgs(name, args, 1, 1, {KeyType::Character});
        return caseFunction(args[0], name == QLatin1String("UPPER"));
    }
    if (name == QLatin1String("STR")) return strFunction(name, args, false);
    if (name == QLatin1String("STRZERO")) return strFunction(name, args, true);
    if (name == QLatin1String("DTOS")) return dtosFunction(name, args);
    if (name == QLatin1String("SUBSTR")) return substrFunction(name, args);
    if (name == QLatin1String("LEFT") || name == QLatin1String("RIGHT")) {
        requireArgs(name, args, 2, 2, {KeyType::Character, KeyType::Numeric});
        // A negative count is taken as 0.
        const int count = qMax(0, constantInt(name, args, 1, 0));
        const bool left = name == QLatin1String("LEFT");
        return textFunction(count, args[0], [count, left](QByteArray t) { return left ? t.left(count) : t.right(count); });
    }
    if (name == QLatin1String("PADL") || name == QLatin1String("PADR"))
        return padFunction(name, args, name == QLatin1String("PADL"));
    if (name == QLatin1String("ALLTRIM")) return trimming([](QByteArray t) { return leftTrimmed(rightTrimmed(t)); });
    if (name == QLatin1String("TRIM") || name == QLatin1String("RTRIM")) return trimming(rightTrimmed);
    if (name == QLatin1String("LTRIM")) return trimming(leftTrimmed);
    if (name == QLatin1String("VAL")) return valFunction(name, args);
    // IF is accepted as another name for IIF.
    if (name == QLatin1String("IIF") || name == QLatin1String("IF")) return iifFunction(name, args);
    if (name == QLatin1String("DELETED") && args.isEmpty())
        return {KeyType::Logical, 1, 0, false, [](const RecordView* r) { return KeyValue::logical(r->bytes[0] == '*'); }};
    if (name == QLatin1String("RECNO") && args.isEmpty())
        return {KeyType::Numeric, 10, 0, false, [](const RecordView* r) { return KeyValue::numeric(r->number); }};
    // DELETED or RECNO given arguments also ends up here.
    throw KeyCompileError(QStringLiteral("função %1() não suportada").arg(name));
}

}  // namespace kq::dbf::index
