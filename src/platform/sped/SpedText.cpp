/*
 * Writes and reads values in SPED form: decimals with a comma, dates as ddmmaaaa, text without
 * accents, and field bytes decoded from Windows-1252.
 */
#include "sped/SpedText.h"

#include "base/CodePages.h"

namespace kq::sped {

// Written digit by digit from the right: the sign, at least one digit before the comma and `places` after it.
QString formatDecimal(const Decimal& value, int places) {
    const Decimal exact = value.rounded(places);
    const bool negative = exact.units() < 0;
    // Negating through quint64 also handles the most negative units value.
    quint64 magnitude = negative ? 0 - quint64(exact.units()) : quint64(exact.units());
    char text[48];
    char* const end = text + sizeof text;
    char* p = end;
    int digits = 0;
    do {
        // Digits of the rounded units come from the right and the comma goes after `places` of
        // them: units 5 with 2 places give 5, 0, comma, 0, so "0,05".
        if (places > 0 && digits == places) *--p = ',';
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude > 0 || digits <= places);
    if (negative) *--p = '-';
    return QString::fromLatin1(p, end - p);
}

QString formatDate(const QDate& date) {
    if (!date.isValid()) return {};
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    // Years outside four digits are left to QDate formatting.
    if (year < 1000 || year > 9999) return date.toString(QStringLiteral("ddMMyyyy"));
    const char text[8] = {char('0' + day / 10), char('0' + day % 10), char('0' + month / 10), char('0' + month % 10),
                          char('0' + year / 1000), char('0' + year / 100 % 10), char('0' + year / 10 % 10),
                          char('0' + year % 10)};
    return QString::fromLatin1(text, 8);
}

std::optional<QDate> parseDate(QByteArrayView text) {
    if (text.size() != 8) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    auto number = [&](qsizetype from, qsizetype count) { return text.sliced(from, count).toInt(); };
    // QDate rejects impossible days, so "31022020" gives nothing.
    const QDate date(number(4, 4), number(2, 2), number(0, 2));
    if (!date.isValid()) return std::nullopt;
    return date;
}

QString withoutAccents(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (QChar c : decomposed) {
        // Decomposition splits an accented letter into its base letter and a non-spacing mark, and
        // the marks are dropped.
        if (c.category() != QChar::Mark_NonSpacing) plain.append(c);
    }
    return plain;
}

QString decodeField(QByteArrayView bytes) { return codepage::decode(codepage::CodePage::Cp1252, bytes); }

}  // namespace kq::sped
