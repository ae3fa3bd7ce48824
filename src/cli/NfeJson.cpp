/*
 * Builds JSON text by hand from what an NfeReader read. jsonString escapes a single string,
 * rowObject and rowArray turn work-table rows into objects and arrays, and documentJson assembles
 * the file name, the summary, the import items and payments and the optional tree into one object.
 * Every field value is written as a JSON string.
 */
#include "NfeJson.h"

#include "xml/NfeReader.h"

#include <QStringList>

namespace kq::cli {
namespace {

// The view's length is converted to qsizetype for QString::fromUtf16.
QString fromView(std::u16string_view text) { return QString::fromUtf16(text.data(), qsizetype(text.size())); }

// One work-table row as an object with the table's field names, in their order.
template <typename Row>
QString rowObject(const Row& row) {
    QStringList members;
    const auto& fields = Row::fields();
    // Field names from Row::fields() and values from row.value(i) are read by the same index, so
    // each member pairs a name with its own value.
    for (size_t i = 0; i < fields.size(); ++i) members << jsonString(fromView(fields[i].name)) + u": " + jsonString(row.value(i));
    return u'{' + members.join(u", ") + u'}';
}

template <typename Row>
QString rowArray(const std::vector<Row>& rows) {
    QStringList objects;
    for (const auto& row : rows) objects << rowObject(row);
    return u'[' + objects.join(u", ") + u']';
}

}  // namespace

QString jsonString(const QString& text) {
    QString out;
    // Reserves room for the common case of text with nothing to escape.
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += u"\\\""; break;
        case u'\\': out += u"\\\\"; break;
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        case u'\t': out += u"\\t"; break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

QString documentJson(const QString& file, xml::NfeReader& reader, bool withTree) {
    // "file" always comes first, then "summary".
    QStringList members{u"\"file\": " + jsonString(file)};
    QStringList summary;
    reader.summary().forEachField([&](std::u16string_view name, const QString& value) {
        summary << jsonString(fromView(name)) + u": " + jsonString(value);
    });
    members << u"\"summary\": {" + summary.join(u", ") + u'}';
    // Only the import variant adds "items" and "payments"; for other variants those keys are
    // absent.
    if (reader.variant() == xml::ReaderVariant::Import) {
        members << u"\"items\": " + rowArray(reader.cdsItens());
        members << u"\"payments\": " + rowArray(reader.cdsPag());
    }
    if (withTree) {
        QStringList lines;
        for (const QString& line : xml::indentedLines(reader.tree())) lines << jsonString(line);
        members << u"\"tree\": [" + lines.join(u", ") + u']';
    }
    return u'{' + members.join(u", ") + u'}';
}

}  // namespace kq::cli
