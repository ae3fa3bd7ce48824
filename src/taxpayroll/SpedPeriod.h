#pragma once

#include <QDate>

namespace kq::taxpayroll {

struct SpedPeriod {
    QDate start;
    QDate end;
};

// The period offered when the SPED adjustment opens: the month of `today`, first to last day.
SpedPeriod defaultSpedPeriod(const QDate& today);

}  // namespace kq::taxpayroll
