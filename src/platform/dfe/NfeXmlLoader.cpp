#include "dfe/NfeXmlLoader.h"

#include "base/Error.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace kq::dfe {

namespace {

constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOBLANKS | XML_PARSE_COMPACT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// One parser context per thread, reused from file to file: a month of documents shares its dictionary of
// element names instead of building one per file.
xmlParserCtxtPtr parserContext() {
    thread_local std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
    return context.get();
}

QString parserMessage(xmlParserCtxtPtr context) {
    const xmlError* error = xmlCtxtGetLastError(context);
    if (!error || !error->message) return QStringLiteral("not well-formed XML");
    return QStringLiteral("line %1: %2").arg(error->line).arg(QString::fromUtf8(error->message).trimmed());
}

[[noreturn]] void fail(const QString& fileName, const QString& why) {
    throw Error(QStringLiteral("%1 is not an NF-e/NFC-e XML file: %2").arg(fileName, why));
}

}  // namespace

NfeFile loadNfeXml(const QByteArray& content, const QString& fileName) {
    xmlParserCtxtPtr context = parserContext();
    if (!context) throw Error(QStringLiteral("cannot start the XML parser for %1").arg(fileName));
    auto tree = adoptXmlTree(xmlCtxtReadMemory(context, content.constData(), int(content.size()), nullptr, nullptr, kParseOptions));
    if (!tree) fail(fileName, parserMessage(context));

    const NfeElement root(xmlDocGetRootElement(tree.get()));
    NfeDocument document;
    if (root.name() == "NFe") {
        document.infNFe = root.child("infNFe");
    } else if (root.name() == "nfeProc") {
        document.infNFe = root.child("NFe").child("infNFe");
        document.infProt = root.child("protNFe").child("infProt");
    } else {
        fail(fileName, QStringLiteral("its root element is <%1>, not <NFe> or <nfeProc>")
                           .arg(QString::fromUtf8(root.name().data(), qsizetype(root.name().size()))));
    }
    if (!document.infNFe) fail(fileName, QStringLiteral("it has no <infNFe> element"));
    return NfeFile(std::move(tree), {document});
}

}  // namespace kq::dfe
