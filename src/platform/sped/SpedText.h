#pragma once

#include "base/Decimal.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <optional>

// Values as SPED files write them: decimal comma without grouping, dates ddmmaaaa, text without accents where
// the layout asks for it.
namespace kq::sped {

// Rounded to `places` decimals (halves away from zero), with a decimal comma: "1234,50".
QString formatDecimal(const Decimal& value, int places);
// "ddmmaaaa"; empty for an invalid date.
QString formatDate(const QDate& date);
// Reads "ddmmaaaa"; nothing for any other text or an impossible date.
std::optional<QDate> parseDate(QByteArrayView text);
// Letters with accents become their base letters ("Ação" -> "Acao"); other characters stay.
QString withoutAccents(const QString& text);
// Field text of a source file, read as Windows-1252 (a superset of Latin-1 in its printable range).
QString decodeField(QByteArrayView bytes);

}  // namespace kq::sped
