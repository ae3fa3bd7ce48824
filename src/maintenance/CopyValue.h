#pragma once

#include "sql/Value.h"

#include <QString>

namespace kq::maintenance {

// A field of the update table as the copy writes it.
struct TargetField {
    QString name;
    char type = 'C';  // the DBF type letter
    int length = 0;
    int decimals = 0;
};

// The value `source` takes in `field`: text as text, numbers as numbers, a date as its date part, a logical
// as a logical, a date-time as a date-time, a memo as its text. Answers nothing, with `why` set, when the
// value has no form of that field (text that is no number or date) or does not fit it (too long, too many
// digits, outside the integer's range).
std::optional<sql::Value> copiedValue(const sql::Value& source, const TargetField& field, QString* why);

}  // namespace kq::maintenance
