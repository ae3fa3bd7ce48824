#pragma once

#include "release/FtpUploader.h"
#include "release/ReleaseSettings.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kq::release {

// One package of one module, built from the program folder's record file.
struct ReleaseJob {
    QString moduleCode;
    QString programFolder;           // the folder of the record file and the package folder (a local path)
    std::optional<FtpSettings> ftp;  // upload the record and the package when given
};

// What the window or the command line does at each point of a run. Every member may be left empty.
struct ReleaseHooks {
    std::function<void(const QString& line)> log;
    // After the copies, with "source -> target" for each; answering false stops the run.
    std::function<bool(const QStringList& copies)> confirmCopies;
    // The record may be reviewed and saved before the history is updated.
    std::function<void(const QString& recordPath)> reviewRecord;
    FtpUploader::Progress progress;
    // An upload that failed; the run goes on to the next one.
    std::function<void(const QString& message)> uploadFailed;
};

struct ReleaseOutcome {
    QString packageName;  // kqMURVA202105121030
    QString packagePath;  // the zip in the packages folder
    QString recordZipPath;
    QStringList copies;
    bool uploaded = false;  // both files reached the server
};

// The log lines of a run, in the order the steps log them.
namespace step {
inline const QString kCopying = QStringLiteral("COPIANDO ARQUIVOS PENDENTES DA VERSÃO");
inline const QString kLoadingRecord = QStringLiteral("CARREGANDO ARQUIVO DE REGISTRO DA VERSÃO");
inline const QString kCompressing = QStringLiteral("COMPACTANDO ARQUIVOS DA VERSÃO");
inline const QString kRemovingFolder = QStringLiteral("EXCLUINDO PASTA DA VERSÃO");
inline const QString kUpdatingRecord = QStringLiteral("ATUALIZANDO REGISTRO DE VERSAO");
inline const QString kCompressingRecord = QStringLiteral("COMPACTANDO ARQUIVOS REGISTRO DA VERSÃO");
inline const QString kSendingRecord = QStringLiteral("ENVIANDO LISTA DE REGISTRO");
inline const QString kSendingPackage = QStringLiteral("ENVIANDO ARQUIVO DA VERSÃO");
inline const QString kSent = QStringLiteral("ATUALIZAÇÃO ENVIADA COM SUCESSO");
}  // namespace step

inline const QString kUploadErrorTitle = QStringLiteral("Erro ao Conectar no Servidor");
// Where the packages are kept, as the suite writes the path.
inline const QString kPackagesFolder = QStringLiteral("C:\\kq\\ATU");

// Runs every step in order and stops at the first copy, compression or file error with kq::Error naming the
// file and the reason; nothing is uploaded then. A failed upload is reported through the hooks and the run
// goes on, the local package kept.
ReleaseOutcome runRelease(const ReleaseJob& job, const ReleaseHooks& hooks);

}  // namespace kq::release
