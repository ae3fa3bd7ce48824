/*
 * Turns source texts into whole numbers, decimals, dates and municipality codes, and source codes
 * into EFD-Contribuições table codes. Each failing conversion throws the Error built by
 * conversionError. The code mappings never throw: a value outside its accepted set maps to the
 * table's zero code.
 */
#include "taxpayroll/SpedValues.h"

#include "base/Error.h"
#include "sped/SpedText.h"

namespace kq::taxpayroll::spedvalue {

namespace {

Error conversionError(const QString& text, const char* field, const Owner& owner, const QString& kind) {
    // The field and the owner text are joined with no space, so the owner's description carries
    // its own leading space: "(VL_DOC do documento 12)".
    return Error(QStringLiteral("'%1' não é %2 (%3%4)").arg(text, kind, QLatin1String(field), owner.text()));
}

// 0 to 99 with two digits.
QString twoDigits(int value) {
    // Only 0 to 99 give two digits; each caller clamps its value first.
    const char digits[2] = {char('0' + value / 10), char('0' + value % 10)};
    return QString::fromLatin1(digits, 2);
}

}  // namespace

int wholeNumber(const QString& text, const char* field, const Owner& owner) {
    bool ok = false;
    // Surrounding spaces are ignored when parsing, but the error message shows the text as it
    // came.
    const int value = text.trimmed().toInt(&ok);
    if (!ok) throw conversionError(text, field, owner, QStringLiteral("um número inteiro válido"));
    return value;
}

Decimal decimalNumber(const QString& text, const char* field, const Owner& owner) {
    const auto value = Decimal::parse(text);
    if (!value) throw conversionError(text, field, owner, QStringLiteral("um número válido"));
    return *value;
}

Decimal decimalOrZero(const QString& text, const char* field, const Owner& owner) {
    // A text of only spaces also gives zero.
    return text.trimmed().isEmpty() ? Decimal() : decimalNumber(text, field, owner);
}

QString cityCode(const QString& text, const char* field, const Owner& owner) {
    // Going through the number drops leading zeros: "0012345" gives "12345".
    return text.trimmed().isEmpty() ? QString() : QString::number(wholeNumber(text, field, owner));
}

QDate documentDate(const QString& text, const char* field, const Owner& owner) {
    bool dayOk = false, monthOk = false, yearOk = false;
    const QStringView view(text);
    // A text shorter than eight characters leaves a part empty, so its toInt fails and the
    // conversion throws. A day or month out of range fails isValid.
    const QDate date(view.mid(4, 4).toInt(&yearOk), view.mid(2, 2).toInt(&monthOk), view.left(2).toInt(&dayOk));
    if (!dayOk || !monthOk || !yearOk || !date.isValid()) throw conversionError(text, field, owner, QStringLiteral("uma data válida"));
    return date;
}

QString money(const Decimal& value) { return sped::formatDecimal(value, 2); }

QString situationCode(int situation) { return twoDigits(situation >= 0 && situation <= 8 ? situation : 0); }

QString paymentCode(int payment, const QDate& periodEnd) {
    // 0 and 1 pass through; negative values and values above 4 give "0".
    if (payment == 0 || payment == 1) return QString::number(payment);
    if (payment < 2 || payment > 4) return QStringLiteral("0");
    // "Without payment" was 9 until 06/2012; from 07/2012 the table has 2 "outros" and no 9.
    return periodEnd < QDate(2012, 7, 1) ? QStringLiteral("9") : QStringLiteral("2");
}

QString freightCode(int freight) {
    // 9 is the one value above 4 that is kept.
    return QString::number((freight >= 0 && freight <= 4) || freight == 9 ? freight : 0);
}

// 0 to 10 and 99 are kept, and 99 gives "99".
QString itemTypeCode(int type) { return twoDigits((type >= 0 && type <= 10) || type == 99 ? type : 0); }

bool isCancelledSituation(int situation) { return situation >= 2 && situation <= 5; }

}  // namespace kq::taxpayroll::spedvalue
