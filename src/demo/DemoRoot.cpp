/*
 * Builds a demo root by creating the folder and calling each part's writer in a fixed order,
 * collecting their report lines. writeDbfTables runs first, because the return invoice and the
 * protocol files then open the KQ/ESTOQUE DBF folder. The NFC-e database, the NFC-e files and the
 * settings file are checked against ifMissing here; the other writers decide for themselves what
 * to keep. writeDemoSettings writes the four keys that point the program at the root.
 */
#include "demo/DemoRoot.h"

#include "base/Error.h"
#include "demo/DemoBem.h"
#include "demo/DemoDbf.h"
#include "demo/DemoFirebird.h"
#include "demo/DemoMigration.h"
#include "demo/DemoNfceFiles.h"
#include "demo/DemoProtocol.h"
#include "demo/DemoRelease.h"
#include "demo/DemoReturnInvoice.h"
#include "demo/DemoSheets.h"
#include "demo/DemoSped.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace kq::demo {

void writeDemoSettings(const QString& settingsFile, const QString& driveRoot) {
    using namespace settings::app;
    settings::IniFile ini(settingsFile);
    // The absolute path is stored, so a relative root still resolves when the program reads it
    // later.
    ini.writeString(kDriveSection, QStringLiteral("C"), QDir(driveRoot).absolutePath());
    ini.writeString(kDbfSection, kPathKey, kDefaultDbfFolder);
    ini.writeString(kFdbSection, kPathKey, kDefaultFdbDatabase);
    ini.writeString(kFdbSection, kHostKey, QString());  // the embedded engine
}

QStringList buildDemoRoot(const QString& driveRoot, const DemoOptions& options) {
    // mkpath also succeeds on an existing folder, which lets a run complete a root that is already
    // there.
    if (!QDir().mkpath(driveRoot)) throw Error(QStringLiteral("não foi possível criar a pasta %1").arg(driveRoot));
    QStringList report;

    writeDbfTables(driveRoot);
    writeReturnableEntryInvoice(driveRoot);
    report << QStringLiteral("Tabelas DBF: %1").arg(QDir(driveRoot).filePath(QStringLiteral("KQ")));
    writeDemoSped(driveRoot, options.settingsFile);
    copyBemWorkTable(driveRoot, options.settingsFile);
    report << QStringLiteral("Arquivos NF-e para a correção de protocolo: %1").arg(writeDemoProtocolFiles(driveRoot));
    writeDemoSheets(driveRoot);

    const QString database = nfceDatabaseFile(driveRoot);
    // The database is kept only when it exists and ifMissing is set; in every other case
    // writeNfceDatabase is called.
    if (QFileInfo::exists(database) && options.ifMissing) {
        report << QStringLiteral("Mantido: %1").arg(database);
    } else {
        writeNfceDatabase(database);
        report << QStringLiteral("Criado: %1").arg(database);
    }

    report << writeMigrationDatabases(driveRoot, options.ifMissing);

    const QString xmlFolder = demoNfceFolder(driveRoot);
    // The folder's mere existence counts, whatever number of files it holds.
    if (QFileInfo::exists(xmlFolder) && options.ifMissing) {
        report << QStringLiteral("Mantido: %1").arg(xmlFolder);
    } else {
        writeDemoNfceFiles(xmlFolder, kDemoNfceFiles);
        report << QStringLiteral("Arquivos de NFC-e: %1").arg(xmlFolder);
    }

    report << writeDemoRelease(driveRoot, options.settingsFile, options.ifMissing);

    // Without a settings file, none is written. The SPED, Bem and release writers above also
    // received the empty name.
    if (!options.settingsFile.isEmpty()) {
        if (QFileInfo::exists(options.settingsFile) && options.ifMissing) {
            report << QStringLiteral("Mantido: %1").arg(options.settingsFile);
        } else {
            writeDemoSettings(options.settingsFile, driveRoot);
            report << QStringLiteral("Gravado: %1").arg(options.settingsFile);
        }
    }
    return report;
}

}  // namespace kq::demo
