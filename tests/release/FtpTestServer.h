#pragma once

#include <QProcess>
#include <QString>

namespace kq::test {

// A pyftpdlib server on 127.0.0.1 serving one folder to one user; stopped when destroyed.
class FtpTestServer {
public:
    static bool available();

    FtpTestServer(const QString& root, const QString& user, const QString& password);
    ~FtpTestServer();

    bool started() const { return port_ > 0; }
    int port() const { return port_; }

private:
    QProcess process_;
    int port_ = 0;
};

}  // namespace kq::test
