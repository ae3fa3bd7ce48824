#pragma once

#include <QProcess>
#include <QString>

namespace kq::test {

// Writes the spreadsheet files of make_sheets.py into `folder` with Debian's Python (which has openpyxl and
// xlwt). Answers an empty text when it worked, otherwise why not; `missingLibraries` tells a skip from a fault.
inline QString makeSheetFixtures(const QString& folder, bool& missingLibraries) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(KQ_SHEET_FIXTURES_SCRIPT), folder});
    if (!python.waitForFinished(120000)) return QStringLiteral("make_sheets.py did not finish");
    missingLibraries = python.exitCode() == 2;
    if (python.exitCode() != 0)
        return QStringLiteral("make_sheets.py failed: ") + QString::fromUtf8(python.readAllStandardError());
    return {};
}

}  // namespace kq::test
