#pragma once

#include <QFont>
#include <QString>

namespace kq::reports {

// The size and weight of a report text; the family is the reports' own (reportFontFamily).
struct FontSpec {
    double points = 8.0;
    bool bold = false;
    bool italic = false;
};

// "Arial" where it is installed, otherwise a face with the same metrics ("Liberation Sans", "Arimo"), so
// that columns laid out for Arial keep their widths; the system's sans-serif face as the last resort.
// Chosen once per process; needs a QGuiApplication.
QString reportFontFamily();

QFont reportFont(const FontSpec& face);

}  // namespace kq::reports
