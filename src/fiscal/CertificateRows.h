#pragma once

#include "dfe/CertStore.h"

#include <QList>
#include <QString>

namespace kq::fiscal {

// One line of the certificate list: what the user needs to pick the certificate of a company.
struct CertificateRow {
    QString serialNumber;
    QString companyName;
    QString cnpj;
    QString validUntil;  // dd/mm/yyyy, local date
    QString certifyingAuthority;

    friend bool operator==(const CertificateRow&, const CertificateRow&) = default;
};

// The rows of the certificate list, in the entries' order: only certificates that opened and carry a
// company's CNPJ (a person's certificate cannot sign for a company).
QList<CertificateRow> certificateRows(const QList<dfe::CertStore::Entry>& entries);

}  // namespace kq::fiscal
