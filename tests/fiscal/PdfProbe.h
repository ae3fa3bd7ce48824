#pragma once

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// What the poppler and zbar programs read in a written PDF, for the tests of the printed documents.
namespace kq::test::pdf {

// Whether pdftotext, pdftoppm, pdfimages and zbarimg are all installed.
inline bool toolsPresent() {
    for (const char* program : {"pdftotext", "pdftoppm", "pdfimages", "zbarimg"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) return false;
    return true;
}

inline QString toolOutput(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text, laid out as on the page; sheets end with a form feed.
inline QString text(const QString& pdf) {
    return toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

inline int sheets(const QString& pdf) { return int(text(pdf).count(QLatin1Char('\f'))); }

// The pictures placed in the PDF.
inline int pictures(const QString& pdf) {
    const QStringList lines = toolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n', Qt::SkipEmptyParts);
    return int(lines.size()) - 2;  // two heading lines
}

// The symbols zbarimg decodes on the first sheet rasterised at 200 dpi, as "TYPE:data" lines, sorted.
inline QStringList symbols(const QString& pdf, const QString& workFolder) {
    const QString page = QDir(workFolder).filePath(QStringLiteral("pagina"));
    toolOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                            QStringLiteral("-singlefile"), pdf, page});
    QStringList found = toolOutput(QStringLiteral("zbarimg"), {QStringLiteral("-q"), page + QStringLiteral(".png")})
                            .split(u'\n', Qt::SkipEmptyParts);
    found.sort();
    return found;
}

}  // namespace kq::test::pdf
