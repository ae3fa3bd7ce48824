/*
 * Reads the first table of an OpenDocument content.xml in one forward pass of XmlStream. readOds
 * tracks the current row, column and the row's repeat count. Each cell's text comes from cellText,
 * which uses the typed value attributes or, for text cells, the string-value or its <text:p>
 * paragraphs read by paragraphText. Repeated rows and columns are written out copy by copy into a
 * GridBuilder, with each count capped by repeatCount.
 */
#include "sheets/OdsReader.h"

#include "base/Error.h"
#include "sheets/CellText.h"
#include "sheets/XmlStream.h"
#include "sheets/ZipPackage.h"

namespace kq::sheets {
namespace {

// Past the last cell that holds a value a sheet often repeats empty rows and cells up to the sheet's end.
constexpr int kMaxRepeat = 1 << 20;

int repeatCount(const XmlStream& xml, const char* attribute) {
    const int count = xml.attribute(attribute).toInt();
    // A missing, zero, negative or unparsable count means 1, and counts above 1048576 are clipped,
    // bounding how many copies one cell can write.
    return count > 0 ? qMin(count, kMaxRepeat) : 1;
}

// The text of a <text:p>, its blanks (<text:s text:c="n"/>), tabs and line breaks kept.
QString paragraphText(XmlStream& xml) {
    QString text;
    if (xml.isEmptyElement()) return text;
    // The depth of the <text:p> itself; its end tag is matched at this depth so the loop stops at
    // this paragraph's own end.
    const int start = xml.depth();
    while (xml.next()) {
        if (xml.isText()) text += xml.value();
        else if (xml.isStart("s")) text += QString(repeatCount(xml, "c"), QLatin1Char(' '));
        else if (xml.isStart("tab")) text += QLatin1Char('\t');
        else if (xml.isStart("line-break")) text += QLatin1Char('\n');
        else if (xml.isStart("annotation")) xml.elementText();  // a comment, not the cell's text
        else if (xml.isEnd("p") && xml.depth() == start) break;
    }
    return text;
}

QString typedValue(const XmlStream& xml) {
    const QByteArray type = xml.attributeBytes("value-type");
    if (type == "float" || type == "percentage" || type == "currency") {
        bool ok = false;
        const double number = xml.attribute("value").toDouble(&ok);
        // An unparsable number gives an empty cell rather than 0.
        return ok ? numberText(number) : QString();
    }
    if (type == "date") return isoDateText(xml.attribute("date-value"));
    if (type == "time") return durationText(xml.attribute("time-value"));
    if (type == "boolean") {
        const QString flag = xml.attribute("boolean-value");
        return booleanText(flag == QStringLiteral("true") || flag == QStringLiteral("1"));
    }
    return {};
}

// A table cell: its typed value, or for a text cell the text of its paragraphs, one a line.
QString cellText(XmlStream& xml) {
    const QByteArray type = xml.attributeBytes("value-type");
    const bool isText = type.isEmpty() || type == "string";
    // For a text cell the string-value attribute wins when present; otherwise the paragraphs
    // gathered below are used.
    QString text = isText ? xml.attribute("string-value") : typedValue(xml);
    if (xml.isEmptyElement()) return text;
    const int start = xml.depth();
    QStringList paragraphs;
    while (xml.next()) {
        // Only direct paragraph children of the cell count, one line each: paragraphs "a" and "b"
        // give "a\nb".
        if (xml.isStart("p") && xml.depth() == start + 1) paragraphs << paragraphText(xml);
        else if (xml.isStart("annotation")) xml.elementText();
        else if ((xml.isEnd("table-cell") || xml.isEnd("covered-table-cell")) && xml.depth() == start) break;
    }
    if (isText && text.isEmpty()) text = paragraphs.join(QLatin1Char('\n'));
    return text;
}

}  // namespace

Grid readOds(const ZipPackage& package) {
    const auto content = package.part(QStringLiteral("content.xml"));
    if (!content) throw Error(QStringLiteral("O pacote não tem a parte content.xml."));
    XmlStream xml(*content, QStringLiteral("content.xml"));
    GridBuilder grid;
    bool inTable = false;
    bool seenTable = false;
    int row = 0;
    int column = 0;
    int rowRepeat = 1;
    while (xml.next()) {
        // Later tables never start a second pass because seenTable stays set, and the first
        // table's end tag stops reading altogether.
        if (xml.isStart("table") && !seenTable) {
            inTable = seenTable = true;
        } else if (xml.isEnd("table") && inTable) {
            break;
        } else if (!inTable) {
            continue;
        } else if (xml.isStart("table-row")) {
            column = 0;
            rowRepeat = repeatCount(xml, "number-rows-repeated");
            // An empty row element sends no end event, so its rows are counted here instead of at
            // the end tag.
            if (xml.isEmptyElement()) row += rowRepeat;
        } else if (xml.isEnd("table-row")) {
            row += rowRepeat;
        } else if (xml.isStart("table-cell") || xml.isStart("covered-table-cell")) {
            const int repeat = repeatCount(xml, "number-columns-repeated");
            const QString text = cellText(xml);
            // Empty cells only move the column, so long runs of repeated blanks write nothing.
            if (!text.isEmpty())
                for (int r = 0; r < rowRepeat; ++r)
                    for (int c = 0; c < repeat; ++c) grid.set(row + r, column + c, text);
            column += repeat;
        }
    }
    // Reached only when content.xml held no table element at all.
    if (!seenTable) throw Error(QStringLiteral("O documento não tem planilhas."));
    return grid.take();
}

}  // namespace kq::sheets
