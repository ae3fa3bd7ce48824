#include "dfe/NfeXmlLoader.h"

#include "base/Error.h"
#include "dfe/NfeXmlScanner.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <limits>

namespace kq::dfe {

namespace {

// No network, no external entities (entity references are not replaced), CDATA as plain text, and no
// messages on standard error.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// How much text entity references may add to a file's own text. The published layouts use no entities
// beyond the predefined ones; a few small ones are harmless.
constexpr size_t kEntityTextAllowance = 64 * 1024;

std::string_view view(const xmlChar* text) { return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view(); }

// The element tree is built straight from the parser's events into an NfeTree: libxml2's own tree would
// cost several allocations for every element.
struct Builder {
    NfeTree* tree = nullptr;
    xmlParserCtxtPtr context = nullptr;
    // Text beyond what the file itself holds can only come from entities: reading stops once they have
    // added more than kEntityTextAllowance (a few references to a large entity would fill the memory).
    size_t textLeft = 0;
    bool entitiesTooLarge = false;
    std::vector<int> open;  // the elements being read, innermost last
    int skipped = 0;        // depth inside the signature, which nothing reads

    static Builder*& current() {
        thread_local Builder* builder = nullptr;
        return builder;
    }
    static Builder& of(void*) { return *current(); }

    static void startElement(void* context, const xmlChar* localName, const xmlChar*, const xmlChar*, int, const xmlChar**,
                             int attributeCount, int, const xmlChar** attributes) {
        Builder& b = of(context);
        if (b.skipped || view(localName) == "Signature") {
            ++b.skipped;
            return;
        }
        const int element = b.tree->addElement(b.open.empty() ? NfeTree::kNone : b.open.back(), view(localName));
        // Each attribute comes as five pointers: local name, prefix, URI, value start, value end.
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar** a = attributes + 5 * i;
            std::string_view value(reinterpret_cast<const char*>(a[3]), size_t(a[4] - a[3]));
            // Without entity substitution the parser hands every "&" of a value over as "&#38;".
            std::string unescaped;
            if (value.find("&#38;") != std::string_view::npos) {
                for (size_t at = 0; at < value.size();) {
                    if (value.substr(at, 5) == "&#38;") {
                        unescaped += '&';
                        at += 5;
                    } else {
                        unescaped += value[at++];
                    }
                }
                value = unescaped;
            }
            b.tree->addAttribute(element, view(a[0]), value);
        }
        b.open.push_back(element);
    }
    static void endElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        Builder& b = of(context);
        if (b.skipped)
            --b.skipped;
        else
            b.open.pop_back();
    }
    static void characters(void* context, const xmlChar* text, int length) {
        Builder& b = of(context);
        if (b.entitiesTooLarge) return;
        if (size_t(length) > b.textLeft) {
            b.entitiesTooLarge = true;
            xmlStopParser(b.context);
            return;
        }
        b.textLeft -= size_t(length);
        if (!b.skipped && !b.open.empty()) b.tree->appendText(b.open.back(), std::string_view(reinterpret_cast<const char*>(text), size_t(length)));
    }
};

xmlParserCtxtPtr newBuilderContext() {
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) return nullptr;
    xmlSAXHandler& handler = *context->sax;
    handler = xmlSAXHandler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = Builder::startElement;
    handler.endElementNs = Builder::endElement;
    handler.characters = Builder::characters;
    handler.cdataBlock = Builder::characters;
    return context;
}

// One parser context per thread, reused from file to file.
xmlParserCtxtPtr parserContext() {
    thread_local std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> context(newBuilderContext(), xmlFreeParserCtxt);
    return context.get();
}

QString parserMessage(xmlParserCtxtPtr context) {
    const xmlError* error = xmlCtxtGetLastError(context);
    if (!error || !error->message) return QStringLiteral("XML mal formado");
    return QStringLiteral("linha %1: %2").arg(error->line).arg(QString::fromUtf8(error->message).trimmed());
}

[[noreturn]] void fail(const QString& fileName, const QString& why) {
    throw Error(QStringLiteral("%1 não é um arquivo XML de NF-e/NFC-e: %2").arg(fileName, why));
}

}  // namespace

void readNfeXmlTree(const QByteArray& content, const QString& fileName, NfeTree& tree) {
    xmlParserCtxtPtr context = parserContext();
    if (!context) throw Error(QStringLiteral("não foi possível iniciar o leitor de XML para %1").arg(fileName));
    if (content.size() > std::numeric_limits<int>::max()) fail(fileName, QStringLiteral("o arquivo é grande demais"));
    Builder builder;
    builder.tree = &tree;
    builder.context = context;
    builder.textLeft = size_t(content.size()) + kEntityTextAllowance;
    builder.open.reserve(16);
    Builder::current() = &builder;
    xmlDocPtr leftover = xmlCtxtReadMemory(context, content.constData(), int(content.size()), nullptr, nullptr, kParseOptions);
    Builder::current() = nullptr;
    if (leftover) xmlFreeDoc(leftover);
    if (builder.entitiesTooLarge)
        fail(fileName, QStringLiteral("suas entidades se expandem em mais de %1 KB de texto (documentos fiscais não usam nenhuma)")
                           .arg(kEntityTextAllowance / 1024));
    if (!context->wellFormed || tree.elementCount() == 0) fail(fileName, parserMessage(context));
}

NfeFile loadNfeXml(const QByteArray& content, const QString& fileName) {
    auto tree = std::make_shared<NfeTree>(size_t(content.size()));
    if (!scanPlainNfeXml(std::string_view(content.constData(), size_t(content.size())), *tree) || tree->elementCount() == 0) {
        tree = std::make_shared<NfeTree>(size_t(content.size()));
        readNfeXmlTree(content, fileName, *tree);
    }

    const NfeElement root(tree.get(), 0);
    NfeDocument document;
    if (root.name() == "NFe") {
        document.infNFe = root.child("infNFe");
    } else if (root.name() == "nfeProc") {
        document.infNFe = root.child("NFe").child("infNFe");
        document.infProt = root.child("protNFe").child("infProt");
    } else if (root.name() == "procEventoNFe") {
        NfeEvent event{root.child("evento").child("infEvento"), root.child("retEvento").child("infEvento")};
        if (!event.infEvento) fail(fileName, QStringLiteral("seu <procEventoNFe> não tem <evento> com <infEvento>"));
        return NfeFile(std::move(tree), {}, {event});
    } else {
        fail(fileName, QStringLiteral("seu elemento raiz é <%1>, não <NFe> nem <nfeProc>")
                           .arg(QString::fromUtf8(root.name().data(), qsizetype(root.name().size()))));
    }
    if (!document.infNFe) fail(fileName, QStringLiteral("não tem o elemento <infNFe>"));
    return NfeFile(std::move(tree), {document});
}

}  // namespace kq::dfe
