/*
 * Sends one local file to an FTP server with libcurl, through an easy handle that the object keeps
 * and reuses so later uploads can share the connection. upload opens the file and builds a URL
 * naming the temporary file in the absolute folder. curl pulls the bytes through readChunk and
 * reports them through reportProgress, both given a Transfer that lives on upload's stack for the
 * call. Commands before the transfer may create the folder, and commands after it rename the file
 * to its real name.
 */
#include "release/FtpUploader.h"

#include "base/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace kq::release {
namespace {

struct Transfer {
    QFile* file = nullptr;
    qint64 total = 0;
    const FtpUploader::Progress* progress = nullptr;
};

// curl calls this until it returns 0, which ends the upload at end of file; a read error returns
// CURL_READFUNC_ABORT so curl_easy_perform fails instead of sending a short file.
size_t readChunk(char* buffer, size_t size, size_t count, void* data) {
    auto* transfer = static_cast<Transfer*>(data);
    const qint64 read = transfer->file->read(buffer, qint64(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

// Only the last argument, the bytes uploaded so far, is used. Returning 0 lets curl go on, and the
// callback may be empty, hence the check.
int reportProgress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) {
    auto* transfer = static_cast<Transfer*>(data);
    if (*transfer->progress) (*transfer->progress)(qint64(sent), transfer->total);
    return 0;
}

// Frees a list of FTP commands when the upload ends, however it ends.
struct CommandList {
    curl_slist* list = nullptr;
    void add(const QString& command) { list = curl_slist_append(list, command.toUtf8().constData()); }
    ~CommandList() { curl_slist_free_all(list); }
};

// Folder "/public_html/a b" with name "x.zip.parcial" gives "%2Fpublic_html/a%20b/x.zip.parcial";
// empty pieces from doubled or outer slashes are dropped.
QString encodedPath(const QString& absoluteFolder, const QString& name) {
    // "%2F" first: the folder is taken from the server's root, not from the login folder.
    QString path = QStringLiteral("%2F");
    for (const QString& part : absoluteFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QString::fromLatin1(QUrl::toPercentEncoding(part)) + QLatin1Char('/');
    }
    return path + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

}  // namespace

FtpUploader::FtpUploader(FtpSettings settings) : settings_(std::move(settings)) {
    static std::once_flag once;
    // curl_global_init must run once per process before any handle is made, even when several
    // uploaders are created.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    handle_ = curl_easy_init();
    if (!handle_) throw Error(QStringLiteral("Não foi possível preparar a conexão FTP"));
}

FtpUploader::~FtpUploader() { curl_easy_cleanup(static_cast<CURL*>(handle_)); }

QString FtpUploader::temporaryName(const QString& fileName) { return fileName + QStringLiteral(".parcial"); }

void FtpUploader::upload(const QString& localFile, const QString& remoteFolder, bool createFolder, const Progress& progress) {
    if (settings_.host.isEmpty()) throw Error(QStringLiteral("O servidor FTP não está configurado"));
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("Não foi possível ler %1: %2").arg(localFile, file.errorString()));
    }
    const QString name = QFileInfo(localFile).fileName();
    Transfer transfer{&file, file.size(), &progress};
    if (progress) progress(0, transfer.total);

    CommandList before;
    // The leading "*" makes libcurl carry on when MKD fails, so an existing folder does not stop
    // the upload.
    if (createFolder) before.add(QStringLiteral("*MKD ") + remoteFolder);
    CommandList after;
    // Post-transfer commands run only after a successful transfer, so the real name appears only
    // for a complete file.
    after.add(QStringLiteral("RNFR ") + temporaryName(name));
    after.add(QStringLiteral("RNTO ") + name);

    const QByteArray url = QStringLiteral("ftp://%1:%2/%3")
                               .arg(settings_.host)
                               .arg(settings_.port)
                               .arg(encodedPath(remoteFolder, temporaryName(name)))
                               .toUtf8();
    const QByteArray user = settings_.user.toUtf8();
    const QByteArray password = settings_.password.toUtf8();
    char errorText[CURL_ERROR_SIZE] = {};

    CURL* curl = static_cast<CURL*>(handle_);
    // Clears the options left by the previous upload, including pointers to that call's command
    // lists and buffers, while keeping the open connection.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(settings_.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &readChunk);
    curl_easy_setopt(curl, CURLOPT_READDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(transfer.total));
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &reportProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_QUOTE, before.list);
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, after.list);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // Aborts when fewer than 1 byte per second flows for 120 seconds.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 120L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode result = curl_easy_perform(curl);
    // errorText lives on this stack frame, so curl must not keep its address after this call.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (result != CURLE_OK) {
        // curl's detailed message is preferred, and the generic text for the result code is the
        // fallback.
        const QString reason = errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(result));
        throw Error(QStringLiteral("Falha ao enviar %1 para %2: %3").arg(name, remoteFolder, reason));
    }
}

}  // namespace kq::release
