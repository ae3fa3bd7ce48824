#pragma once

#include "reports/ReportDefinition.h"
#include "reports/ReportSource.h"
#include "xml/XmlVerification.h"

#include <QByteArray>
#include <memory>

namespace kq::xml {

// "DATA: 01/11/2026 A 30/11/2026", the period the kept documents were chosen from; "DATA:" before any run.
QString periodCaption(const VerificationPeriod& period);

// The verification report rlRel: header with title, period and column headings, one detail line a kept
// document, the totals in the summary.
kq::reports::Report rlRel(const VerificationResult& result);

// The kept documents as report rows (fields NOTA, CHAVE, PROTO, MODELO, SERIE, VTOT_NOTA, VDATA, STATUS).
std::unique_ptr<kq::reports::ReportSource> keptDocumentsSource(const VerificationResult& result);

QByteArray verificationPdf(const VerificationResult& result, int* pages = nullptr);
int writeVerificationPdf(const VerificationResult& result, const QString& path);

}  // namespace kq::xml
