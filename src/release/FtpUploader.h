#pragma once

#include "release/ReleaseSettings.h"

#include <QString>
#include <functional>

namespace kq::release {

// Uploads files to an FTP server in binary mode, passive, one connection kept open between uploads.
// TLS (explicit, "AUTH TLS") is used whenever the server offers it, and demanded when the settings say so.
class FtpUploader {
public:
    // Bytes sent so far and the file's size.
    using Progress = std::function<void(qint64 sent, qint64 total)>;

    explicit FtpUploader(FtpSettings settings);
    ~FtpUploader();
    FtpUploader(const FtpUploader&) = delete;
    FtpUploader& operator=(const FtpUploader&) = delete;

    // Sends `localFile` into the absolute `remoteFolder` under its own name. It is written under a temporary
    // name in that folder and renamed when complete, so nobody fetches half a file. With `createFolder` the
    // folder is made first (an existing one is fine). Throws kq::Error with the server's or the network's
    // reason.
    void upload(const QString& localFile, const QString& remoteFolder, bool createFolder, const Progress& progress = {});

    // The name a file has on the server while it is being sent.
    static QString temporaryName(const QString& fileName);

private:
    FtpSettings settings_;
    void* handle_ = nullptr;  // CURL*
};

}  // namespace kq::release
