#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace kq::dfe {

// One complaint of the schema about a message.
struct SchemaError {
    int line = 0;
    QString element;   // local name of the element at fault ("xCorrecao"), empty for document-level errors
    QString path;      // element names from the root: "envEvento/evento/infEvento/detEvento/xCorrecao"
    QString message;   // libxml2's text
};

// Validates messages against a published schema file (XSD) of the schema folder.
class SchemaValidator {
public:
    // `schemaFolder` is the "PathSchemas" folder; `schemaFile` a file name in it ("consStatServ_v4.00.xsd").
    SchemaValidator(QString schemaFolder, QString schemaFile);

    // Every error of the message; empty when it is valid. Throws kq::Error when the schema file is
    // missing or cannot be compiled, naming the file.
    QList<SchemaError> validate(const QByteArray& xml) const;

private:
    QString schemaPath_;
};

// One line per error in the alert format: %TAGNIVEL% the element's path, %ID% the line number,
// %TAG% the element, %DESCRICAO% the schema file, %MSG% the message.
QString formatSchemaError(const QString& format, const SchemaError& error, const QString& schemaFile);

}  // namespace kq::dfe
