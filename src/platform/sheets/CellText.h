#pragma once

#include <QString>

// How a cell's value becomes the text of its grid cell: the system's formats, as a value converted to text
// shows it (decimal comma, no grouping, fifteen significant digits; dates as dd/mm/yyyy, with the time when it
// is not midnight; a time alone as hh:mm:ss).
namespace kq::sheets {

QString numberText(double value);
// `serial` counts days from 30/12/1899 (from 01/01/1904 when `from1904`), the fraction being the time.
QString serialDateText(double serial, bool from1904 = false);
// "2024-03-05", "2024-03-05T10:20:30[.fff]" (the form spreadsheet XML files use).
QString isoDateText(const QString& iso);
// An XML duration "PT12H30M05S" (an ods time cell).
QString durationText(const QString& duration);
QString booleanText(bool value);

}  // namespace kq::sheets
