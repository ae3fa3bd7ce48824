#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// The poppler programs that read back what a report drew: text by page (pdftotext), pictures (pdftoppm),
// embedded fonts (pdffonts).
namespace kq::test {

inline bool hasProgram(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

// The program's standard output; empty when it fails.
inline QString runProgram(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of each page of a PDF file, as pdftotext lays it out.
inline QStringList pdfPageTexts(const QString& pdf) {
    QStringList pages = runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                            .split(QChar(u'\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

}  // namespace kq::test
