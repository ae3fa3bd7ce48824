/*
 * Turns an authorised manifest's XML into the fields the DAMDFE print shows. damdfeData parses the
 * bytes and finds infMDFe under the root. It takes the key, the QR code and the protocol, then
 * passes the same infMDFe node to four readers in turn: issuer, identification, road transport,
 * and documents with totals. Each reader fills its own part of one DamdfeData. Every lookup goes
 * through helpers that answer empty text or an empty list for a null parent, so a missing block
 * gives blank fields rather than an error. Dates and numbers are reformatted for display and fall
 * back to their raw text when they do not parse.
 */
#include "fiscal/DamdfeData.h"

#include "base/Error.h"
#include "dfe/WsXml.h"

#include <QDateTime>
#include <QLocale>

namespace kq::fiscal {

namespace {

namespace xml = dfe::xml;

// Compares the element's local name only, not its namespace, so prefixed and default-namespace
// elements both match.
bool named(const xmlNode* node, const char* localName) {
    return node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST localName);
}

// The child elements with this local name, in document order.
QList<xmlNode*> children(xmlNode* parent, const char* localName) {
    // Scans direct children only, not deeper descendants. A null parent gives an empty list, so
    // callers can pass the result of an optional lookup straight in.
    QList<xmlNode*> found;
    for (xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
        if (named(child, localName)) found << child;
    return found;
}

// A null parent answers a null QString, letting the readers below chain a failed findElement
// without checking it.
QString text(xmlNode* parent, const char* localName) { return parent ? xml::childText(parent, localName) : QString(); }

QString shownDateTime(const QString& iso) {
    const QDateTime value = QDateTime::fromString(iso.trimmed(), Qt::ISODate);
    // A value that is not valid ISO date-time text, including empty text, is returned unchanged.
    return value.isValid() ? value.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : iso;
}

QString shownNumber(const QString& value, int places) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Uses Brazilian grouping and a decimal comma: "1234.5" with 2 places gives "1.234,50". Text
    // that is not a number, including empty text, is returned as it is.
    return ok ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(number, 'f', places) : value;
}

// Only code "01" gives KG; every other code, including an empty one, gives TON.
QString weightUnit(const QString& code) { return code == QLatin1String("01") ? QStringLiteral("KG") : QStringLiteral("TON"); }

QString cityOf(xmlNode* node, const char* code, const char* name) {
    return text(node, code) + QStringLiteral(" - ") + text(node, name);
}

void readIssuer(xmlNode* info, reports::DamdfeData& d) {
    xmlNode* emit = xml::findElement(info, "emit");
    xmlNode* address = emit ? xml::findElement(emit, "enderEmit") : nullptr;
    d.issuerName = text(emit, "xNome");
    d.issuerCnpj = text(emit, "CNPJ");
    d.issuerStateRegistration = text(emit, "IE");
    QStringList street{text(address, "xLgr"), text(address, "nro")};
    if (const QString complement = text(address, "xCpl"); !complement.isEmpty()) street << complement;
    // Street, number and an optional complement are joined with commas, and the district follows a
    // dash, e.g. "Rua A, 10, Sala 2 - Centro". Without a complement no empty comma is added.
    d.issuerAddress = street.join(QStringLiteral(", ")) + QStringLiteral(" - ") + text(address, "xBairro");
    d.issuerCity = QStringLiteral("%1 - %2   CEP: %3").arg(text(address, "xMun"), text(address, "UF"), text(address, "CEP"));
    if (const QString phone = text(address, "fone"); !phone.isEmpty()) d.issuerCity += QStringLiteral("   Fone: ") + phone;
}

void readIde(xmlNode* info, reports::DamdfeData& d) {
    xmlNode* ide = xml::findElement(info, "ide");
    d.model = text(ide, "mod");
    d.series = text(ide, "serie");
    d.number = text(ide, "nMDF");
    d.emittedAt = shownDateTime(text(ide, "dhEmi"));
    d.startState = text(ide, "UFIni");
    d.endState = text(ide, "UFFim");
    d.homologation = text(ide, "tpAmb") == QLatin1String("2");
    QStringList loading;
    for (xmlNode* city : children(ide, "infMunCarrega")) loading << cityOf(city, "cMunCarrega", "xMunCarrega");
    d.loadingCities = loading.join(QStringLiteral(", "));
    // Each infPercurso adds one state to the route, in document order.
    for (xmlNode* piece : children(ide, "infPercurso")) d.route << text(piece, "UFPer");
}

void readRoad(xmlNode* info, reports::DamdfeData& d) {
    xmlNode* road = xml::findElement(info, "rodo");
    xmlNode* vehicle = road ? xml::findElement(road, "veicTracao") : nullptr;
    // findElement is only reached when rodo exists; text then copes with a missing infANTT.
    d.rntrc = road ? text(xml::findElement(road, "infANTT"), "RNTRC") : QString();
    d.vehiclePlate = text(vehicle, "placa");
    d.vehicleState = text(vehicle, "UF");
    for (xmlNode* driver : children(vehicle, "condutor")) d.drivers.append({text(driver, "xNome"), text(driver, "CPF")});
}

void readDocuments(xmlNode* info, reports::DamdfeData& d) {
    // One row per NF-e key, each carrying the unloading city it is listed under, so a city with
    // three keys gives three rows.
    for (xmlNode* city : children(xml::findElement(info, "infDoc"), "infMunDescarga"))
        for (xmlNode* nfe : children(city, "infNFe"))
            d.documents.append({cityOf(city, "cMunDescarga", "xMunDescarga"), text(nfe, "chNFe")});
    xmlNode* tot = xml::findElement(info, "tot");
    d.documentCount = text(tot, "qNFe");
    d.cargoValue = QStringLiteral("R$ ") + shownNumber(text(tot, "vCarga"), 2);
    // The weight keeps four places: "1500" with unit "01" gives "1.500,0000 KG".
    d.cargoWeight = shownNumber(text(tot, "qCarga"), 4) + QLatin1Char(' ') + weightUnit(text(tot, "cUnid"));
    xmlNode* additional = xml::findElement(info, "infAdic");
    d.complementaryInfo = text(additional, "infCpl");
    d.taxAuthorityInfo = text(additional, "infAdFisco");
}

}  // namespace

