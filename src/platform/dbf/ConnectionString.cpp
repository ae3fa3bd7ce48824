/*
 * Splits a semicolon-separated key=value connection string into pairs and keeps only the data
 * folder and the collating sequence. A string without a folder, or with a sequence other than
 * MACHINE, is rejected with kq::Error. build writes a string in the same form.
 */
#include "dbf/ConnectionString.h"

#include "base/Error.h"

#include <QList>
#include <QPair>

namespace kq::dbf {

namespace {

// Splits "key=value;key2=\"va;lue\"" into pairs; a quoted value keeps its ";" and "=".
QList<QPair<QString, QString>> splitPairs(const QString& text) {
    QList<QPair<QString, QString>> pairs;
    QString key, value;
    bool inValue = false;
    int i = 0;
    // A pair is added only when its key or value has non-blank text, so ";;" adds nothing. The
    // state is reset for the next pair.
    auto flush = [&] {
        if (!key.trimmed().isEmpty() || !value.trimmed().isEmpty())
            pairs.append({key.trimmed(), value.trimmed()});
        key.clear();
        value.clear();
        inValue = false;
    };
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (!inValue) {
            // Only the first '=' ends the key; later ones are appended to the value, so "a=b=c"
            // gives key "a" and value "b=c".
            if (c == u'=') inValue = true;
            else if (c == u';') flush();
            else key.append(c);
            ++i;
            continue;
        }
        // A quote opens a quoted value only before any non-blank value text. After the closing
        // quote, later characters are still appended, up to the next ';'.
        if (c == u'"' && value.trimmed().isEmpty()) {
            // Quoted value: read to the closing quote, "" standing for one quote.
            ++i;
            QString quoted;
            while (i < text.size()) {
                if (text.at(i) == u'"') {
                    // A doubled quote stands for one quote: "a""b" reads as a"b. An unclosed quote
                    // reads to the end of the text.
                    if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                        quoted.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                quoted.append(text.at(i++));
            }
            value = quoted;
            continue;
        }
        if (c == u';') {
            flush();
            ++i;
            continue;
        }
        value.append(c);
        ++i;
    }
    flush();
    return pairs;
}

}  // namespace

ConnectionString ConnectionString::parse(const QString& text) {
    ConnectionString result;
    // Set before the pairs are read, so a string without the key keeps MACHINE.
    result.collatingSequence = QStringLiteral("MACHINE");
    for (const auto& [key, value] : splitPairs(text)) {
        // Keys are compared in upper case. When a key appears twice, the later value wins.
        const QString k = key.toUpper();
        if (k == u"DATA SOURCE") result.dataSource = value;
        else if (k == u"COLLATING SEQUENCE") result.collatingSequence = value.toUpper();
    }
    if (result.dataSource.isEmpty())
        throw Error(QStringLiteral("A conexão DBF não indica a pasta (\"Data Source=\"): %1").arg(text));
    if (result.collatingSequence != u"MACHINE")
        throw Error(QStringLiteral("A conexão DBF pede a ordenação \"%1\"; só MACHINE "
                                   "(a ordem dos bytes da página de código de cada tabela) é aceita")
                        .arg(result.collatingSequence));
    return result;
}

QString ConnectionString::build(const QString& folder) {
    // The folder is inserted unquoted, in the form parse reads back as dataSource.
    return QStringLiteral("Provider=VFPOLEDB.1;Data Source=") + folder +
           QStringLiteral(";Password=\"\";Collating Sequence=MACHINE");
}

}  // namespace kq::dbf
