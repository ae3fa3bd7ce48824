/*
 * Finds the 7-Zip command-line program and runs it to build a zip, waiting until it ends. A
 * missing program, a failed start or an unsuccessful end becomes a kq::Error.
 */
#include "release/SevenZip.h"

#include "base/Error.h"
#include "release/PackageFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace kq::release {

QString sevenZipProgram(const QString& programFolder) {
#ifdef Q_OS_WIN
    const QString path = QDir(programFolder).filePath(QStringLiteral("7z.exe"));
    return QFileInfo::exists(path) ? path : QString();
#else
    Q_UNUSED(programFolder);
    return QStandardPaths::findExecutable(QStringLiteral("7zz"));
#endif
}

void compressZip(const QString& program, const QString& workFolder, const QString& zipPath, const QStringList& inputs) {
    if (program.isEmpty()) {
        throw Error(QStringLiteral("Falha ao compactar %1: programa 7-Zip não encontrado").arg(zipPath));
    }
    removeFileIfPresent(zipPath);
    QProcess process;
    process.setWorkingDirectory(workFolder);
    // Merging both output channels puts 7-Zip's error text, with its normal output, into the
    // report below.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, QStringList{QStringLiteral("a"), QStringLiteral("-ssw"), QStringLiteral("-tzip"), zipPath} + inputs);
    // Waits with no time limit, so the calling thread blocks until 7-Zip starts and again until it
    // ends.
    if (!process.waitForStarted(-1)) {
        throw Error(QStringLiteral("Falha ao compactar %1: %2 não iniciou (%3)").arg(zipPath, program, process.errorString()));
    }
    process.waitForFinished(-1);
    // A crash counts as failure even when the exit code reads 0.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString report = QString::fromLocal8Bit(process.readAll()).trimmed();
        throw Error(QStringLiteral("Falha ao compactar %1 (código %2): %3").arg(zipPath).arg(process.exitCode()).arg(report));
    }
}

}  // namespace kq::release
