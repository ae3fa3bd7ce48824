/*
 * Gives the first and last day of the month of a date as a period.
 */
#include "taxpayroll/SpedPeriod.h"

namespace kq::taxpayroll {

SpedPeriod defaultSpedPeriod(const QDate& today) {
    const QDate start(today.year(), today.month(), 1);
    return {start, QDate(today.year(), today.month(), today.daysInMonth())};
}

}  // namespace kq::taxpayroll
