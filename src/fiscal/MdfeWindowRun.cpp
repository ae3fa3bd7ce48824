/*
 * Connects the MDF-e window's inputs to the DFe layer. The issuer is read from the settings values
 * by control name, and the manifest is built, sent and saved through the component's client. Its
 * DAMDFE is then rendered to PDF, and a closing event can be sent for an authorised manifest read
 * from disk. The save and PDF folders both come from folderOr, so both follow the component's save
 * path when one is set. writeDamdfe expects a submission from runMdfeSend, since it uses that
 * submission's signed XML, protocol element and key.
 */
#include "fiscal/MdfeWindowRun.h"

#include "base/Error.h"
#include "base/PathMap.h"
#include "dfe/DfeComponent.h"
#include "fiscal/DamdfeData.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kq::fiscal {

namespace {

// A non-blank PathSalvar wins and is used as is, so the MDF-e folder and the PDF folder then
// resolve to the same place. Only when PathSalvar is blank is the fallback name joined to the
// program folder, for example "PDF" under it.
QString folderOr(const dfe::DfeComponent& component, const QString& programFolder, const QString& fallback) {
    const QString folder = component.Configuracoes().Arquivos.PathSalvar.trimmed();
    if (!folder.isEmpty()) return paths::toLocal(folder);
    return QDir(paths::toLocal(programFolder)).filePath(fallback);
}

// Reads the whole file. A failed open becomes an Error carrying the path and Qt's reason, so
// runMdfeClosing stops before building any event.
QByteArray readManifest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(path, file.errorString()));
    return file.readAll();
}

}  // namespace

dfe::MdfeIssuer mdfeIssuerFrom(const DfeSettingsValues& values) {
    const auto text = [&](const char* control) { return values.value(QLatin1String(control)).toString(); };
    dfe::MdfeIssuer i;
    i.cnpj = text("edtEmitCNPJ");
    i.stateRegistration = text("edtEmitIE");
    i.name = text("edtEmitRazao");
    i.tradeName = text("edtEmitFantasia");
    i.phone = text("edtEmitFone");
    i.postalCode = text("edtEmitCEP");
    i.street = text("edtEmitLogradouro");
    i.number = text("edtEmitNumero");
    i.complement = text("edtEmitComp");
    i.district = text("edtEmitBairro");
    i.cityCode = text("edtEmitCodCidade");
    i.cityName = text("edtEmitCidade");
    i.state = text("edtEmitUF");
    return i;
}

QString mdfeSaveFolder(const dfe::DfeComponent& component, const QString& programFolder) {
    return folderOr(component, programFolder, QStringLiteral("MDFe"));
}

QString mdfePdfFolder(const dfe::DfeComponent& component, const QString& programFolder) {
    return folderOr(component, programFolder, QStringLiteral("PDF"));
}

dfe::MdfeSubmission runMdfeSend(dfe::DfeComponent& component, const dfe::MdfeIssuer& issuer,
                                const dfe::MdfeTripEntry& trip, const QString& programFolder) {
    // The current time stamps the manifest, and the environment comes from the component's
    // web-service settings, so a change of environment there applies to the next send.
    const dfe::MdfeDocument document =
        dfe::buildMdfe(issuer, trip, component.Configuracoes().WebServices.Ambiente, QDateTime::currentDateTime());
    return dfe::sendMdfe(component.client(), document, mdfeSaveFolder(component, programFolder));
}

DamdfeOutput writeDamdfe(const dfe::MdfeSubmission& sent, const QString& logoFile, const QString& pdfFolder) {
    DamdfeOutput output;
    // A blank logo path becomes an empty string instead of being converted as a path.
    const QString logo = logoFile.trimmed().isEmpty() ? QString() : paths::toLocal(logoFile.trimmed());
    output.data = damdfeData(dfe::mdfeProc(sent.signedXml, sent.answer.protocolElement), logo);
    // The folder is made before the file name is joined, so the PDF write below has a place to go.
    if (!QDir().mkpath(pdfFolder))
        throw Error(QStringLiteral("Não foi possível criar a pasta dos PDF %1.").arg(pdfFolder));
    output.pdfFile = QDir(pdfFolder).filePath(reports::damdfeFileName(sent.document.key));
    reports::writeDamdfeFile(output.data, output.pdfFile);
    return output;
}

dfe::EventSubmission runMdfeClosing(dfe::DfeComponent& component, const QString& manifestFile, const QString& authorCnpj) {
    const dfe::AuthorisedMdfe manifest = dfe::readAuthorisedMdfe(readManifest(manifestFile));
    const dfe::EventEntry entry = dfe::mdfeClosingEntry(manifest, component.Configuracoes().WebServices.Ambiente,
                                                        QDateTime::currentDateTime(), authorCnpj.trimmed());
    // The event's files go beside the manifest, in the absolute folder of the file that was read.
    return dfe::sendEvent(component.client(), entry, QFileInfo(manifestFile).absolutePath());
}

}  // namespace kq::fiscal
