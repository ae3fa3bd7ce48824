#pragma once

#include "dfe/EventSend.h"
#include "dfe/NfeDocument.h"
#include "reports/EventPrint.h"

#include <QString>

namespace kq::fiscal {

// The print of a registered correction letter. The issuer and the recipient come from the NF-e loaded with
// "LOCALIZAR XML" when it is the one corrected; otherwise the issuer is the settings' company and the
// recipient is left out.
reports::EventPrintData correctionLetterPrintData(const dfe::SignedEvent& event, const dfe::EventResult& result,
                                                  const dfe::NfeFile& loaded, const QString& settingsIssuerName);

// Writes the print as "<key>-CCe-<sequence>.pdf" into `folder`, made when missing; answers the path. Throws
// kq::Error naming the folder or the file.
QString writeCorrectionLetterPdf(const reports::EventPrintData& data, const QString& folder);

}  // namespace kq::fiscal
