#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kq::dfe {

// One NF-e key of the trip with the unloading municipality it goes to.
struct MdfeKeyRow {
    QString cityCode;   // as typed; read as a whole number when the manifest is built
    QString cityName;
    QString key;
};

// An unloading municipality of the trip.
struct MdfeCity {
    QString cityCode;
    QString cityName;
};

// The keys typed for a trip and the cities they unload in. A key goes in ahead of the current row (the one
// the user selected in the grid, or the one added last), so keys typed one after another stand in the reverse
// of their typing order. A city is listed once, at the place it took when its first key came in; every later
// key of the same city code joins that entry.
class MdfeKeyTable {
public:
    // False, adding nothing, when the key is already in the table (letter case ignored).
    bool add(const MdfeKeyRow& row);

    // Selects the row keys are inserted ahead of; out of range means "ahead of the first row".
    void setCurrentRow(int row) { currentKey_ = row; }
    int currentRow() const { return currentKey_; }

    const QList<MdfeKeyRow>& keys() const { return keys_; }
    const QList<MdfeCity>& cities() const { return cities_; }
    // The keys of one city, in table order.
    QList<MdfeKeyRow> keysOf(const MdfeCity& city) const;

private:
    QList<MdfeKeyRow> keys_;
    QList<MdfeCity> cities_;
    int currentKey_ = 0;
    int currentCity_ = 0;
};

// The states of a route typed as "MG,SP,RJ": every comma ends a piece, kept even when empty; what follows
// the last comma is a piece only when it is not empty ("MG,,SP" gives MG, "", SP; "MG,SP," gives MG, SP).
QStringList routeStates(const QString& route);

}  // namespace kq::dfe
