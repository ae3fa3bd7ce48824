#pragma once

#include <QString>

namespace kq::demo {

// Where a demo root keeps the authorised NF-e files of the issued invoices that still lack their protocol in
// ARQ_SAI: "C:\KQ\ESTOQUE\NFE\AUTORIZADAS", for the protocol correction.
QString demoProtocolFolder(const QString& driveRoot);

// Writes an authorised NF-e file (nfeProc, status 100) for every invoice of ARQ_SAI without PROTO, except the
// second one, whose file is missing; the last one has two files. Files already there are kept. Answers the
// folder. Throws kq::Error naming a file that cannot be written.
QString writeDemoProtocolFiles(const QString& driveRoot);

}  // namespace kq::demo
