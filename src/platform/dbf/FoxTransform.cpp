/*
 * Formats numbers, text and dates the way FoxPro's TRANSFORM does. Each public function first uses
 * splitFormat to split the format into function codes and a picture. For a number, the value is
 * rounded to as many decimals as the picture has digit slots after its point. fillIntegerPart then
 * fills the integer part from the right and the decimals are written from the left, with all
 * asterisks when the integer part overflows. For text, the picture is walked from the left and a
 * source character is taken at each text slot.
 */
#include "dbf/FoxTransform.h"

#include <algorithm>

namespace kq::dbf {

namespace {

struct Format {
    QString functions;  // the codes after "@", upper case
    QString picture;
    bool has(QChar code) const { return functions.contains(code); }
};

// Without a leading "@" the whole format is the picture. "@RZ 999" gives functions "RZ" and
// picture "999", and "@!" with no blank gives function codes only.
Format splitFormat(const QString& format) {
    if (!format.startsWith(u'@')) return {QString(), format};
    const qsizetype blank = format.indexOf(u' ');
    if (blank < 0) return {format.mid(1).toUpper(), QString()};
    return {format.mid(1, blank - 1).toUpper(), format.mid(blank + 1)};
}

bool isDigitSlot(QChar c) { return c == u'9' || c == u'#'; }

// The integer part of the picture filled from the right; false when the digits or the sign do not fit.
bool fillIntegerPart(QString& out, const QString& picture, QString digits, bool negative) {
    for (qsizetype i = picture.size() - 1; i >= 0; --i) {
        const QChar slot = picture.at(i);
        if (isDigitSlot(slot)) {
            if (!digits.isEmpty()) {
                // Digits are taken from the right end of the number's text, so they land
                // right-aligned in the picture's digit slots.
                out[i] = digits.back();
                digits.chop(1);
            } else if (negative) {
                // The sign takes the first free digit slot left of the digits: picture "999" with
                // -5 gives " -5".
                out[i] = u'-';
                negative = false;
            }
        } else if (slot == u',') {
            // A comma is written only while digits remain to its left, otherwise it stays blank:
            // "9,999" with 42 gives "   42".
            if (!digits.isEmpty()) out[i] = u',';
        } else {
            out[i] = slot;
        }
    }
    // False when digits remain or no slot was left for the minus sign.
    return digits.isEmpty() && !negative;
}

QString numberWithPicture(const Decimal& value, const Format& format) {
    const QString& picture = format.picture;
    const qsizetype point = picture.indexOf(u'.');
    const QString integerPicture = point < 0 ? picture : picture.left(point);
    const QString decimalPicture = point < 0 ? QString() : picture.mid(point + 1);
    const int decimals = int(std::count_if(decimalPicture.begin(), decimalPicture.end(), isDigitSlot));

    // The value is rounded to the decimal slot count before its text is split into sign, integer
    // digits and decimal digits.
    const QString text = value.rounded(decimals).toString();
    const bool negative = text.startsWith(u'-');
    const QString unsignedText = negative ? text.mid(1) : text;
    const qsizetype dot = unsignedText.indexOf(u'.');
    const QString integerDigits = dot < 0 ? unsignedText : unsignedText.left(dot);
    QString decimalDigits = dot < 0 ? QString() : unsignedText.mid(dot + 1);
    // Missing decimals are padded with zeros, so a value with no fraction fills two slots with
    // "00".
    decimalDigits = decimalDigits.leftJustified(decimals, u'0');

    QString out(picture.size(), u' ');
    QString integerOut(integerPicture.size(), u' ');
    // An overflowing integer part turns the whole picture, decimals included, into asterisks.
    if (!fillIntegerPart(integerOut, integerPicture, integerDigits, negative)) return QString(picture.size(), u'*');
    out.replace(0, integerOut.size(), integerOut);
    if (point >= 0) {
        out[point] = u'.';
        qsizetype next = 0;
        for (qsizetype i = 0; i < decimalPicture.size(); ++i)
            out[point + 1 + i] = isDigitSlot(decimalPicture.at(i)) ? decimalDigits.at(next++) : decimalPicture.at(i);
    }
    return out;
}

bool isTextSlot(QChar c) {
    return c == u'X' || c == u'9' || c == u'#' || c == u'A' || c == u'N' || c == u'!' || c == u'x' || c == u'a' ||
           c == u'n';
}

}  // namespace

QString transformNumber(const Decimal& value, const QString& format) {
    const Format f = splitFormat(format);
    // With "@Z" a zero becomes blanks as wide as the picture, which is an empty string when there
    // is no picture.
    if (f.has(u'Z') && value.isZero()) return QString(f.picture.size(), u' ');
    if (f.picture.isEmpty()) return value.toString();
    return numberWithPicture(value, f);
}

QString transformText(const QString& value, const QString& format) {
    const Format f = splitFormat(format);
    // "@!" upper-cases the whole value, while a "!" slot upper-cases only its own character.
    const QString source = f.has(u'!') ? value.toUpper() : value;
    if (f.picture.isEmpty()) return source;
    const bool insertLiterals = f.has(u'R');
    QString out;
    qsizetype next = 0;
    for (QChar slot : f.picture) {
        if (isTextSlot(slot)) {
            // Slots past the end of the value take blanks, so the result is as wide as the
            // picture.
            const QChar c = next < source.size() ? source.at(next++) : QChar(u' ');
            out.append(slot == u'!' ? c.toUpper() : c);
        } else {
            out.append(slot);
            // Without "@R" a literal uses up the source character at its place: value "12345" with
            // picture "99-99" gives "12-45", and with "@R" it gives "12-34".
            if (!insertLiterals) ++next;
        }
    }
    return out;
}

QString transformDate(const QDate& value) { return value.toString(QStringLiteral("MM/dd/yyyy")); }

}  // namespace kq::dbf
