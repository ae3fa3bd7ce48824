// kqcli release build: one module's update package built from the program folder's record file, as the
// version generator window builds it, and with --upload sent to the vendor's FTP server.
#include "Command.h"

#include "base/Error.h"
#include "release/ReleaseRun.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "settings/ProgramPaths.h"

#include <QCoreApplication>

namespace kq::cli {
namespace {

// "HOST" or "HOST:PORT".
void applyServer(release::FtpSettings& ftp, const QString& server) {
    // The split is at the last colon, so "host:2121" gives the host "host" and the port 2121. With
    // no colon the whole text is the host and the port keeps the value read from the settings.
    const int colon = server.lastIndexOf(QLatin1Char(':'));
    if (colon < 0) {
        ftp.host = server;
        return;
    }
    bool ok = false;
    // An empty suffix, as in "host:", fails toInt and is refused.
    const int port = server.mid(colon + 1).toInt(&ok);
    // Only ports from 1 to 65535 are accepted.
    if (!ok || port <= 0 || port > 65535) throw Error(QStringLiteral("porta inválida em \"%1\"").arg(server));
    ftp.host = server.left(colon);
    ftp.port = port;
}

release::FtpSettings ftpSettings(const Arguments& args, const settings::IniFile& ini) {
    // The FTP values start from the settings file, and each option given overrides one field.
    release::FtpSettings ftp = release::readFtpSettings(ini);
    if (args.has(QStringLiteral("--ftp"))) applyServer(ftp, args.value(QStringLiteral("--ftp")));
    if (args.has(QStringLiteral("--user"))) ftp.user = args.value(QStringLiteral("--user"));
    // The password is read from the environment variable that --password-env names, never from the
    // command line itself.
    if (args.has(QStringLiteral("--password-env"))) ftp.password = passwordFromEnvironment(args);
    // This flag can only switch TLS on. Without it, the value from the settings file stands.
    if (args.has(QStringLiteral("--require-tls"))) ftp.requireTls = true;
    return ftp;
}

int runReleaseBuild(const Arguments& args) {
    const bool upload = args.has(QStringLiteral("--upload"));
    // FTP options given without --upload are rejected before any settings file is read.
    for (const QString& option : {QStringLiteral("--ftp"), QStringLiteral("--user"), QStringLiteral("--password-env"), QStringLiteral("--require-tls")}) {
        if (args.has(option) && !upload) throw Error(QStringLiteral("%1 só vale com --upload").arg(option));
    }
    // Without --settings the program's own settings path is used.
    const QString settingsPath = args.has(QStringLiteral("--settings")) ? args.value(QStringLiteral("--settings")) : settings::programSettingsPath();
    const settings::IniFile ini(settingsPath);
    // The drive map from the settings is applied before the release runs.
    settings::app::applyDriveMap(ini);

    release::ReleaseJob job;
    job.moduleCode = args.operand();
    // By default the program folder is the folder of the running executable.
    job.programFolder = args.has(QStringLiteral("--program-dir")) ? args.value(QStringLiteral("--program-dir")) : QCoreApplication::applicationDirPath();
    // job.ftp is filled only when uploading, so a plain build never reads the FTP settings.
    if (upload) job.ftp = ftpSettings(args, ini);

    int failures = 0;
    release::ReleaseHooks hooks;
    hooks.log = [](const QString& line) { out() << line << "\n" << Qt::flush; };
    // The copies are listed and always accepted; no question is asked.
    hooks.confirmCopies = [](const QStringList& copies) {
        for (const QString& copy : copies) out() << "  " << copy << "\n";
        return true;
    };
    // Upload failures are counted rather than thrown, so the run goes on and the exit status
    // becomes 1 at the end.
    hooks.uploadFailed = [&failures](const QString& message) {
        ++failures;
        err() << message << "\n" << Qt::flush;
    };
    const release::ReleaseOutcome outcome = release::runRelease(job, hooks);
    // The package path is printed even when some uploads failed.
    out() << "PACOTE: " << outcome.packagePath << "\n";
    return failures == 0 ? 0 : 1;
}

const CommandRegistration registration({
    .syntax = {.command = QStringLiteral("release build"),
               .options = {{.name = QStringLiteral("--program-dir"), .valueName = QStringLiteral("D"), .type = ValueType::Folder},
                           {.name = QStringLiteral("--settings"), .valueName = QStringLiteral("INI")},
                           {.name = QStringLiteral("--upload"), .kind = OptionKind::Flag},
                           {.name = QStringLiteral("--ftp"), .valueName = QStringLiteral("HOST[:PORT]")},
                           {.name = QStringLiteral("--user"), .valueName = QStringLiteral("USER")},
                           {.name = QStringLiteral("--password-env"), .valueName = QStringLiteral("VAR")},
                           {.name = QStringLiteral("--require-tls"), .kind = OptionKind::Flag}},
               .operands = Operands::One,
               .operandName = QStringLiteral("MODULE")},
    .run = &runReleaseBuild,
});

}  // namespace
}  // namespace kq::cli
