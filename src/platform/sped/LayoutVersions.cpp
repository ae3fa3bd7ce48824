/*
 * Holds the table of layout versions and picks the COD_VER code for a file's period. A version is
 * in force from validFrom through validUntil, or with no end when validUntil is invalid.
 * chooseCode falls back to codeForPeriod when the chosen label does not fit the period.
 */
#include "sped/LayoutVersions.h"

namespace kq::sped {

const QList<LayoutVersion>& layoutVersions() {
    static const QList<LayoutVersion> versions = {
        {QStringLiteral("1.00"), QStringLiteral("001"), QDate(2011, 4, 1), QDate(2012, 6, 30)},
        {QStringLiteral("1.01"), QStringLiteral("002"), QDate(2011, 4, 1), QDate(2012, 6, 30)},
        {QStringLiteral("2.00"), QStringLiteral("002"), QDate(2011, 4, 1), QDate(2012, 6, 30)},
        {QStringLiteral("2.01A"), QStringLiteral("003"), QDate(2012, 7, 1), QDate(2018, 5, 31)},
        {QStringLiteral("3.0.0"), QStringLiteral("004"), QDate(2018, 6, 1), QDate(2018, 12, 31)},
        {QStringLiteral("3.1.0"), QStringLiteral("005"), QDate(2019, 1, 1), QDate(2019, 12, 31)},
        {QStringLiteral("3.2.0"), QStringLiteral("006"), QDate(2020, 1, 1), QDate()},
    };
    return versions;
}

// The last entry of the table, which is the newest since the table is kept oldest first.
int defaultLayoutVersion() { return int(layoutVersions().size()) - 1; }

namespace {

bool inForce(const LayoutVersion& version, const QDate& day) {
    return day >= version.validFrom && (!version.validUntil.isValid() || day <= version.validUntil);
}

// Older screens offered "2.01" and "3.10" for the layouts 2.01A and 3.1.0 ("2.02" is no layout at all).
QString normalizedLabel(const QString& label) {
    const QString trimmed = label.trimmed();
    if (trimmed == QLatin1String("2.01")) return QStringLiteral("2.01A");
    if (trimmed == QLatin1String("3.10")) return QStringLiteral("3.1.0");
    return trimmed;
}

}  // namespace

bool codeValidAt(const QString& code, const QDate& periodEnd) {
    for (const LayoutVersion& version : layoutVersions()) {
        if (version.code == code && inForce(version, periodEnd)) return true;
    }
    return false;
}

QString codeForPeriod(const QDate& periodEnd) {
    QString code;
    for (const LayoutVersion& version : layoutVersions()) {
        // Later entries overwrite earlier ones, so the newest code in force wins.
        if (inForce(version, periodEnd)) code = version.code;
    }
    return code;
}

ChosenCode chooseCode(const QString& label, const QDate& periodEnd) {
    const QString wanted = normalizedLabel(label);
    QString code;
    for (const LayoutVersion& version : layoutVersions()) {
        // The labels differ, so at most one matches, though "1.01" and "2.00" share code "002".
        if (version.label == wanted) code = version.code;
    }
    if (!code.isEmpty() && codeValidAt(code, periodEnd)) return {code, {}};
    const QString period = codeForPeriod(periodEnd);
    // A period ending before the first layout finds no code; the file then gets an empty code and
    // the warning says "nenhum".
    const QString shown = period.isEmpty() ? QStringLiteral("nenhum") : period;
    // For example "3.10" becomes "3.1.0" with code 005, which ends in 2019; a period ending
    // 31/03/2020 gets 006 and this warning, which shows the label as typed.
    const QString why = code.isEmpty()
        ? QStringLiteral("A versão de leiaute \"%1\" não existe na tabela publicada").arg(label)
        : QStringLiteral("O código %1 (versão %2) não vale para um período que termina em %3")
              .arg(code, label, periodEnd.toString(QStringLiteral("dd/MM/yyyy")));
    return {period, QStringLiteral("%1; COD_VER gravado: %2.").arg(why, shown)};
}

}  // namespace kq::sped
