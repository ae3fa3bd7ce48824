// bench_nfe [--count N] [--dir FOLDER]: files per second of the NF-e reader over generated NFC-e files,
// against a Python script with lxml that reads the same summary fields; peak memory as the count grows.
#include "NfceGenerator.h"
#include "base/Decimal.h"
#include "xml/NfeReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <sys/resource.h>

namespace {

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

long peakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Pass {
    double seconds = 0;
    kq::Decimal total;
};

// Reads every file as the import does: work tables emptied before each file, the summary read after it.
Pass readAll(const QStringList& files, bool buildsTree) {
    kq::xml::NfeReader reader;
    reader.setBuildsTree(buildsTree);
    Pass pass;
    QElapsedTimer timer;
    timer.start();
    for (const QString& file : files) {
        reader.cdsItens().clear();
        reader.cdsPag().clear();
        if (!reader.pLeituraXML(file)) qFatal("%s", qPrintable(reader.lastError()));
        pass.total += kq::Decimal::fromText(reader.summary().vTotNF);
        reader.tree().clear();  // a window shows one run at a time; the bench keeps memory to one file's tree
    }
    pass.seconds = double(timer.nsecsElapsed()) / 1e9;
    return pass;
}

// The Python peer: answers its seconds, or a negative value when it could not run.
double runPython(const QString& folder, QString& note) {
    QProcess python;
    // Debian's interpreter, where scripts/setup installs python3-lxml, before any other on the path.
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    python.start(interpreter, {QStringLiteral(KQ_BENCH_NFE_SCRIPT), folder});
    if (!python.waitForFinished(-1) || python.exitCode() != 0) {
        note = QString::fromUtf8(python.readAllStandardError()).trimmed();
        if (note.contains(u"No module named 'lxml'")) note = QStringLiteral("python3-lxml is not installed (scripts/setup)");
        return -1;
    }
    const QStringList words = QString::fromUtf8(python.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
    note = words.join(u' ').trimmed();
    return words.size() >= 4 ? words[3].toDouble() : -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int count = 10000;
    QString folder;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--count") count = args[i + 1].toInt();
        if (args[i] == u"--dir") folder = args[i + 1];
    }
    if (folder.isEmpty()) folder = QDir::temp().filePath(QStringLiteral("kq-bench-nfe-%1").arg(count));

    out() << "generating " << count << " NFC-e files in " << folder << "\n";
    out().flush();
    kq::bench::generateNfceFiles(folder, count);
    QStringList files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        files << QDir(folder).filePath(name);
    qint64 bytes = 0;
    for (const QString& file : files) bytes += QFileInfo(file).size();
    out() << files.size() << " files, " << bytes / qMax<qsizetype>(1, files.size()) << " bytes on average\n";

    readAll(files.mid(0, 200), false);  // warm the file cache and the parser
    readAll(files.mid(0, qMax<qsizetype>(1, files.size() / 10)), false);
    const long memoryAtTenth = peakMemoryKb();
    // The best of a few rounds, ours and the peer's taken in turn, so that a busy machine weighs on both alike.
    constexpr int kRounds = 3;
    Pass summaryOnly, withTree;
    double python = -1;
    QString note;
    long memoryAtAll = 0;
    for (int round = 0; round < kRounds; ++round) {
        const Pass a = readAll(files, false);
        memoryAtAll = peakMemoryKb();
        const Pass b = readAll(files, true);
        if (round == 0 || a.seconds < summaryOnly.seconds) summaryOnly = a;
        if (round == 0 || b.seconds < withTree.seconds) withTree = b;
        QString roundNote;
        const double seconds = runPython(folder, roundNote);
        if (seconds > 0 && (python < 0 || seconds < python)) {
            python = seconds;
            note = roundNote;
        } else if (python < 0) {
            note = roundNote;
        }
    }

    const auto rate = [&](double seconds) { return seconds > 0 ? double(files.size()) / seconds : 0.0; };
    out() << Qt::fixed;
    out().setRealNumberPrecision(0);
    out() << "best of " << kRounds << " rounds\n";
    out() << "reader, summary and work tables : " << rate(summaryOnly.seconds) << " files/s (" << summaryOnly.total.toString() << ")\n";
    out() << "reader, with the document tree  : " << rate(withTree.seconds) << " files/s\n";
    if (python > 0) {
        out() << "python3-lxml, summary fields    : " << rate(python) << " files/s (" << note << ")\n";
        out().setRealNumberPrecision(1);
        out() << "ratio (reader / python)         : " << python / summaryOnly.seconds << "x summary, "
              << python / withTree.seconds << "x with tree\n";
    } else {
        out() << "python3-lxml                    : not run: " << note << "\n";
    }
    out() << "peak memory                     : " << memoryAtTenth / 1024 << " MB after " << files.size() / 10
          << " files, " << memoryAtAll / 1024 << " MB after " << files.size() << "\n";
    return 0;
}
