/*
 * Builds the chooser line for one certificate-folder entry and decides whether that entry can be
 * picked. The text function uses the same choosable test to pick between its two line shapes.
 */
#include "fiscal/DfeCertChoice.h"

#include <QFileInfo>

namespace kq::fiscal {

bool certificateChoosable(const dfe::CertStore::Entry& entry) {
    return entry.problem.isEmpty() && !entry.facts.serialNumber.isEmpty();
}

QString certificateChoiceText(const dfe::CertStore::Entry& entry) {
    const QString file = QFileInfo(entry.path).fileName();
    // An entry with no problem text but an empty serial number reads "file: sem certificado".
    if (!certificateChoosable(entry))
        return QStringLiteral("%1: %2").arg(file, entry.problem.isEmpty() ? QStringLiteral("sem certificado")
                                                                          : entry.problem);
    const dfe::CertFacts& f = entry.facts;
    QString text = f.serialNumber + QStringLiteral(" - ") + (f.companyName.isEmpty() ? f.subject : f.companyName);
    if (!f.cnpj.isEmpty())
        text += QStringLiteral(" - CNPJ ") + f.cnpj;
    if (f.validUntil.isValid())
        text += QStringLiteral(" - validade ") + f.validUntil.toLocalTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    return text;
}

}  // namespace kq::fiscal
