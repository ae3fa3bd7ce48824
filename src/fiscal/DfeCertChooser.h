#pragma once

#include "dfe/CertStore.h"

#include <QDialog>
#include <optional>

class QListWidget;

namespace kq::fiscal {

// The certificate chooser of the settings pages: every file of the user's certificate folder, one line each;
// files that did not open are shown but cannot be chosen. OK gives the serial number of the chosen line.
class DfeCertChooser : public QDialog {
    Q_OBJECT
public:
    DfeCertChooser(const QString& folder, const QList<dfe::CertStore::Entry>& entries, QWidget* parent = nullptr);

    // Shows the chooser modally over `parent`; the serial number chosen, nothing on Cancel or with no line
    // chosen.
    static std::optional<QString> choose(QWidget* parent, const QString& folder,
                                         const QList<dfe::CertStore::Entry>& entries);

    QString selectedSerial() const;

private:
    QListWidget* lbCertificados;
};

}  // namespace kq::fiscal
