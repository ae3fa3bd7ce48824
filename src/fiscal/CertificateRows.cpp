/*
 * Maps certificate store entries to list rows, skipping any entry with a problem or a blank CNPJ,
 * and shows the validity date as a local dd/MM/yyyy date.
 */
#include "fiscal/CertificateRows.h"

namespace kq::fiscal {

QList<CertificateRow> certificateRows(const QList<dfe::CertStore::Entry>& entries) {
    QList<CertificateRow> rows;
    for (const dfe::CertStore::Entry& entry : entries) {
        const dfe::CertFacts& facts = entry.facts;
        if (!entry.problem.isEmpty() || facts.cnpj.trimmed().isEmpty()) continue;
        rows.append({facts.serialNumber, facts.companyName, facts.cnpj,
                     facts.validUntil.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")),
                     facts.certifyingAuthority});
    }
    return rows;
}

}  // namespace kq::fiscal
