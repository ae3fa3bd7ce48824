#pragma once

#include "dfe/CertStore.h"

#include <QString>

namespace kq::fiscal {

// The line the certificate chooser shows for a file of the user's certificate folder: serial number, company,
// CNPJ and expiry, or the file name and why it did not open.
QString certificateChoiceText(const dfe::CertStore::Entry& entry);
// Whether the entry can be chosen (its file opened).
bool certificateChoosable(const dfe::CertStore::Entry& entry);

}  // namespace kq::fiscal
