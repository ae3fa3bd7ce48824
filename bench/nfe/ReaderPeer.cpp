/*
 * Times the NF-e reader over a list of files and runs the Python peer as a child process, with
 * helpers for peak memory and for a folder's XML files. readAll and readSummaries only configure a
 * reader and pass it to readWith. readWith reads every file in order and sums each document's
 * total, so that different passes can be checked against each other.
 */
#include "ReaderPeer.h"

#include "xml/NfeReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <sys/resource.h>

namespace kq::bench {

long peakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux, ru_maxrss is reported in kilobytes.
    return usage.ru_maxrss;
}

QStringList xmlFilesOf(const QString& folder) {
    QStringList files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        files << QDir(folder).filePath(name);
    return files;
}

namespace {

ReadPass readWith(kq::xml::NfeReader& reader, const QStringList& files) {
    ReadPass pass;
    QElapsedTimer timer;
    timer.start();
    for (const QString& file : files) {
        reader.cdsItens().clear();
        reader.cdsPag().clear();
        // A file the reader rejects ends the whole process with the reader's error.
        if (!reader.pLeituraXML(file)) qFatal("%s", qPrintable(reader.lastError()));
        pass.total += kq::Decimal::fromText(reader.summary().vTotNF);
        reader.tree().clear();
    }
    pass.seconds = double(timer.nsecsElapsed()) / 1e9;
    return pass;
}

}  // namespace

ReadPass readAll(const QStringList& files, bool buildsTree) {
    kq::xml::NfeReader reader;
    reader.setBuildsTree(buildsTree);
    return readWith(reader, files);
}

ReadPass readSummaries(const QStringList& files) {
    kq::xml::NfeReader reader(kq::xml::ReaderVariant::Verification);
    reader.setBuildsTree(false);
    return readWith(reader, files);
}

double runPythonPeer(const QString& folder, QString& note) {
    QProcess python;
    // Debian's interpreter, where scripts/setup installs python3-lxml, before any other on the path.
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    python.start(interpreter, {QStringLiteral(KQ_BENCH_NFE_SCRIPT), folder});
    // The wait has no timeout. A failed start or a nonzero exit leaves the peer's standard error
    // as the note.
    if (!python.waitForFinished(-1) || python.exitCode() != 0) {
        note = QString::fromUtf8(python.readAllStandardError()).trimmed();
        if (note.contains(u"No module named 'lxml'")) note = QStringLiteral("python3-lxml is not installed (scripts/setup)");
        return -1;
    }
    const QStringList words = QString::fromUtf8(python.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
    note = words.join(u' ').trimmed();
    // The fourth word of the peer's output is read as its seconds, and a line of fewer than four
    // words answers -1.
    return words.size() >= 4 ? words[3].toDouble() : -1;
}

}  // namespace kq::bench
