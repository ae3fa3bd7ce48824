/*
 * Reads the first worksheet of an Office Open XML package by following relationships. The root
 * rels lead to the workbook, and the workbook's rels and its first <sheet> give the sheet,
 * shared-string and style parts. sharedStrings and dateStyles load their lookup lists once.
 * readXlsx then streams the sheet, takes row and column from r attributes or by counting, and lets
 * CellReader turn each <c> into text using those lists and the 1904 flag.
 */
#include "sheets/XlsxReader.h"

#include "base/Error.h"
#include "sheets/CellAddress.h"
#include "sheets/CellText.h"
#include "sheets/NumberFormats.h"
#include "sheets/XmlStream.h"
#include "sheets/ZipPackage.h"

#include <QHash>
#include <QList>

namespace kq::sheets {
namespace {

// One relationship of a part: its target as a part name of the package, and its type's last word.
struct Relationship {
    QString target;
    QString type;
};

QString folderOf(const QString& partName) {
    const int slash = partName.lastIndexOf(QLatin1Char('/'));
    // "xl/workbook.xml" gives "xl/"; a name with no slash, the empty root name included, gives an
    // empty folder.
    return slash < 0 ? QString() : partName.left(slash + 1);
}

// A target relative to the part's folder, or an absolute part name ("/xl/worksheets/sheet1.xml").
QString resolveTarget(const QString& sourcePart, const QString& target) {
    if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
    // Folding "." and ".." normalizes the path: from "xl/workbook.xml" the target
    // "../docProps/app.xml" gives "docProps/app.xml", and a ".." at the top is dropped.
    const QStringList parts = QString(folderOf(sourcePart) + target).split(QLatin1Char('/'));
    QStringList resolved;
    for (const QString& piece : parts) {
        if (piece == QStringLiteral("..")) {
            if (!resolved.isEmpty()) resolved.removeLast();
        } else if (piece != QStringLiteral(".") && !piece.isEmpty()) {
            resolved << piece;
        }
    }
    return resolved.join(QLatin1Char('/'));
}

QByteArray requiredPart(const ZipPackage& package, const QString& name) {
    const auto bytes = package.part(name);
    if (!bytes) throw Error(QStringLiteral("O pacote não tem a parte %1.").arg(name));
    return *bytes;
}

QHash<QString, Relationship> relationships(const ZipPackage& package, const QString& sourcePart) {
    QHash<QString, Relationship> found;
    // For "xl/workbook.xml" this is "xl/_rels/workbook.xml.rels"; for the empty root name it is
    // "_rels/.rels".
    const QString relsName = folderOf(sourcePart) + QStringLiteral("_rels/") +
                             sourcePart.mid(sourcePart.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral(".rels");
    const auto bytes = package.part(relsName);
    // A part without a rels part simply has no relationships.
    if (!bytes) return found;
    XmlStream xml(*bytes, relsName);
    while (xml.next()) {
        if (!xml.isStart("Relationship")) continue;
        const QString type = xml.attribute("Type");
        // Keyed by Id; a repeated Id keeps the last entry because insert replaces.
        found.insert(xml.attribute("Id"), {resolveTarget(sourcePart, xml.attribute("Target")),
                                           type.mid(type.lastIndexOf(QLatin1Char('/')) + 1)});
    }
    return found;
}

QString targetOfType(const QHash<QString, Relationship>& relations, const QString& type) {
    for (const Relationship& r : relations)
        if (r.type == type) return r.target;
    return {};
}

QStringList sharedStrings(const ZipPackage& package, const QString& partName) {
    QStringList strings;
    const auto bytes = partName.isEmpty() ? std::nullopt : package.part(partName);
    if (!bytes) return strings;
    XmlStream xml(*bytes, partName);
    QString current;
    while (xml.next()) {
        // Each rich-text run carries its own <t>, so runs are joined into one string; a string's
        // place in the list is the index cells refer to.
        if (xml.isStart("si")) current.clear();
        else if (xml.isEnd("si")) strings << current;
        else if (xml.isStart("rPh")) xml.elementText();  // phonetic reading, not shown in the cell
        else if (xml.isStart("t")) current += xml.elementText();
    }
    return strings;
}

// For each cell style (the "s" of a cell), whether it shows a date.
QList<bool> dateStyles(const ZipPackage& package, const QString& partName) {
    QList<bool> styles;
    const auto bytes = partName.isEmpty() ? std::nullopt : package.part(partName);
    if (!bytes) return styles;
    XmlStream xml(*bytes, partName);
    QHash<int, QString> codes;
    bool inCellXfs = false;
    while (xml.next()) {
        if (xml.isStart("numFmt")) codes.insert(xml.attribute("numFmtId").toInt(), xml.attribute("formatCode"));
        else if (xml.isStart("cellXfs")) inCellXfs = true;
        else if (xml.isEnd("cellXfs")) inCellXfs = false;
        else if (inCellXfs && xml.isStart("xf")) {
            const int id = xml.attribute("numFmtId").toInt();
            // When the package defines this id, -1 makes its own code decide, even for an id in a
            // built-in date range; an undefined id gets an empty code and is judged by the
            // built-in ranges alone.
            styles << isDateFormat(codes.contains(id) ? -1 : id, codes.value(id));
        }
    }
    return styles;
}

struct WorkbookParts {
    QString sheet;
    QString sharedStrings;
    QString styles;
    bool from1904 = false;
};

WorkbookParts workbookParts(const ZipPackage& package) {
    QString workbook = targetOfType(relationships(package, QString()), QStringLiteral("officeDocument"));
    if (workbook.isEmpty()) workbook = QStringLiteral("xl/workbook.xml");
    const QByteArray bytes = requiredPart(package, workbook);
    const auto relations = relationships(package, workbook);
    WorkbookParts parts;
    XmlStream xml(bytes, workbook);
    QString firstSheetId;
    // The loop stops at the first <sheet>, so workbookPr is read only when it comes before it.
    while (xml.next() && firstSheetId.isEmpty()) {
        if (xml.isStart("workbookPr")) {
            const QString flag = xml.attribute("date1904");
            parts.from1904 = flag == QStringLiteral("1") || flag == QStringLiteral("true");
        } else if (xml.isStart("sheet")) {
            firstSheetId = xml.attribute("id");
        }
    }
    // attribute matches local names, so "id" finds the sheet's r:id, which must name one of the
    // workbook's relationships.
    if (firstSheetId.isEmpty() || !relations.contains(firstSheetId))
        throw Error(QStringLiteral("A pasta de trabalho não tem planilhas."));
    parts.sheet = relations.value(firstSheetId).target;
    parts.sharedStrings = targetOfType(relations, QStringLiteral("sharedStrings"));
    parts.styles = targetOfType(relations, QStringLiteral("styles"));
    return parts;
}

// One <c> element as the text of its cell.
class CellReader {
public:
    CellReader(const QStringList& strings, const QList<bool>& dates, bool from1904)
        : strings_(strings), dates_(dates), from1904_(from1904) {}

    QString read(XmlStream& xml) {
        const QByteArray type = xml.attributeBytes("t");
        const int style = xml.attribute("s").toInt();
        QString raw;
        QString inlineText;
        if (!xml.isEmptyElement()) {
            // Reads up to the cell's end tag; the formula text is consumed and dropped so only the
            // cached <v> result is kept.
            while (xml.next() && !xml.isEnd("c")) {
                if (xml.isStart("v")) raw = xml.elementText();
                else if (xml.isStart("is")) inlineText = inlineString(xml);
                else if (xml.isStart("f")) xml.elementText();
            }
        }
        if (type == "inlineStr") return inlineText;
        // A missing or out-of-range index gives empty text, because QStringList::value returns a
        // default value there.
        if (type == "s") return strings_.value(raw.toInt());
        if (type == "str" || type == "e") return raw;
        if (type == "b") return raw.isEmpty() ? QString() : booleanText(raw.trimmed() == QStringLiteral("1"));
        if (type == "d") return isoDateText(raw);
        if (raw.isEmpty()) return raw;
        bool ok = false;
        const double number = raw.toDouble(&ok);
        if (!ok) return raw;
        // A number becomes a date only when its style's entry says so; a cell without s reads
        // style 0, and a style past the list is not a date.
        return dates_.value(style) ? serialDateText(number, from1904_) : numberText(number);
    }

private:
    static QString inlineString(XmlStream& xml) {
        QString text;
        while (xml.next() && !xml.isEnd("is")) {
            if (xml.isStart("rPh")) xml.elementText();
            else if (xml.isStart("t")) text += xml.elementText();
        }
        return text;
    }

    // Held by reference, so the lists must outlive the reader, as readXlsx's locals do.
    const QStringList& strings_;
    const QList<bool>& dates_;
    bool from1904_;
};

}  // namespace

Grid readXlsx(const ZipPackage& package) {
    const WorkbookParts parts = workbookParts(package);
    const QStringList strings = sharedStrings(package, parts.sharedStrings);
    const QList<bool> dates = dateStyles(package, parts.styles);
    const QByteArray sheet = requiredPart(package, parts.sheet);
    CellReader cells(strings, dates, parts.from1904);
    GridBuilder grid;
    XmlStream xml(sheet, parts.sheet);
    int row = -1;
    int column = -1;
    while (xml.next()) {
        if (xml.isStart("row")) {
            const int numbered = xml.attribute("r").toInt();
            // A row without an r attribute is one past the previous row; starting from -1 makes
            // the first such row 0.
            row = numbered > 0 ? numbered - 1 : row + 1;
            column = -1;
        } else if (xml.isStart("c")) {
            const CellAddress address = parseCellAddress(xml.attributeBytes("r"));
            // A cell whose r has no column takes the next column, and a row found in r overrides
            // the row counter.
            column = address.column >= 0 ? address.column : column + 1;
            if (address.row >= 0) row = address.row;
            grid.set(row, column, cells.read(xml));
        }
    }
    return grid.take();
}

}  // namespace kq::sheets
