#include "sped/SpedText.h"

#include "base/CodePages.h"

namespace kq::sped {

QString formatDecimal(const Decimal& value, int places) {
    return value.rounded(places).toString(QLatin1Char(','));
}

QString formatDate(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("ddMMyyyy")) : QString();
}

std::optional<QDate> parseDate(QByteArrayView text) {
    if (text.size() != 8) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    auto number = [&](qsizetype from, qsizetype count) { return text.sliced(from, count).toInt(); };
    const QDate date(number(4, 4), number(2, 2), number(0, 2));
    if (!date.isValid()) return std::nullopt;
    return date;
}

QString withoutAccents(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing) plain.append(c);
    }
    return plain;
}

QString decodeField(QByteArrayView bytes) { return codepage::decode(codepage::CodePage::Cp1252, bytes); }

}  // namespace kq::sped
