/*
 * Decides from a style's number format whether the cell's number is a date, first by the built-in
 * id and otherwise by scanning the format code's first section.
 */
#include "sheets/NumberFormats.h"

namespace kq::sheets {

bool isDateFormat(int builtInId, const QString& code) {
    if ((builtInId >= 14 && builtInId <= 22) || (builtInId >= 45 && builtInId <= 47)) return true;
    bool quoted = false;
    bool bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // Backslash, underscore and asterisk each take the next character literally, so "\d" or
        // "_)" never count as a day.
        if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;  // the next character is shown as it is
            continue;
        }
        if (c == QLatin1Char('"')) quoted = !quoted;
        else if (!quoted && c == QLatin1Char('[')) bracket = true;
        else if (!quoted && c == QLatin1Char(']')) bracket = false;
        else if (!quoted && !bracket && QStringLiteral("dmyhsDMYHS").contains(c)) return true;
        else if (!quoted && c == QLatin1Char(';')) break;  // the first section decides
    }
    return false;
}

}  // namespace kq::sheets
