/*
 * Signs an MDF-e, optionally checks it against the schemas, posts it to the synchronous reception
 * and reads the retMDFe answer into an MdfeAnswer. sendMdfe fixes the order: signedMdfe, then the
 * call to the state taken from the key, then readMdfeAnswer and a log line. Only an authorised
 * manifest is written as an mdfeProc that joins the signed manifest and its protocol. Validation
 * failures throw before anything is sent.
 */
#include "dfe/MdfeSend.h"

#include "base/Error.h"
#include "dfe/MdfeValidation.h"
#include "dfe/SignEnveloped.h"
#include "dfe/WsService.h"
#include "dfe/WsXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kq::dfe {

namespace {

QByteArray withoutDeclaration(const QByteArray& xml) {
    if (!xml.startsWith("<?xml")) return xml;
    // Drops everything up to and including the first "?>", so both pieces can sit inside mdfeProc
    // without a second declaration. For example, "<?xml version="1.0"?>\n<MDFe>" becomes "<MDFe>".
    return xml.mid(xml.indexOf("?>") + 2).trimmed();
}

QString keepAuthorised(const MdfeSubmission& s, const QString& folder) {
    if (!QDir().mkpath(folder)) throw Error(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(folder));
    // One file per key: a later send of the same key truncates and overwrites "<key>-mdfe.xml".
    const QString path = QDir(folder).filePath(s.document.key + QStringLiteral("-mdfe.xml"));
    QFile file(path);
    // A failed open or a failed write throws, so the path is returned only after the mdfeProc
    // bytes were written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(mdfeProc(s.signedXml, s.answer.protocolElement)) < 0)
        throw Error(QStringLiteral("Não foi possível gravar o MDF-e autorizado em \"%1\".").arg(path));
    return path;
}

}  // namespace

MdfeAnswer readMdfeAnswer(const QByteArray& retMDFe) {
    const xml::DocPtr doc = xml::parse(retMDFe, QStringLiteral("A resposta do MDF-e"));
    xmlNode* root = xmlDocGetRootElement(doc.get());
    // Any root other than retMDFe is refused before a field is read.
    if (!root || QByteArray(reinterpret_cast<const char*>(root->name)) != "retMDFe")
        throw Error(QStringLiteral("A resposta da autorização não é um retMDFe."));
    MdfeAnswer a;
    a.tpAmb = xml::childText(root, "tpAmb");
    a.cUF = xml::childText(root, "cUF");
    a.verAplic = xml::childText(root, "verAplic");
    a.cStat = xml::childText(root, "cStat");
    a.xMotivo = xml::childText(root, "xMotivo");
    // protMDFe is optional. Without it the protocol fields stay empty, authorised() is false, and
    // status() and reason() fall back to the answer's cStat and xMotivo.
    if (xmlNode* prot = xml::findElement(root, "protMDFe")) {
        xmlNode* info = xml::findElement(prot, "infProt");
        a.protocolStatus = xml::childText(info, "cStat");
        a.protocolReason = xml::childText(info, "xMotivo");
        a.protocol = xml::childText(info, "nProt");
        a.received = xml::childText(info, "dhRecbto");
        if (xmlNode* fisco = xml::findElement(prot, "infFisco")) a.message = xml::childText(fisco, "xMsg");
        // The raw protMDFe text is kept so that mdfeProc can embed it unchanged.
        a.protocolElement = xml::elementText(prot);
    }
    return a;
}

QStringList mdfeAnswerLines(const MdfeAnswer& a) {
    // The first line is empty; sendMdfe joins the lines with "; " and cuts the resulting leading
    // "; " with mid(2).
    return {QString(), QStringLiteral("Envio MDFe"), QStringLiteral("tpAmb: ") + a.tpAmb,
            QStringLiteral("verAplic: ") + a.verAplic, QStringLiteral("cStat: ") + a.status(),
            QStringLiteral("cUF: ") + a.cUF, QStringLiteral("xMotivo: ") + a.reason(),
            QStringLiteral("xMsg: ") + a.message, QStringLiteral("Recibo: "), QStringLiteral("Protocolo: ") + a.protocol};
}

QByteArray mdfeProc(const QByteArray& signedMdfe, const QByteArray& protocolElement) {
    // The fixed namespace and versao 3.00 match the v3.00 schemas used in validation.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><mdfeProc xmlns=\"http://www.portalfiscal.inf.br/mdfe\" "
           "versao=\"3.00\">" + withoutDeclaration(signedMdfe) + withoutDeclaration(protocolElement) + "</mdfeProc>";
}

QByteArray signedMdfe(WsClient& client, const MdfeDocument& document) {
    const QByteArray signedXml = signEnveloped(document.xml, document.id, client.certificate());
    const WsSettings& settings = client.settings();
    // With validation switched off, the signed XML goes out unchecked.
    if (!settings.validateSchema) return signedXml;
    // A blank or missing schema folder only logs a warning, and the manifest is sent without local
    // validation instead of failing.
    if (settings.schemaFolder.trimmed().isEmpty() || !QFileInfo(settings.schemaFolder).isDir()) {
        client.log(QStringLiteral("Pasta de schemas \"%1\" não encontrada: o MDF-e segue sem validação local.")
                       .arg(settings.schemaFolder));
        return signedXml;
    }
    validateMdfe(settings.schemaFolder, document, signedXml);
    return signedXml;
}

MdfeSubmission sendMdfe(WsClient& client, const MdfeDocument& document, const QString& saveFolder) {
    MdfeSubmission s;
    s.document = document;
    s.signedXml = signedMdfe(client, document);
    // The first two digits of the key are the state code. For example, a key starting "31" asks
    // the endpoints for stateOfCode(31).
    const QString state = client.endpoints().stateOfCode(document.key.left(2).toInt());
    client.log(QStringLiteral("Enviando MDF-e %1").arg(document.key));
    s.call = client.call(services::mdfeSyncReception(), s.signedXml, QString(), state);
    s.answer = readMdfeAnswer(s.call.answer);
    client.log(mdfeAnswerLines(s.answer).join(QStringLiteral("; ")).mid(2));
    // When the answer is not authorised or no folder is given, keptFile stays empty.
    if (s.answer.authorised() && !saveFolder.isEmpty()) {
        s.keptFile = keepAuthorised(s, saveFolder);
        client.log(QStringLiteral("MDF-e autorizado guardado em %1").arg(s.keptFile));
    }
    return s;
}

}  // namespace kq::dfe
