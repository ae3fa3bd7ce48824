#include "FtpTestServer.h"

#include <QFileInfo>

namespace kq::test {
namespace {

// Debian's interpreter: another python3 first on PATH may lack the Debian modules.
const QString kPython = QStringLiteral("/usr/bin/python3");

}  // namespace

bool FtpTestServer::available() {
    if (!QFileInfo(kPython).isExecutable()) return false;
    return QProcess::execute(kPython, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")}) == 0;
}

FtpTestServer::FtpTestServer(const QString& root, const QString& user, const QString& password) {
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.start(kPython, {QStringLiteral(KQ_FTP_SERVER_SCRIPT), root, user, password});
    if (!process_.waitForStarted(10000)) return;
    while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
    }
    port_ = process_.readLine().trimmed().toInt();
}

FtpTestServer::~FtpTestServer() {
    process_.kill();
    process_.waitForFinished(5000);
}

}  // namespace kq::test
