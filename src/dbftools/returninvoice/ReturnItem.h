#pragma once

#include "base/Decimal.h"

#include <QString>

namespace kq::sql {
class Query;
}

namespace kq::returninvoice {

// One item of the entry invoice, as ARQ_ENT1 holds it. The rates are percentages.
struct EntryItem {
    QString code;
    QString description;
    QString unit;
    QString cst;
    QString cstIpi;
    Decimal quantity;
    Decimal unitPrice;
    Decimal total;
    Decimal icmsRate;
    Decimal icmsStRate;
    Decimal ipiRate;

    // The current row of an ARQ_ENT1 query.
    static EntryItem fromRow(const sql::Query& row);
};

// A tax of the item: whether it applies ("S"/"N"), its rate, base and value.
struct ItemTax {
    QString flag;
    Decimal rate;
    Decimal base;
    Decimal value;
};

// One item of the return invoice, with the values written to ARQ_SAI1 already rounded: money to two
// decimals, quantity and unit price to four. Texts are cut to their working widths.
struct ReturnItem {
    int seq = 0;
    QString code;         // 13
    QString description;  // 200
    QString unit;         // 3; "UN" when blank
    QString cst;          // 3
    QString cstIpi;       // 3
    QString cfop;         // 4 digits
    Decimal quantity;
    Decimal unitPrice;
    Decimal total;
    ItemTax icms;
    ItemTax icmsSt;  // base and value stay zero
    ItemTax ipi;
};

// The CFOP of the items: the digits of what was typed ("5.202" -> "5202"), at most four.
QString itemCfop(const QString& typed);

// The quantity written: when quantity × unit price (both rounded to four decimals) does not round to the
// item total, the total divided by the unit price; the item's own quantity when they agree, when the unit
// price is zero or when the division gives zero. Rounded to four decimals.
Decimal returnQuantity(const Decimal& quantity, const Decimal& unitPrice, const Decimal& total);

ReturnItem makeReturnItem(const EntryItem& entry, const QString& typedCfop, int seq);

}  // namespace kq::returninvoice
