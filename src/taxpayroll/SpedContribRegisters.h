#pragma once

#include "base/Decimal.h"
#include "taxpayroll/SpedComplement.h"
#include "taxpayroll/SpedSourceTables.h"

#include <QDate>
#include <QStringList>

// The fields (after the register code) of each EFD-Contribuições register the generation writes, built from
// the working tables and the complementary data. A value that does not convert throws kq::Error.
namespace kq::taxpayroll::contrib {

struct FileHeader {
    QString layoutCode;  // COD_VER
    QDate periodStart, periodEnd;
    bool rectifying = false;
};

// PIS and COFINS rates of the generation, in percent.
inline const Decimal kPisRate(165, 2);
inline const Decimal kCofinsRate(760, 2);

QStringList opening(const CompanyRow& company, const FileHeader& header, const SpedComplement& data);  // 0000
QStringList accountant(const SpedComplement& data);                                               // 0100
QStringList taxRegime(const SpedComplement& data, const QString& layoutCode);                     // 0110
QStringList establishment(const CompanyRow& company, const SpedComplement& data);                 // 0140
QStringList participant(const ParticipantRow& row);                                               // 0150
QStringList unit(const UnitRow& row);                                                             // 0190
QStringList item(const ItemRow& row);                                                             // 0200
QStringList nature(const NatureRow& row);                                                         // 0400
QStringList account(const SpedComplement& data, const QDate& today);                              // 0500
QStringList bookkeeping(const CompanyRow& company, const SpedComplement& data);                   // C010
// C100; a cancelled, denied or voided document carries only the fields that identify it.
QStringList document(const DocumentRow& row, const QDate& periodEnd);
bool isCancelled(const DocumentRow& row);
// C175 of an analytic line, the document's discount taken from its value.
QStringList analytic(const AnalyticRow& row, const Decimal& documentDiscount, const SpedComplement& data);

}  // namespace kq::taxpayroll::contrib
