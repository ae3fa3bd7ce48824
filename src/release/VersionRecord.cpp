/*
 * Reads a module's record as Windows-1252 lines, picks out its pending list, adds a package to its
 * history and writes it back through a side file renamed over the original.
 */
#include "release/VersionRecord.h"

#include "base/CodePages.h"
#include "base/Error.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace kq::release {
namespace {

const QString kHistoryHeading = QStringLiteral("[HISTORICO ARQUIVO VERSAO]");

}  // namespace

QStringList readRecord(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("Não foi possível ler o registro %1: %2").arg(path, file.errorString()));
    }
    QString text = codepage::decode(codepage::CodePage::Cp1252, file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // "A\r\nB\r\n" becomes ["A","B"]: one final line break is dropped so no empty last line
    // appears, and an empty file gives an empty list.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    if (text.isEmpty()) return {};
    return text.split(QLatin1Char('\n'));
}

QStringList pendingLines(const QStringList& record) {
    QStringList pending;
    for (const QString& line : record) {
        if (line.trimmed().isEmpty()) break;
        pending.append(line);
    }
    return pending;
}

QStringList withHistoryEntry(const QStringList& record, const QString& entry) {
    QStringList lines = record;
    int i = 0;
    while (i < lines.size() && lines[i].trimmed() != kHistoryHeading) ++i;
    // For ["[HISTORICO ARQUIVO VERSAO]", "x.zip", "", "notes"] the entry goes in at index 2.
    // Without the heading, i equals the size, so the loop starts past the end and nothing changes.
    for (++i; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty()) {
            lines.insert(i, entry);
            break;
        }
    }
    return lines;
}

QString newRecordPath(const QString& path) {
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_NOVO.") + info.suffix());
}

void replaceRecord(const QString& path, const QStringList& lines) {
    const QString newPath = newRecordPath(path);
    QByteArray bytes;
    // Every line, the last one included, ends in CRLF, so reading the file back gives the same
    // lines.
    for (const QString& line : lines) bytes += codepage::encode(codepage::CodePage::Cp1252, line) + "\r\n";
    QFile file(newPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        throw Error(QStringLiteral("Não foi possível gravar o registro novo %1: %2").arg(newPath, file.errorString()));
    }
    file.close();
    std::error_code error;
    // std::filesystem::rename replaces an existing target, and the UTF-16 paths keep non-ASCII
    // names intact.
    std::filesystem::rename(newPath.toStdU16String(), path.toStdU16String(), error);
    if (error) {
        throw Error(QStringLiteral("Não foi possível substituir o registro %1 por %2 (o registro anterior foi mantido): %3")
                        .arg(path, newPath, QString::fromStdString(error.message())));
    }
}

}  // namespace kq::release
