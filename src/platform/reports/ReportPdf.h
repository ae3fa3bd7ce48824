#pragma once

#include "reports/ReportDefinition.h"
#include "reports/ReportSource.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// Drawing a band report to PDF. Needs a QGuiApplication (fonts); the "offscreen" platform will do.
namespace kq::reports {

// Writes the report with the source's rows to `device`; answers the number of pages.
int writePdf(const Report& report, const ReportSource& source, QIODevice& device);
// The PDF as bytes, for the preview.
QByteArray renderPdf(const Report& report, const ReportSource& source, int* pages = nullptr);
// Writes the PDF file `path` whole or not at all; kq::Error naming the file when it cannot be written.
int writePdfFile(const Report& report, const ReportSource& source, const QString& path);

// The text a Text element shows on page `page` (from 1) of `pages`.
QString pageText(const QString& text, int page, int pages);

}  // namespace kq::reports
