/*
 * Picks the report font family once per process, trying a short list of installed faces in order,
 * and builds a QFont of that family from a FontSpec's size, weight and slant.
 */
#include "reports/ReportFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace kq::reports {

QString reportFontFamily() {
    // A function-local static: the lambda runs on the first call only, so a face installed later
    // is not picked up.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& candidate : {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")})
            if (installed.contains(candidate, Qt::CaseInsensitive)) return candidate;
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

QFont reportFont(const FontSpec& face) {
    QFont font(reportFontFamily());
    font.setPointSizeF(face.points);
    font.setBold(face.bold);
    font.setItalic(face.italic);
    return font;
}

}  // namespace kq::reports