reports::DamdfeData damdfeData(const QByteArray& mdfeProc, const QString& logoFile) {
    const xml::DocPtr doc = xml::parse(mdfeProc, QStringLiteral("O MDF-e"));
    xmlNode* root = xmlDocGetRootElement(doc.get());
    xmlNode* info = root ? xml::findElement(root, "infMDFe") : nullptr;
    // A missing root and a root without infMDFe both end here.
    if (!info) throw Error(QStringLiteral("O arquivo não é um MDF-e."));
    reports::DamdfeData d;
    d.logoFile = logoFile;
    xmlChar* id = xmlGetNoNsProp(info, BAD_CAST "Id");
    // The key is the Id attribute without its first four characters. The attribute string is freed
    // right after it is copied.
    d.key = QString::fromUtf8(reinterpret_cast<const char*>(id)).mid(4);
    xmlFree(id);
    d.qrCode = xml::nodeText(xml::findElement(root, "qrCodMDFe")).trimmed();
    // Without infProt the protocol field stays empty; otherwise it is the number and the shown
    // receipt time, joined by a space.
    if (xmlNode* prot = xml::findElement(root, "infProt"))
        d.protocol = text(prot, "nProt") + QLatin1Char(' ') + shownDateTime(text(prot, "dhRecbto"));
    readIssuer(info, d);
    readIde(info, d);
    readRoad(info, d);
    readDocuments(info, d);
    return d;
}

}  // namespace kq::fiscal
