#pragma once

#include "dfe/CertStore.h"

#include <QDialog>
#include <optional>

class QTableWidget;

namespace kq::fiscal {

// The certificate list: the certificates of the user's certificate folder that carry a CNPJ, one row each
// (serial number, company, CNPJ, expiry, certifying authority); OK gives the serial number of the
// selected row.
class TFrmSelCertificadoCTe : public QDialog {
    Q_OBJECT
public:
    TFrmSelCertificadoCTe(const QList<dfe::CertStore::Entry>& entries, QWidget* parent = nullptr);

    // Shows the list modally over `parent`. The serial number of the row selected when the user pressed
    // OK (empty text for the empty row shown when no certificate has a CNPJ); nothing on Cancel.
    static std::optional<QString> choose(QWidget* parent, const QList<dfe::CertStore::Entry>& entries);

    // The first column of the selected row.
    QString selectedSerial() const;

private:
    QTableWidget* StringGrid1;
};

}  // namespace kq::fiscal
