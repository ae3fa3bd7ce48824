/*
 * Keeps the trip's NF-e keys and the distinct unloading cities they go to, and splits a typed
 * route into state pieces. add inserts into each list at its own current position. It does not
 * advance that position afterwards, so each new row lands ahead of the previous one.
 */
#include "dfe/MdfeTrip.h"

namespace kq::dfe {

namespace {

int insertionPlace(int current, qsizetype size) {
    // A negative or past-the-end position resets to the front. For example, current 5 with 3 rows
    // inserts at 0, while current 3 with 3 rows appends.
    return current < 0 || current > size ? 0 : current;
}

}  // namespace

bool MdfeKeyTable::add(const MdfeKeyRow& row) {
    for (const MdfeKeyRow& existing : keys_)
        if (existing.key.compare(row.key, Qt::CaseInsensitive) == 0) return false;
    currentKey_ = insertionPlace(currentKey_, keys_.size());
    keys_.insert(currentKey_, row);

    const QString code = row.cityCode.trimmed();
    // Cities match on trimmed codes, so " 3106200" joins the entry for "3106200".
    for (const MdfeCity& city : cities_)
        if (city.cityCode.trimmed() == code) return true;
    currentCity_ = insertionPlace(currentCity_, cities_.size());
    cities_.insert(currentCity_, MdfeCity{row.cityCode, row.cityName});
    return true;
}

QList<MdfeKeyRow> MdfeKeyTable::keysOf(const MdfeCity& city) const {
    QList<MdfeKeyRow> found;
    for (const MdfeKeyRow& row : keys_)
        if (row.cityCode.trimmed() == city.cityCode.trimmed()) found.append(row);
    return found;
}

QStringList routeStates(const QString& route) {
    QStringList pieces;
    QString piece;
    for (const QChar c : route) {
        if (c == QLatin1Char(',')) {
            pieces.append(piece);
            piece.clear();
        } else {
            piece.append(c);
        }
    }
    if (!piece.isEmpty()) pieces.append(piece);
    return pieces;
}

}  // namespace kq::dfe
