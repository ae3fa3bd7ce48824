#pragma once

#include "dfe/CertA1.h"

#include <QList>
#include <QString>

namespace kq::dfe {

// On Linux the user's certificates live as PKCS#12 files (*.pfx, *.p12) in a folder of their own, which
// the certificate chooser and the certificate list read in place of the Windows store.
class CertStore {
public:
    struct Entry {
        QString path;
        CertFacts facts;   // empty when the file did not open
        QString problem;   // why the file did not open; empty when it did
    };

    explicit CertStore(QString folder = defaultFolder());

    // "<user data folder>/KQFerramentas/certificados".
    static QString defaultFolder();
    QString folder() const { return folder_; }

    // Every file of the folder in name order, each opened with the password given.
    QList<Entry> entries(const QString& password) const;
    // The certificate whose serial number is the one given (compared without regard to case or blanks).
    // Throws kq::Error when no file of the folder holds it.
    Certificate find(const QString& serialNumber, const QString& password) const;

private:
    QString folder_;
};

}  // namespace kq::dfe
