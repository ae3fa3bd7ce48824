/*
 * Turns the bytes of a separated-values file into a grid. decodeText picks UTF-8, or Windows 1252
 * when the bytes are not valid UTF-8, and drops a leading byte-order mark. csvSeparator counts
 * candidates on the first line outside quotes. readCsv then walks the text once as a two-state
 * machine, inside or outside quotes, and hands each finished field to a GridBuilder at its row and
 * column.
 */
#include "sheets/CsvReader.h"

#include "base/CodePages.h"

#include <QStringDecoder>

namespace kq::sheets {
namespace {

QString decodeText(const QByteArray& bytes) {
    // Stateless decoding lets hasError report any invalid sequence from this single call, so one
    // bad byte anywhere sends the whole file to 1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError()) text = codepage::decode(codepage::CodePage::Cp1252, bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

}  // namespace

QChar csvSeparator(const QString& text) {
    int semicolons = 0, commas = 0, tabs = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) break;
        else if (!quoted && c == QLatin1Char(';')) ++semicolons;
        else if (!quoted && c == QLatin1Char(',')) ++commas;
        else if (!quoted && c == QLatin1Char('\t')) ++tabs;
    }
    // On ties, commas beat tabs when equal but must strictly beat semicolons, so two commas and
    // two semicolons give ";", and no separators at all also give ";".
    if (commas > semicolons && commas >= tabs) return QLatin1Char(',');
    if (tabs > semicolons && tabs > commas) return QLatin1Char('\t');
    return QLatin1Char(';');
}

Grid readCsv(const QByteArray& bytes) {
    const QString text = decodeText(bytes);
    const QChar separator = csvSeparator(text);
    GridBuilder grid;
    int row = 0, column = 0;
    QString field;
    bool quoted = false;
    bool lineHasText = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != QLatin1Char('"')) field += c;
            else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) field += text[++i];
            else quoted = false;
        } else if (c == QLatin1Char('"')) {
            // A quote opens a quoted stretch even in the middle of a field, so a"b,c"d reads as
            // the single field ab,cd.
            quoted = lineHasText = true;
        } else if (c == separator) {
            grid.set(row, column++, field);
            field.clear();
            lineHasText = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            // A line break ends the current field even when it is empty; GridBuilder ignores empty
            // text, so a blank line only advances the row.
            grid.set(row, column, field);
            field.clear();
            column = 0;
            ++row;
            lineHasText = false;
        } else {
            field += c;
            lineHasText = true;
        }
    }
    // Keeps the last field of a final line that has no line break after it.
    if (lineHasText) grid.set(row, column, field);
    return grid.take();
}

}  // namespace kq::sheets
