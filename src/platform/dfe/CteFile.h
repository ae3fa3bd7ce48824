#pragma once

#include <QString>

namespace kq::dfe {

// What the event windows take from a CT-e file (CTe, or cteProc with its protocol).
struct CteFileFacts {
    QString key;          // characters 4 to 47 of the infCte Id ("CTe" + the 44-digit key)
    QString issuerName;   // emit/xNome
    QString issuerCnpj;   // emit/CNPJ
};

// Throws kq::Error in Portuguese naming the file when it cannot be read, is not XML or holds no infCte.
CteFileFacts readCteFile(const QString& path);

}  // namespace kq::dfe
