/*
 * Places the files that the MURVA module ships under the demo root, each with fixed content and a
 * fixed modification time. It then writes the module's record file in the settings file's folder.
 * shippedFiles gives the list, inRoot maps each suite path into the root, writeFile stores the
 * bytes and the time, and recordLines turns the same list into the record's Source/DestDir lines
 * followed by a history of two packages. Each step adds its line to the report.
 */
#include "demo/DemoRelease.h"

#include "base/Error.h"
#include "base/PathMap.h"
#include "release/ReleaseModules.h"
#include "release/VersionRecord.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace kq::demo {
namespace {

const QString kModule = QStringLiteral("murva");

// One file the pending list ships: where the suite has it, the folder it goes to in the package, its content and
// its modification time (fixed, so that the package and its entries are the same on every demo root).
struct ShippedFile {
    QString source;
    QString target;
    QByteArray bytes;
    QDateTime time;
};

QList<ShippedFile> shippedFiles() {
    // The main program's path comes from the generator's module table. If that table lacks the
    // module, the function throws before any file is written.
    const release::ReleaseModule* module = release::findReleaseModule(kModule);
    if (!module) throw Error(QStringLiteral("o gerador de versões não tem o módulo %1").arg(kModule));
    return {
        {module->mainProgram, QStringLiteral("\\ESTOQUE"), "MURVA - ESTOQUE: programa de demonstracao do gerador de versoes\r\n",
         QDateTime(QDate(2021, 5, 12), QTime(10, 30))},
        {QStringLiteral("C:\\KQ\\ESTOQUE\\NFCE\\MURVANFCE.DLL"), QStringLiteral("\\ESTOQUE\\NFCE"),
         "MURVA - ESTOQUE: biblioteca NFC-e de demonstracao\r\n", QDateTime(QDate(2021, 5, 11), QTime(17, 45))},
        {QStringLiteral("C:\\KQ\\ESTOQUE\\MURVA_LEIAME.TXT"), QStringLiteral("\\"),
         "MURVA - ESTOQUE 12/05/2021\r\n- Conferencia do estoque por grupo.\r\n- NFC-e: nova biblioteca de emissao.\r\n",
         QDateTime(QDate(2021, 5, 12), QTime(9, 15))},
    };
}

// "C:\KQ\ESTOQUE\MURVA.exe" -> <driveRoot>/KQ/ESTOQUE/MURVA.exe.
QString inRoot(const QString& driveRoot, const QString& suitePath) {
    // mid(3) drops the three-character drive prefix "C:\", and the backslashes become slashes so
    // that QDir joins the rest under the root.
    return QDir(driveRoot).filePath(suitePath.mid(3).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& time) {
    // The result of mkpath is not checked here; a folder that cannot be made shows up as a failure
    // at open.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Truncate keeps an older, longer file from leaving bytes at the end. The flush comes before
    // setFileTime, so the buffered bytes are written before the time is set.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush() ||
        !file.setFileTime(time, QFileDevice::FileModificationTime)) {
        throw Error(QStringLiteral("não foi possível gravar %1: %2").arg(path, file.errorString()));
    }
}

QStringList recordLines(const QList<ShippedFile>& files) {
    QStringList lines;
    // One line per shipped file, in list order, for example "Source: C:\KQ\ESTOQUE\MURVANFCE.DLL;
    // DestDir: \ESTOQUE\NFCE;".
    for (const ShippedFile& file : files) lines << QStringLiteral("Source: %1; DestDir: %2;").arg(file.source, file.target);
    // After the file lines come a blank line, the description, the history heading with the two
    // earlier package names, and a closing blank line.
    lines << QString() << QStringLiteral("MURVA - ESTOQUE: registro de versão da demonstração.")
          << QStringLiteral("[HISTORICO ARQUIVO VERSAO]") << QStringLiteral("kqMURVA202011031415.zip")
          << QStringLiteral("kqMURVA202102221705.zip") << QString();
    return lines;
}

}  // namespace

QStringList writeDemoRelease(const QString& driveRoot, const QString& settingsFile, bool keepExisting) {
    const QList<ShippedFile> files = shippedFiles();
    for (const ShippedFile& file : files) {
        const QString path = inRoot(driveRoot, file.source);
        // keepExisting skips only the files that are already there; the others are still written.
        if (keepExisting && QFileInfo::exists(path)) continue;
        writeFile(path, file.bytes, file.time);
    }
    // The first entry is the main program, so this line names that program's folder inside the
    // root.
    QStringList report{QStringLiteral("Módulo MURVA do gerador de versões: %1").arg(QFileInfo(inRoot(driveRoot, files.first().source)).path())};

    // The module's files are still written; only the record is skipped.
    if (settingsFile.isEmpty()) {
        report << QStringLiteral("Registro de versão MURVA.TXT não gravado: nenhum arquivo de configuração indicado (ele fica na pasta do programa)");
        return report;
    }
    const QString programFolder = QFileInfo(settingsFile).absolutePath();
    // Found as the generator finds it: a record of that name in any case is the module's.
    const QString record = paths::toLocal(QDir(programFolder).filePath(kModule.toUpper() + QStringLiteral(".TXT")));
    if (keepExisting && QFileInfo::exists(record)) {
        report << QStringLiteral("Mantido: %1").arg(record);
        return report;
    }
    // The folder is made only after the keep check, so a kept record creates nothing.
    if (!QDir().mkpath(programFolder)) throw Error(QStringLiteral("não foi possível criar a pasta %1").arg(programFolder));
    release::replaceRecord(record, recordLines(files));
    report << QStringLiteral("Registro de versão: %1").arg(record);
    return report;
}

}  // namespace kq::demo
