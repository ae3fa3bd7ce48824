// bench_sped [--mb N] [--dir FOLDER] [--no-python]: MB/s of the EFD-Contribuições generation (load, blocks 0,
// C and 1, block 9, then the validator over the written file) over a generated EFD ICMS/IPI file of N MB,
// beside a Python script that extracts the same registers; peak memory at a tenth of the size and at full size.
#include "BenchSource.h"
#include "sped/ContribValidator.h"
#include "taxpayroll/SpedContribGeneration.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <sys/resource.h>

using namespace kq;

namespace {

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

// Peak resident memory of this process, in MB.
double peakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Processor time (user and system) of this process or of its finished children, in seconds. The machine
// may be shared: wall-clock time then measures the load, processor time the work.
double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double megabytes(const QString& path) { return double(QFileInfo(path).size()) / (1024.0 * 1024.0); }

void report(const QString& what, const QString& source, double wall, double cpu) {
    const double mb = megabytes(source);
    out() << QStringLiteral("%1: %2 MB, %3 s elapsed = %4 MB/s; %5 s of processor = %6 MB/s\n")
                 .arg(what).arg(mb, 0, 'f', 1).arg(wall, 0, 'f', 2).arg(mb / wall, 0, 'f', 1).arg(cpu, 0, 'f', 2)
                 .arg(mb / cpu, 0, 'f', 1);
    out().flush();
}

void generate(const QString& source, const QString& output) {
    taxpayroll::ContribRequest request;
    request.sourcePath = source;
    request.outputPath = output;
    request.periodStart = QDate(2024, 3, 1);
    request.periodEnd = QDate(2024, 3, 31);
    request.today = QDate::currentDate();
    request.complement.accountant.name = QStringLiteral("CONTADOR");
    request.complement.accountant.cpf = QStringLiteral("12345678909");
    request.complement.accountant.crc = QStringLiteral("SP123");
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    const taxpayroll::ContribOutcome outcome = taxpayroll::SpedContribGeneration(request).run();
    report(QStringLiteral("generation"), source, double(timer.elapsed()) / 1000.0, cpuSeconds(RUSAGE_SELF) - cpuBefore);
    out() << QStringLiteral("  output %1 MB, %2 messages, %3 lines in the list of errors; peak memory %4 MB\n")
                 .arg(megabytes(output), 0, 'f', 1).arg(outcome.messages.size()).arg(outcome.errors.size())
                 .arg(peakMegabytes(), 0, 'f', 1);
    timer.restart();
    const double validationCpu = cpuSeconds(RUSAGE_SELF);
    sped::validateContribFile(output);
    report(QStringLiteral("  of which the validator, on the output"), output, double(timer.elapsed()) / 1000.0,
           cpuSeconds(RUSAGE_SELF) - validationCpu);
}

void python(const QString& source) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral("python3"), {QStringLiteral(KQ_BENCH_SPED_SCRIPT), source});
    process.waitForFinished(-1);
    report(QStringLiteral("python extraction"), source, double(timer.elapsed()) / 1000.0, cpuSeconds(RUSAGE_CHILDREN));
    out() << "  " << QString::fromUtf8(process.readAllStandardOutput()).simplified() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qint64 size = 1024;
    QString folder = QDir::temp().filePath(QStringLiteral("kq-bench-sped"));
    bool withPython = true;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--mb" && i + 1 < args.size()) size = args[++i].toLongLong();
        else if (args[i] == u"--dir" && i + 1 < args.size()) folder = args[++i];
        else if (args[i] == u"--no-python") withPython = false;
    }
    QDir().mkpath(folder);
    const QDir dir(folder);
    const QString small = dir.filePath(QStringLiteral("icms_small.txt"));
    const QString large = dir.filePath(QStringLiteral("icms_large.txt"));
    out() << "writing sources in " << folder << "\n";
    out().flush();
    bench::writeIcmsSource(small, qMax<qint64>(1, size / 10));
    const qint64 documents = bench::writeIcmsSource(large, size);
    out() << documents << " documents in the large source\n";
    generate(small, dir.filePath(QStringLiteral("contrib_small.txt")));
    generate(large, dir.filePath(QStringLiteral("contrib_large.txt")));
    if (withPython) python(large);
    return 0;
}
