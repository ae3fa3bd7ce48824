#pragma once

#include "dfe/EventSend.h"
#include "dfe/MdfeClosing.h"
#include "dfe/MdfeSend.h"
#include "fiscal/DfeSettingsStore.h"
#include "reports/DamdfePrint.h"

#include <QString>

namespace kq::dfe {
class DfeComponent;
}

namespace kq::fiscal {

// The issuer typed on the settings' "Emitente" page (values by control name).
dfe::MdfeIssuer mdfeIssuerFrom(const DfeSettingsValues& values);

// Where authorised manifests are kept and their DAMDFE written as PDF: the component's save folder (the
// month folder under the settings' folder of the files); without one, "MDFe" and "PDF" in the program folder.
QString mdfeSaveFolder(const dfe::DfeComponent& component, const QString& programFolder = dfeProgramFolder());
QString mdfePdfFolder(const dfe::DfeComponent& component, const QString& programFolder = dfeProgramFolder());

// Builds the trip's manifest in the component's environment, signs, validates and sends it through the
// component's client; an authorised one is kept in mdfeSaveFolder(). Throws kq::Error, before anything is
// sent, for a field that does not convert (naming its caption and the text) or a manifest the schema refuses.
dfe::MdfeSubmission runMdfeSend(dfe::DfeComponent& component, const dfe::MdfeIssuer& issuer,
                                const dfe::MdfeTripEntry& trip, const QString& programFolder = dfeProgramFolder());

// The DAMDFE of an authorised send, written as "<key>-mdfe.pdf" into `pdfFolder` (made when missing); the
// logo is the settings' picture file, as the suite writes paths. Throws kq::Error naming the folder or file.
struct DamdfeOutput {
    reports::DamdfeData data;
    QString pdfFile;
};
DamdfeOutput writeDamdfe(const dfe::MdfeSubmission& sent, const QString& logoFile, const QString& pdfFolder);

// The closing of the authorised manifest in `manifestFile`: read, its closing event sent through the
// component's client and, once registered, kept as procEventoMDFe in the manifest's folder. Throws kq::Error,
// sending nothing, when the file cannot be read or is not an authorised MDF-e.
dfe::EventSubmission runMdfeClosing(dfe::DfeComponent& component, const QString& manifestFile, const QString& authorCnpj);

}  // namespace kq::fiscal
