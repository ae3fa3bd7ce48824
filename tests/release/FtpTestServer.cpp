/*
 * Runs an FTP server as a python3 child process for tests. The constructor starts the server
 * script with the folder, user, password and a log path, then reads the first line it prints as
 * the port. The destructor kills the process, and commands() reads the log for what clients sent.
 */
#include "FtpTestServer.h"

#include <QFile>
#include <QFileInfo>

namespace kq::test {
namespace {

// Debian's interpreter: another python3 first on PATH may lack the Debian modules.
const QString kPython = QStringLiteral("/usr/bin/python3");

}  // namespace

bool FtpTestServer::available() {
    if (!QFileInfo(kPython).isExecutable()) return false;
    // Exit code 0 means both that the interpreter runs and that pyftpdlib imports.
    return QProcess::execute(kPython, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")}) == 0;
}

FtpTestServer::FtpTestServer(const QString& root, const QString& user, const QString& password)
    : logPath_(root + QStringLiteral(".log")) {
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.start(kPython, {QStringLiteral(KQ_FTP_SERVER_SCRIPT), root, user, password, logPath_});
    // If the process never starts, port_ stays 0 and started() is false.
    if (!process_.waitForStarted(10000)) return;
    // Waits up to 10 seconds per read for a full line; on a timeout readLine gives nothing and
    // port_ becomes 0.
    while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
    }
    port_ = process_.readLine().trimmed().toInt();
}

FtpTestServer::~FtpTestServer() {
    process_.kill();
    process_.waitForFinished(5000);
}

}  // namespace kq::test

namespace kq::test {

QStringList FtpTestServer::commands() const {
    QFile log(logPath_);
    // Before any log exists, the result is an empty list.
    if (!log.open(QIODevice::ReadOnly)) return {};
    QStringList commands;
    const QString marker = QStringLiteral("<- ");
    for (const QString& line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'))) {
        const int at = line.indexOf(marker);
        // Keeps only what follows the marker, so a line ending "<- STOR MURVA.ZIP" gives "STOR
        // MURVA.ZIP".
        if (at >= 0) commands.append(line.mid(at + marker.size()).trimmed());
    }
    return commands;
}

}  // namespace kq::test
