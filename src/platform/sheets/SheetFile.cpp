/*
 * readSheet loads the whole file and readAnyKind tells its kind by the first bytes. A ZIP
 * signature goes to readPackage: encrypted OpenDocument is refused, ODS is chosen by its mimetype
 * and XLSX by its content types. A compound-file signature goes to readContainer, which refuses
 * encrypted Office Open XML and passes .xls on. Otherwise a .csv or .txt name with no NUL in the
 * first 4096 bytes goes to readCsv. Other errors from the readers become a Damaged SheetError, and
 * a grid with no columns is refused as empty.
 */
#include "sheets/SheetFile.h"

#include "sheets/CompoundFile.h"
#include "sheets/CsvReader.h"
#include "sheets/OdsReader.h"
#include "sheets/SheetError.h"
#include "sheets/XlsReader.h"
#include "sheets/XlsxReader.h"
#include "sheets/ZipPackage.h"

#include <QFile>
#include <QFileInfo>

namespace kq::sheets {
namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) throw SheetError(Refusal::Missing, path);
    return file.readAll();
}

bool looksLikeText(const QByteArray& bytes) {
    const QByteArray head = bytes.left(4096);
    // A NUL byte in the head marks binary data; UTF-8 and 1252 text has none, so UTF-16 text is
    // refused here too.
    return !head.contains('\0');
}

Grid readPackage(const QString& path, QByteArray bytes) {
    const ZipPackage package(std::move(bytes));
    const auto manifest = package.part(QStringLiteral("META-INF/manifest.xml"));
    // An OpenDocument package whose manifest carries encryption data is password-protected.
    if (manifest && manifest->contains("encryption-data")) throw SheetError(Refusal::Protected, path);
    const auto mime = package.part(QStringLiteral("mimetype"));
    if (mime && mime->trimmed() == "application/vnd.oasis.opendocument.spreadsheet") return readOds(package);
    if (package.contains(QStringLiteral("[Content_Types].xml"))) return readXlsx(package);
    throw SheetError(Refusal::NotASpreadsheet, path);
}

Grid readContainer(const QString& path, const QByteArray& bytes) {
    const CompoundFile container(bytes);
    // A protected Office Open XML workbook is a compound file holding the encrypted package.
    if (container.stream(QStringLiteral("EncryptionInfo")) || container.stream(QStringLiteral("EncryptedPackage")))
        throw SheetError(Refusal::Protected, path);
    if (!container.stream(QStringLiteral("Workbook")) && !container.stream(QStringLiteral("Book")))
        throw SheetError(Refusal::NotASpreadsheet, path);
    // The path goes along because readXls opens the file again through FreeXL.
    return readXls(path, bytes);
}

Grid readAnyKind(const QString& path, QByteArray bytes) {
    if (bytes.startsWith("PK\x03\x04")) return readPackage(path, std::move(bytes));
    if (CompoundFile::hasSignature(bytes)) return readContainer(path, bytes);
    const QString suffix = QFileInfo(path).suffix().toLower();
    if ((suffix == QStringLiteral("csv") || suffix == QStringLiteral("txt")) && looksLikeText(bytes)) return readCsv(bytes);
    throw SheetError(Refusal::NotASpreadsheet, path);
}

}  // namespace

Grid readSheet(const QString& path) {
    Grid grid;
    try {
        grid = readAnyKind(path, fileBytes(path));
    } catch (const SheetError&) {
        // A SheetError keeps its own reason; only other errors are turned into Damaged.
        throw;
    } catch (const Error& e) {
        throw SheetError(Refusal::Damaged, path, e.message());
    } catch (const std::exception& e) {
        throw SheetError(Refusal::Damaged, path, QString::fromUtf8(e.what()));
    }
    // Every reader returns a grid through GridBuilder, whose column count stays 0 when no cell
    // held text.
    if (grid.columnCount == 0) throw SheetError(Refusal::Empty, path);
    return grid;
}

}  // namespace kq::sheets
