/*
 * Lists the import folder's *.XML files and sorts them into files the import can read and skipped
 * files with a reason for the user. listImportFiles checks the typed folder first, takes the
 * listing from fListarArquivos, and classifies each entry through its local path. Outside Windows
 * it then scans the folder directly with std::filesystem, because names whose bytes are not valid
 * UTF-8 cannot be opened through the listing's text.
 */
#include "xml/ImportFiles.h"

#include "base/Error.h"
#include "base/FileListing.h"
#include "base/PathMap.h"
#include "xml/XmlFolder.h"

#include <QFileInfo>
#include <QStringDecoder>

#ifndef Q_OS_WIN
#include <filesystem>
#include <system_error>
#endif

namespace kq::xml {
namespace {

#ifndef Q_OS_WIN
// Decodes statelessly and reports only whether the decoder met an invalid sequence; the decoded
// text itself is thrown away.
bool isValidUtf8(const std::string& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return !decoder.hasError();
}

// A name as bytes, readable whatever its encoding: printable ASCII as it is, every other byte as \xNN.
QString escapedName(const std::string& bytes) {
    QString shown;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so a literal "\x" in a name cannot be mistaken for an
        // escaped byte; byte 0xE9, for example, shows as \xe9.
        if (byte >= 0x20 && byte < 0x7F && byte != '\\')
            shown += QLatin1Char(char(byte));
        else
            shown += QStringLiteral("\\x%1").arg(uint(byte), 2, 16, QLatin1Char('0'));
    }
    return shown;
}

// Names the listing cannot give in a form that opens the file: Qt turns their invalid bytes into U+FFFD.
void addUnreadableNames(const QString& localFolder, std::vector<SkippedFile>& skipped) {
    std::error_code error;
    // With the error_code overload, a folder that cannot be opened sets `error` and yields no
    // entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(QFile::encodeName(localFolder).toStdString(), error)) {
        const std::string name = entry.path().filename().native();
        // Only invalid names that still match *.XML are reported; the mask is tested on the
        // decoded text, where the invalid bytes have become U+FFFD.
        if (isValidUtf8(name) || !kq::files::matchesMask(QString::fromUtf8(name.data(), qsizetype(name.size())), QStringLiteral("*.XML")))
            continue;
        skipped.push_back({escapedName(name), QStringLiteral("o nome do arquivo não é UTF-8 válido; renomeie-o")});
    }
}
#else
void addUnreadableNames(const QString&, std::vector<SkippedFile>&) {}
#endif

}  // namespace

ImportFiles listImportFiles(const QString& dirXml) {
    // Trailing separators are dropped only to test for an empty or missing folder; the listing
    // below is built from dirXml as typed.
    const QString typed = withoutTrailingSeparators(dirXml.trimmed());
    if (typed.isEmpty()) throw Error(QStringLiteral("DIR. XML NÃO INFORMADO: informe a pasta dos arquivos XML a importar"));
    const QString localFolder = requireFolder(typed, QStringLiteral("DIR. XML NÃO ENCONTRADO"), dirXml);

    const QStringList listed = kq::files::fListarArquivos(dirXml + QStringLiteral("\\*.XML")).files;
    ImportFiles result;
    for (const QString& file : listed) {
        const QFileInfo info(kq::paths::toLocal(file));
        if (info.isFile()) {
            result.files << file;
        } else if (info.exists()) {
            result.skipped.push_back({file, QStringLiteral("não é um arquivo comum (FIFO, dispositivo ou pasta)")});
        } else if (!file.contains(QChar::ReplacementCharacter)) {
            result.skipped.push_back({file, QStringLiteral("o arquivo não existe mais ou não pode ser aberto")});
        }
    }
    addUnreadableNames(localFolder, result.skipped);
    return result;
}

}  // namespace kq::xml
