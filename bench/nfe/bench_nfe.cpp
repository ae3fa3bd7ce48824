// bench_nfe [--count N] [--dir FOLDER]: files per second of the NF-e reader over generated NFC-e files,
// against a Python script with lxml that reads the same summary fields; peak memory as the count grows.
#include "demo/DemoNfceFiles.h"
#include "ReaderPeer.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace {

// A single stream serves all output, so buffered text keeps its order.
QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int count = 10000;
    QString folder;
    const QStringList args = app.arguments();
    // Arguments are read in pairs after the program name, and a flag with no value after it is
    // ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--count") count = args[i + 1].toInt();
        if (args[i] == u"--dir") folder = args[i + 1];
    }
    // The default folder is named by the count, so each count gets its own folder under the
    // temporary directory.
    if (folder.isEmpty()) folder = QDir::temp().filePath(QStringLiteral("kq-bench-nfe-%1").arg(count));

    out() << "generating " << count << " NFC-e files in " << folder << "\n";
    out().flush();
    kq::demo::writeDemoNfceFiles(folder, count);
    const QStringList files = kq::bench::xmlFilesOf(folder);
    qint64 bytes = 0;
    for (const QString& file : files) bytes += QFileInfo(file).size();
    // qMax keeps the average from dividing by zero when the folder holds no files.
    out() << files.size() << " files, " << bytes / qMax<qsizetype>(1, files.size()) << " bytes on average\n";

    using kq::bench::peakMemoryKb;
    using kq::bench::readAll;
    readAll(files.mid(0, 200), false);  // warm the file cache and the parser
    // The first tenth, at least one file, is read before memory is taken, which gives the peak
    // after a tenth of the files.
    readAll(files.mid(0, qMax<qsizetype>(1, files.size() / 10)), false);
    const long memoryAtTenth = peakMemoryKb();
    // The best of a few rounds, ours and the peer's taken in turn, so that a busy machine weighs on both alike.
    constexpr int kRounds = 3;
    kq::bench::ReadPass summaryOnly, withTables, withTree;
    double python = -1;
    QString note;
    long memoryAtAll = 0;
    // Each round times the summary-only, work-table and tree reads, then the peer, and the fastest
    // pass of each kind is kept.
    for (int round = 0; round < kRounds; ++round) {
        const kq::bench::ReadPass s = kq::bench::readSummaries(files);
        const kq::bench::ReadPass a = readAll(files, false);
        memoryAtAll = peakMemoryKb();
        const kq::bench::ReadPass b = readAll(files, true);
        if (round == 0 || s.seconds < summaryOnly.seconds) summaryOnly = s;
        if (round == 0 || a.seconds < withTables.seconds) withTables = a;
        if (round == 0 || b.seconds < withTree.seconds) withTree = b;
        QString roundNote;
        const double seconds = kq::bench::runPythonPeer(folder, roundNote);
        // A failed peer run answers -1. A failed round's note is kept only while no round has
        // succeeded, so the line from a success replaces it.
        if (seconds > 0 && (python < 0 || seconds < python)) {
            python = seconds;
            note = roundNote;
        } else if (python < 0) {
            note = roundNote;
        }
    }

    // Files per second, or 0 when a pass took no measurable time.
    const auto rate = [&](double seconds) { return seconds > 0 ? double(files.size()) / seconds : 0.0; };
    out() << Qt::fixed;
    // Fixed notation with precision 0 prints whole files per second, and the ratios below get one
    // decimal.
    out().setRealNumberPrecision(0);
    out() << "best of " << kRounds << " rounds\n";
    out() << "reader, summary fields only     : " << rate(summaryOnly.seconds) << " files/s (" << summaryOnly.total.toString() << ")\n";
    out() << "reader, summary and work tables : " << rate(withTables.seconds) << " files/s\n";
    out() << "reader, with the document tree  : " << rate(withTree.seconds) << " files/s\n";
    if (python > 0) {
        out() << "python3-lxml, summary fields    : " << rate(python) << " files/s (" << note << ")\n";
        out().setRealNumberPrecision(1);
        // Peer seconds divided by reader seconds, so a value above 1 means the reader was faster;
        // 2.0 s against 0.5 s prints 4.0x.
        out() << "ratio (reader / python)         : " << python / summaryOnly.seconds << "x summary fields, "
              << python / withTables.seconds << "x with work tables, " << python / withTree.seconds << "x with tree\n";
    } else {
        out() << "python3-lxml                    : not run: " << note << "\n";
    }
    // Dividing KB by 1024 gives whole MB.
    out() << "peak memory                     : " << memoryAtTenth / 1024 << " MB after " << files.size() / 10
          << " files, " << memoryAtAll / 1024 << " MB after " << files.size() << "\n";
    return 0;
}
