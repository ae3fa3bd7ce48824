#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace kq::test {

// A pyftpdlib server on 127.0.0.1 serving one folder to one user; stopped when destroyed. The commands it
// received are written to a log file beside the folder.
class FtpTestServer {
public:
    static bool available();

    FtpTestServer(const QString& root, const QString& user, const QString& password);
    ~FtpTestServer();

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    // The commands received so far, one a line ("STOR MURVA.ZIP").
    QStringList commands() const;

private:
    QProcess process_;
    QString logPath_;
    int port_ = 0;
};

}  // namespace kq::test
