/*
 * Checks an XML message against one XSD file with libxml2 and turns each complaint into a
 * SchemaError. validate compiles the schema anew on every call and reads the message from memory.
 * libxml2 then hands its structured errors to collect, which appends them to the caller's list
 * through the void pointer, while collectSchemaProblem keeps the first schema-compilation message
 * for the exception text. formatSchemaError later puts an error's fields into an alert template.
 */
#include "dfe/SchemaValidator.h"

#include "base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

namespace kq::dfe {

namespace {

// Follows parent links while they are elements, so the walk stops at the document node; prepending
// gives root-first order, as in "envEvento/evento/infEvento", with libxml2's local names.
QString pathOf(xmlNode* node) {
    QStringList names;
    for (; node && node->type == XML_ELEMENT_NODE; node = node->parent)
        names.prepend(QString::fromUtf8(reinterpret_cast<const char*>(node->name)));
    return names.join(QLatin1Char('/'));
}

// Validation error callback; `target` must be the QList<SchemaError> registered in validate. The
// error's own line is the fallback; when the error points at an element, that element's line, name
// and path replace it, and other nodes leave element and path empty.
void collect(void* target, xmlErrorPtr error) {
    if (!error) return;
    SchemaError item;
    item.line = error->line;
    item.message = QString::fromUtf8(error->message ? error->message : "").trimmed();
    if (error->node && static_cast<xmlNode*>(error->node)->type == XML_ELEMENT_NODE) {
        auto* node = static_cast<xmlNode*>(error->node);
        item.element = QString::fromUtf8(reinterpret_cast<const char*>(node->name));
        item.path = pathOf(node);
        item.line = static_cast<int>(xmlGetLineNo(node));
    }
    static_cast<QList<SchemaError>*>(target)->append(item);
}

// Only the first message is kept; later messages are ignored while the string is non-empty.
void collectSchemaProblem(void* target, xmlErrorPtr error) {
    if (error && error->message && static_cast<QString*>(target)->isEmpty())
        *static_cast<QString*>(target) = QString::fromUtf8(error->message).trimmed();
}

}  // namespace

SchemaValidator::SchemaValidator(QString schemaFolder, QString schemaFile)
    : schemaPath_(QDir(schemaFolder).filePath(schemaFile)) {}

QList<SchemaError> SchemaValidator::validate(const QByteArray& xml) const {
    // Checked first so a missing file gets this message instead of libxml2's parser text.
    if (!QFileInfo(schemaPath_).isFile())
        throw Error(QStringLiteral("O arquivo de schema %1 não existe; confira a pasta de schemas nas configurações.")
                        .arg(QDir::toNativeSeparators(schemaPath_)));
    // encodeName converts the path to the local file-system encoding, so folders with non-ASCII
    // names reach libxml2 as the system expects.
    const QByteArray path = QFile::encodeName(schemaPath_);
    QString problem;
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
        xmlSchemaNewParserCtxt(path.constData()), xmlSchemaFreeParserCtxt);
    // Must be set before xmlSchemaParse so that compile errors land in `problem`.
    xmlSchemaSetParserStructuredErrors(parser.get(), collectSchemaProblem, &problem);
    std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> schema(xmlSchemaParse(parser.get()), xmlSchemaFree);
    if (!schema)
        throw Error(QStringLiteral("Não foi possível ler o arquivo de schema %1: %2")
                        .arg(QDir::toNativeSeparators(schemaPath_), problem));

    QList<SchemaError> errors;
    // NONET forbids network fetches; NOERROR and NOWARNING stop default printing, and the parse
    // error is read back through xmlGetLastError. "message.xml" is only the name libxml2 uses in
    // its messages.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), "message.xml", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    // A malformed message yields one error entry rather than an exception.
    if (!doc) {
        const xmlError* e = xmlGetLastError();
        errors << SchemaError{e ? e->line : 0, {}, {},
                              QStringLiteral("XML mal formado: %1")
                                  .arg(QString::fromUtf8(e && e->message ? e->message : "").trimmed())};
        return errors;
    }
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> valid(xmlSchemaNewValidCtxt(schema.get()),
                                                                                  xmlSchemaFreeValidCtxt);
    xmlSchemaSetValidStructuredErrors(valid.get(), collect, &errors);
    const int result = xmlSchemaValidateDoc(valid.get(), doc.get());
    // Validation can fail without the callback having fired; the generic entry keeps "empty list
    // means valid" true.
    if (result != 0 && errors.isEmpty())
        errors << SchemaError{0, {}, {}, QStringLiteral("o documento não confere com o schema")};
    return errors;
}

// Plain text replacement in a fixed order; a placeholder missing from `format` is skipped.
// Example: "%TAG%: %MSG%" with element "xCorrecao" and message "too long" gives "xCorrecao: too
// long".
QString formatSchemaError(const QString& format, const SchemaError& error, const QString& schemaFile) {
    QString text = format;
    text.replace(QLatin1String("%TAGNIVEL%"), error.path)
        .replace(QLatin1String("%ID%"), QString::number(error.line))
        .replace(QLatin1String("%TAG%"), error.element)
        .replace(QLatin1String("%DESCRICAO%"), schemaFile)
        .replace(QLatin1String("%MSG%"), error.message);
    return text;
}

}  // namespace kq::dfe
