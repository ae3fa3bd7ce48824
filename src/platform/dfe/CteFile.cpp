/*
 * Opens a CT-e XML file and finds its infCte element, so both a bare CTe and a cteProc wrapper are
 * read. It takes the access key from infCte's Id attribute, and the issuer's name and CNPJ from
 * emit.
 */
#include "dfe/CteFile.h"

#include "base/Error.h"
#include "dfe/WsXml.h"

#include <QFile>

namespace kq::dfe {

CteFileFacts readCteFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o CT-e %1: %2").arg(path, file.errorString()));
    const xml::DocPtr doc = xml::parse(file.readAll(), QStringLiteral("O arquivo %1").arg(path));
    xmlNode* infCte = xml::findElement(xmlDocGetRootElement(doc.get()), "infCte");
    if (!infCte) throw Error(QStringLiteral("O arquivo %1 não é um CT-e (não tem infCte).").arg(path));
    CteFileFacts facts;
    // Without an Id attribute the key stays empty.
    if (xmlChar* id = xmlGetNoNsProp(infCte, BAD_CAST "Id")) {
        // Skips the three-letter prefix: an Id of "CTe" followed by 44 digits yields exactly those
        // digits.
        facts.key = QString::fromUtf8(reinterpret_cast<const char*>(id)).mid(3, 44);
        xmlFree(id);
    }
    xmlNode* emit = xml::findElement(infCte->children, "emit");
    facts.issuerName = xml::childText(emit, "xNome");
    facts.issuerCnpj = xml::childText(emit, "CNPJ");
    return facts;
}

}  // namespace kq::dfe
