/*
 * Lists the PKCS#12 files of one folder and finds a certificate in them by serial number.
 * entries() opens each *.pfx or *.p12 file with one password and records why a file failed instead
 * of throwing. find() walks that list, compares normalised serials and opens the matching file
 * again to return it. A lookup therefore opens every file up to the match, and the match itself
 * twice.
 */
#include "dfe/CertStore.h"

#include "base/Error.h"

#include <QDir>
#include <QStandardPaths>

namespace kq::dfe {

namespace {
// Upper-cases, drops blanks and colons, then strips leading zeros but keeps a lone digit: "0a:1b"
// gives "A1B", and "00" gives "0".
QString normalisedSerial(const QString& serial) {
    QString s = serial.toUpper();
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char(':'));
    while (s.size() > 1 && s.startsWith(QLatin1Char('0'))) s.remove(0, 1);
    return s;
}
}  // namespace

CertStore::CertStore(QString folder) : folder_(std::move(folder)) {}

QString CertStore::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/KQFerramentas/certificados");
}

QList<CertStore::Entry> CertStore::entries(const QString& password) const {
    QList<Entry> result;
    const QDir dir(folder_);
    // Only readable regular files matching either pattern are listed, in name order ignoring case.
    // A folder that does not exist yields an empty list.
    const QStringList files = dir.entryList({QStringLiteral("*.pfx"), QStringLiteral("*.p12")},
                                            QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : files) {
        Entry entry;
        entry.path = dir.filePath(name);
        try {
            entry.facts = Certificate::fromPkcs12File(entry.path, password).facts();
        } catch (const Error& e) {
            entry.problem = e.message();
        }
        result << entry;
    }
    return result;
}

Certificate CertStore::find(const QString& serialNumber, const QString& password) const {
    const QString wanted = normalisedSerial(serialNumber);
    for (const Entry& entry : entries(password)) {
        // Files that did not open are skipped. The first match in name order wins, so a later file
        // with the same serial is never returned.
        if (entry.problem.isEmpty() && normalisedSerial(entry.facts.serialNumber) == wanted)
            return Certificate::fromPkcs12File(entry.path, password);
    }
    throw Error(QStringLiteral("Nenhum certificado com o número de série %1 abre com a senha informada na "
                               "pasta de certificados %2.")
                    .arg(serialNumber, QDir::toNativeSeparators(folder_)));
}

}  // namespace kq::dfe
