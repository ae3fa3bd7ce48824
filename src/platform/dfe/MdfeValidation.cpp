/*
 * Checks a built MDF-e against two schemas in turn, first the manifest and then its road modal,
 * and throws on the first complaint of either.
 */
#include "dfe/MdfeValidation.h"

#include "base/Error.h"
#include "dfe/SchemaValidator.h"

namespace kq::dfe {

namespace {

void validateAgainst(const QString& schemaFolder, const QString& schemaFile, const QByteArray& xml) {
    // Only the first schema error is reported; an empty element name is shown as "-".
    const QList<SchemaError> errors = SchemaValidator(schemaFolder, schemaFile).validate(xml);
    if (errors.isEmpty()) return;
    const SchemaError& first = errors.first();
    throw Error(QStringLiteral("O MDF-e não passou na validação do schema (%1): campo %2 (%3): %4")
                    .arg(schemaFile, first.element.isEmpty() ? QStringLiteral("-") : first.element,
                         first.path, first.message.trimmed()));
}

}  // namespace

void validateMdfe(const QString& schemaFolder, const MdfeDocument& document, const QByteArray& xml) {
    validateAgainst(schemaFolder, QStringLiteral("mdfe_v3.00.xsd"), xml);
    // The road modal is checked from document.roadModal rather than from the signed text, and only
    // after the manifest itself passed.
    validateAgainst(schemaFolder, QStringLiteral("mdfeModalRodoviario_v3.00.xsd"), document.roadModal);
}

}  // namespace kq::dfe
