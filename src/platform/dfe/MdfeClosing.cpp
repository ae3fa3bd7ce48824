/*
 * Reads the manifest key, the authorisation protocol and the first unloading municipality from an
 * authorised MDF-e file, then turns them into a closing event entry. readAuthorisedMdfe does all
 * the parsing and checking. mdfeClosingEntry only copies and derives fields, so it relies on the
 * reader having refused a city code shorter than two characters.
 */
#include "dfe/MdfeClosing.h"

#include "base/Error.h"
#include "dfe/WsXml.h"

namespace kq::dfe {

AuthorisedMdfe readAuthorisedMdfe(const QByteArray& xml) {
    const xml::DocPtr doc = xml::parse(xml, QStringLiteral("O arquivo do MDF-e"));
    xmlNode* root = xmlDocGetRootElement(doc.get());
    xmlNode* info = root ? xml::findElement(root, "infMDFe") : nullptr;
    if (!info) throw Error(QStringLiteral("O arquivo não é um MDF-e."));
    AuthorisedMdfe m;
    xmlChar* id = xmlGetNoNsProp(info, BAD_CAST "Id");
    // The Id attribute is "MDFe" followed by the key, so mid(4) keeps only the key.
    m.key = QString::fromUtf8(reinterpret_cast<const char*>(id)).mid(4);
    xmlFree(id);
    xmlNode* prot = xml::findElement(root, "infProt");
    // The file is refused unless it has a protocol with status 100 and a non-empty nProt.
    if (!prot || xml::childText(prot, "cStat") != QLatin1String("100") || xml::childText(prot, "nProt").isEmpty())
        throw Error(QStringLiteral("O arquivo não é um MDF-e autorizado: falta o protocolo de autorização."));
    m.protocol = xml::childText(prot, "nProt");
    if (xmlNode* city = xml::findElement(info, "infMunDescarga")) m.firstUnloadingCity = xml::childText(city, "cMunDescarga");
    // The two-character minimum guards the state prefix that mdfeClosingEntry takes with left(2).
    if (m.firstUnloadingCity.size() < 2)
        throw Error(QStringLiteral("O MDF-e não tem município de descarregamento."));
    return m;
}

EventEntry mdfeClosingEntry(const AuthorisedMdfe& manifest, Environment environment, const QDateTime& when,
                            const QString& authorCnpj) {
    EventEntry e;
    e.kind = EventKind::ManifestClosing;
    e.key = manifest.key;
    e.authorCnpj = authorCnpj;
    e.sequence = 1;
    e.environment = environment;
    e.when = when;
    e.closing.protocol = manifest.protocol;
    e.closing.date = when.date();
    // The state is the first two digits of the municipality code. For example, "3106200" gives 31,
    // and the full code goes to cityCode.
    e.closing.stateCode = manifest.firstUnloadingCity.left(2).toInt();
    e.closing.cityCode = manifest.firstUnloadingCity;
    return e;
}

}  // namespace kq::dfe
