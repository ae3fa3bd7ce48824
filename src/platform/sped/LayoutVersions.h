#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace kq::sped {

// The EFD-Contribuições layout versions and the COD_VER code of register 0000 each one is written with.
struct LayoutVersion {
    QString label;  // "3.2.0"
    QString code;   // "006"
    QDate validFrom;
    QDate validUntil;  // invalid: still in force
};

// Oldest first.
const QList<LayoutVersion>& layoutVersions();
// The current layout (3.2.0), the one offered by default.
int defaultLayoutVersion();

// Whether the code may be used for a file whose period ends on periodEnd.
bool codeValidAt(const QString& code, const QDate& periodEnd);
// The newest code valid at periodEnd; empty when the period ends before the first layout.
QString codeForPeriod(const QDate& periodEnd);

// The code a file is written with for a chosen layout label: the label's code when it is valid for the
// period, otherwise the code valid for the period, with a Portuguese warning saying so. Labels of older
// screens ("3.10", "2.02") are accepted.
struct ChosenCode {
    QString code;
    QString warning;
};
ChosenCode chooseCode(const QString& label, const QDate& periodEnd);

}  // namespace kq::sped
