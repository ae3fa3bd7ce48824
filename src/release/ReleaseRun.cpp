/*
 * Builds and publishes one module release. It checks the record file and the main program, copies
 * each pending file into a fresh package folder, zips that folder and removes it, adds the zip to
 * the record's history, zips the record and, given FTP settings, uploads both zips. RunContext
 * carries the paths the steps share, and the hooks let the caller log, confirm, review and hear of
 * failed uploads.
 */
#include "release/ReleaseRun.h"

#include "base/Error.h"
#include "base/PathMap.h"
#include "release/PackageFiles.h"
#include "release/PendingLine.h"
#include "release/ReleaseModules.h"
#include "release/SevenZip.h"
#include "release/VersionRecord.h"

#include <QDir>
#include <QFileInfo>

namespace kq::release {
namespace {

// Holds references to the job and hooks, so it must not outlive the runRelease call that makes it.
struct RunContext {
    const ReleaseJob& job;
    const ReleaseHooks& hooks;
    QString code;  // upper case
    QString recordPath;
    QString packageFolder;

    void log(const QString& line) const {
        if (hooks.log) hooks.log(line);
    }
};

// "C:\KQ\A.DLL" -> its file on this machine; a relative path is taken from the program folder.
QString localSource(const QString& written, const QString& programFolder) {
    const QString local = paths::toLocal(written);
    return QFileInfo(local).isAbsolute() ? local : QDir(programFolder).filePath(local);
}

// Rejects "..", "." and pieces with "/" or ":" so a copy cannot land outside the package folder.
// Targets ["ESTOQUE","NFCE"] for "C:\KQ\A.DLL" give <package>\ESTOQUE\NFCE\A.DLL, with the folders
// created.
QString copyTarget(const QString& packageFolder, const PendingCopy& copy) {
    QString folder = packageFolder;
    for (const QString& part : copy.targetFolders) {
        if (part == QStringLiteral("..") || part == QStringLiteral(".") || part.contains(QLatin1Char('/')) ||
            part.contains(QLatin1Char(':'))) {
            throw Error(QStringLiteral("Pasta de destino inválida \"%1\" para %2").arg(copy.targetFolders.join(QLatin1Char('\\')), copy.source));
        }
        folder = QDir(folder).filePath(part);
    }
    makeFolder(folder);
    const QString name = QFileInfo(paths::toLocal(copy.source)).fileName();
    return QDir(folder).filePath(name);
}

QStringList copyPendingFiles(const RunContext& run) {
    run.log(step::kCopying);
    // A leftover folder from an earlier run is removed so none of its files end up in the new zip.
    removeFolder(run.packageFolder);
    makeFolder(run.packageFolder);
    QStringList copies;
    for (const QString& line : pendingLines(readRecord(run.recordPath))) {
        const PendingCopy copy = parsePendingLine(line);
        if (copy.source.isEmpty()) throw Error(QStringLiteral("Linha pendente sem arquivo de origem: %1").arg(line.trimmed()));
        const QString target = copyTarget(run.packageFolder, copy);
        const QString source = localSource(copy.source, run.job.programFolder);
        if (!QFileInfo(source).isFile()) {
            throw Error(QStringLiteral("Falha ao copiar %1: arquivo não encontrado (%2)").arg(copy.source, source));
        }
        copyKeepingTime(source, target);
        // Adds e.g. "C:\KQ\A.DLL -> ESTOQUE/NFCE/A.DLL". An empty pending list gives no copies,
        // and the run still goes on.
        copies.append(copy.source + QStringLiteral(" -> ") + QDir(run.packageFolder).relativeFilePath(target));
    }
    return copies;
}

void uploadBoth(const RunContext& run, ReleaseOutcome& outcome) {
    // A failure to prepare the connection throws here, outside the per-file catch, and ends the
    // run.
    FtpUploader uploader(*run.job.ftp);
    int sent = 0;
    auto send = [&](const QString& line, const QString& file, const QString& folder, bool createFolder) {
        run.log(line);
        try {
            uploader.upload(file, folder, createFolder, run.hooks.progress);
            ++sent;
            return true;
        } catch (const Error& error) {
            if (run.hooks.uploadFailed) run.hooks.uploadFailed(kUploadErrorTitle + QLatin1Char('\n') + error.message());
            return false;
        }
    };
    // The record zip goes to the shared folder, which must already exist, and is deleted locally
    // only once sent.
    if (send(step::kSendingRecord, outcome.recordZipPath, kRemoteFolder, false)) removeFileIfPresent(outcome.recordZipPath);
    // Tried even when the record upload failed; the folder named after the upper-case code is
    // created when missing.
    send(step::kSendingPackage, outcome.packagePath, kRemoteFolder + QLatin1Char('/') + run.code, true);
    outcome.uploaded = sent == 2;
    if (outcome.uploaded) run.log(step::kSent);
}

QString findMainProgram(const QString& code) {
    const ReleaseModule* module = findReleaseModule(code);
    if (!module) throw Error(QStringLiteral("Módulo desconhecido: %1").arg(code));
    const QString path = paths::toLocal(module->mainProgram);
    if (!QFileInfo(path).isFile()) throw Error(QStringLiteral("ARQUIVO PRINCIPAL NÃO ENCONTRADO!"));
    return path;
}

}  // namespace

ReleaseOutcome runRelease(const ReleaseJob& job, const ReleaseHooks& hooks) {
    const QString code = job.moduleCode.toUpper();
    const QString recordPath = paths::toLocal(QDir(job.programFolder).filePath(code + QStringLiteral(".TXT")));
    // Both checks run before anything is created or removed, so a missing record or main program
    // leaves the disk as it was.
    if (!QFileInfo(recordPath).isFile()) throw Error(code + QStringLiteral(".TXT - ARQUIVOS PENDENTE PARA GERAÇÃO DA VERSÃO"));
    const QString mainProgram = findMainProgram(code);

    ReleaseOutcome outcome;
    outcome.packageName = packageName(code, QFileInfo(mainProgram).lastModified());
    const RunContext run{job, hooks, code, recordPath, QDir(job.programFolder).filePath(outcome.packageName)};
    const QString sevenZip = sevenZipProgram(job.programFolder);
    try {
        outcome.copies = copyPendingFiles(run);
        if (hooks.confirmCopies && !hooks.confirmCopies(outcome.copies)) throw Error(QStringLiteral("Geração da versão cancelada"));
        run.log(step::kLoadingRecord);
        if (hooks.reviewRecord) hooks.reviewRecord(recordPath);

        run.log(step::kCompressing);
        const QString packages = paths::toLocal(kPackagesFolder);
        makeFolder(packages);
        outcome.packagePath = QDir(packages).filePath(outcome.packageName + QStringLiteral(".zip"));
        // Input "." with the package folder as working folder puts the folder's contents, not the
        // folder itself, at the zip's root.
        compressZip(sevenZip, run.packageFolder, outcome.packagePath, {QStringLiteral(".")});
    } catch (const Error&) {
        removeFolder(run.packageFolder);
        throw;
    }
    run.log(step::kRemovingFolder);
    removeFolder(run.packageFolder);

    run.log(step::kUpdatingRecord);
    // The record is read again so that changes saved during reviewRecord are kept.
    replaceRecord(recordPath, withHistoryEntry(readRecord(recordPath), outcome.packageName + QStringLiteral(".zip")));

    run.log(step::kCompressingRecord);
    const QString recordName = QFileInfo(recordPath).fileName();
    outcome.recordZipPath = QDir(job.programFolder).filePath(code + QStringLiteral(".ZIP"));
    // Run from the program folder with only the file name, so the zip holds e.g. "MURVA.TXT"
    // without folders.
    compressZip(sevenZip, job.programFolder, outcome.recordZipPath, {recordName});

    if (job.ftp) uploadBoth(run, outcome);
    return outcome;
}

}  // namespace kq::release
