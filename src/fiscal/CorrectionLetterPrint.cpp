/*
 * Builds the print data of an NF-e correction letter from its signed event and the authority's
 * result, and writes it as a PDF. Issuer and recipient come from the loaded NF-e whose key is the
 * corrected one; when none matches, the issuer name from the settings stays and the recipient is
 * left empty. The PDF is named from the key and sequence, in a folder created on demand.
 */
#include "fiscal/CorrectionLetterPrint.h"

#include "base/Error.h"

#include <QDateTime>
#include <QDir>

namespace kq::fiscal {

namespace {

QString textOf(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The loaded NF-e whose key is the corrected one, or a null view.
dfe::NfeElement correctedNfe(const dfe::NfeFile& loaded, const QString& key) {
    for (const dfe::NfeDocument& document : loaded.documents()) {
        const QString id = textOf(document.infNFe.attribute("Id"));
        // A document matches by an Id ending with the key or by its protocol's chNFe, so it is
        // found with or without its protocol; the first match wins.
        if (id.endsWith(key) || textOf(document.infProt.text("chNFe")) == key) return document.infNFe;
    }
    return {};
}

QString shownDateTime(const QString& iso) {
    const QDateTime value = QDateTime::fromString(iso.trimmed(), Qt::ISODate);
    // Text that does not parse as an ISO date-time is shown unchanged.
    return value.isValid() ? value.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : iso;
}

}  // namespace

reports::EventPrintData correctionLetterPrintData(const dfe::SignedEvent& event, const dfe::EventResult& result,
                                                  const dfe::NfeFile& loaded, const QString& settingsIssuerName) {
    const dfe::EventEntry& entry = event.entry;
    reports::EventPrintData d;
    d.title = QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA");
    d.documentLabel = QStringLiteral("NF-e");
    d.key = entry.key;
    d.eventType = QStringLiteral("110110 - Carta de Correção");
    d.sequence = entry.sequence;
    d.protocol = result.nProt;
    d.registeredAt = shownDateTime(result.dhRegEvento);
    d.homologation = entry.environment == dfe::Environment::Homologation;
    d.text = entry.text;
    d.conditions = dfe::correctionLetterConditions();
    d.issuerName = settingsIssuerName;
    d.issuerCnpj = entry.authorCnpj;
    // A found NF-e replaces the settings issuer name with its emit xNome.
    if (const dfe::NfeElement nfe = correctedNfe(loaded, entry.key)) {
        const dfe::NfeElement emit = nfe.child("emit");
        const dfe::NfeElement dest = nfe.child("dest");
        d.issuerName = textOf(emit.text("xNome"));
        d.recipientName = textOf(dest.text("xNome"));
        // The recipient is shown by CNPJ when dest has one, otherwise by CPF.
        d.recipientDocument = textOf(dest.child("CNPJ") ? dest.text("CNPJ") : dest.text("CPF"));
    }
    return d;
}

QString writeCorrectionLetterPdf(const reports::EventPrintData& data, const QString& folder) {
    QDir dir(folder);
    // mkpath(".") creates the folder together with any missing parents and fails only when they
    // cannot be made.
    if (!dir.mkpath(QStringLiteral(".")))
        throw Error(QStringLiteral("Não foi possível criar a pasta dos PDF %1.").arg(folder));
    const QString path = dir.filePath(reports::eventPrintFileName(data.key, data.sequence));
    reports::writeEventPrintFile(data, path);
    return path;
}

}  // namespace kq::fiscal
