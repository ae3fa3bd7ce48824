/*
 * Reads an .xls workbook's first worksheet by combining two sources. scanBiffCells over the
 * compound file's Workbook (or Book) stream gives texts keyed by cell, plus a password flag.
 * FreeXL, opened on the file path, gives the other cell values. Inside FreeXL's dimensions a kept
 * text wins over FreeXL's value, and afterwards every kept text is written again so cells beyond
 * those dimensions also appear. FreeXlFile owns the FreeXL handle and closes it when it leaves
 * scope.
 */
#include "sheets/XlsReader.h"

#include "base/Error.h"
#include "sheets/BiffCells.h"
#include "sheets/CellText.h"
#include "sheets/CompoundFile.h"
#include "sheets/SheetError.h"

#include <QFile>
#include <freexl.h>

namespace kq::sheets {
namespace {

class FreeXlFile {
public:
    explicit FreeXlFile(const QString& path) {
        const int rc = freexl_open(QFile::encodeName(path).constData(), &handle_);
        if (rc != FREEXL_OK) {
            // Reset so the destructor never closes a handle that the failed open left behind.
            handle_ = nullptr;
            throw Error(QStringLiteral("A pasta de trabalho não pôde ser aberta (código %1).").arg(rc));
        }
    }
    ~FreeXlFile() {
        if (handle_) freexl_close(handle_);
    }
    FreeXlFile(const FreeXlFile&) = delete;
    FreeXlFile& operator=(const FreeXlFile&) = delete;
    const void* handle() const { return handle_; }

private:
    const void* handle_ = nullptr;
};

QString freeXlText(const FreeXL_CellValue& value) {
    switch (value.type) {
    case FREEXL_CELL_INT: return numberText(value.value.int_value);
    case FREEXL_CELL_DOUBLE: return numberText(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return QString::fromUtf8(value.value.text_value);
    case FREEXL_CELL_DATE:
    // A date-time text with a space between date and time gets the ISO "T" in its place before
    // isoDateText reads it.
    case FREEXL_CELL_DATETIME: return isoDateText(QString::fromUtf8(value.value.text_value).replace(QLatin1Char(' '), QLatin1Char('T')));
    case FREEXL_CELL_TIME: return QString::fromUtf8(value.value.text_value);
    default: return {};
    }
}

BiffCells workbookRecords(const QByteArray& bytes) {
    const CompoundFile container(bytes);
    auto stream = container.stream(QStringLiteral("Workbook"));
    if (!stream) stream = container.stream(QStringLiteral("Book"));
    if (!stream) throw Error(QStringLiteral("O arquivo composto não tem uma pasta de trabalho do Excel."));
    return scanBiffCells(*stream);
}

}  // namespace

Grid readXls(const QString& path, const QByteArray& bytes) {
    const BiffCells records = workbookRecords(bytes);
    if (records.protectedByPassword) throw SheetError(Refusal::Protected, path);
    const FreeXlFile file(path);
    unsigned int password = 0;
    if (freexl_get_info(file.handle(), FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
        throw SheetError(Refusal::Protected, path);
    if (freexl_select_active_worksheet(file.handle(), 0) != FREEXL_OK)
        throw Error(QStringLiteral("A pasta de trabalho não tem planilhas."));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(file.handle(), &rows, &columns) != FREEXL_OK)
        throw Error(QStringLiteral("As dimensões da planilha não puderam ser lidas."));
    GridBuilder grid;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            // The key packs row and column; the final loop unpacks it as the row above bit 16 and
            // the column in the low 16 bits.
            const auto kept = records.texts.constFind(BiffCells::key(int(r), c));
            if (kept != records.texts.cend()) {
                grid.set(int(r), c, *kept);
                continue;
            }
            FreeXL_CellValue value;
            // Cells FreeXL cannot read are skipped, and empty texts add nothing to the grid.
            if (freexl_get_cell_value(file.handle(), r, c, &value) == FREEXL_OK) grid.set(int(r), c, freeXlText(value));
        }
    }
    // Formula cells past the range FreeXL counts.
    for (auto it = records.texts.cbegin(); it != records.texts.cend(); ++it)
        grid.set(int(it.key() >> 16), int(it.key() & 0xFFFF), it.value());
    return grid.take();
}

}  // namespace kq::sheets
