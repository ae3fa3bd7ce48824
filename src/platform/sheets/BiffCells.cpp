/*
 * Scans a BIFF8 workbook stream in two passes over its records. globals walks from the start to
 * the first EOF and notes password protection, the 1904 date mode, the first sheet's offset and
 * which XFs are date formats. sheetCells then walks that sheet from its offset and turns formula
 * results, booleans and errors into cell texts. Sheet cells are read only when no password record
 * was seen. The scanner keeps a reference to the stream, which must outlive it.
 */
#include "sheets/BiffCells.h"

#include "base/Error.h"
#include "sheets/CellText.h"
#include "sheets/NumberFormats.h"

#include <QList>
#include <QtEndian>
#include <cstring>

namespace kq::sheets {
namespace {

enum Record : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kBoundSheet = 0x0085,
    kXf = 0x00E0,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kFormat = 0x041E,
};

quint16 u16(const char* p) { return qFromLittleEndian<quint16>(p); }

QString errorText(quint8 code) {
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
    }
}

// A BIFF8 text: character count (`countBytes` wide), option flags, then Latin-1 bytes or UTF-16 units.
QString biffText(const char* p, qsizetype size, int countBytes) {
    // The count bytes and the flags byte must be present. The count is then clipped to what the
    // record holds, so a short record yields a shorter text.
    if (size < countBytes + 1) return {};
    const int count = countBytes == 2 ? u16(p) : quint8(p[0]);
    const quint8 flags = quint8(p[countBytes]);
    qsizetype at = countBytes + 1;
    if (flags & 0x08) at += 2;  // rich text runs
    if (flags & 0x04) at += 4;  // Asian phonetic block
    if (flags & 0x01) {
        // Wide text takes two bytes per unit: a count of 10 with 12 bytes left after the header
        // gives 6 units.
        const int units = int(qMin<qsizetype>(count, (size - at) / 2));
        QString text(units, Qt::Uninitialized);
        for (int i = 0; i < units; ++i) text[i] = QChar(u16(p + at + 2 * i));
        return text;
    }
    return QString::fromLatin1(p + at, qMin<qsizetype>(count, size - at));
}

struct Globals {
    qint64 firstSheet = -1;
    bool from1904 = false;
    bool protectedByPassword = false;
    QList<bool> dateXfs;
};

class Scanner {
public:
    explicit Scanner(const QByteArray& stream) : s_(stream) {}

    Globals globals() {
        Globals g;
        QHash<int, QString> formats;
        QList<int> xfFormats;
        for (qint64 at = 0; at + 4 <= s_.size();) {
            const auto [type, data, size] = recordAt(at);
            if (type == kFilePass) g.protectedByPassword = true;
            else if (type == kDateMode && size >= 2) g.from1904 = u16(data) == 1;
            else if (type == kBoundSheet && size >= 4 && g.firstSheet < 0) g.firstSheet = qFromLittleEndian<quint32>(data);
            else if (type == kFormat && size >= 2) formats.insert(u16(data), biffText(data + 2, size - 2, 2));
            else if (type == kXf && size >= 4) xfFormats << u16(data + 2);
            else if (type == kEof) break;
            at += 4 + size;
        }
        // XF records become entries in order, so dateXfs is indexed by XF number. A format defined
        // by a FORMAT record is judged by its text, with id -1; a built-in one is judged by id
        // alone.
        for (int id : xfFormats) g.dateXfs << isDateFormat(formats.contains(id) ? -1 : id, formats.value(id));
        return g;
    }

    void sheetCells(const Globals& g, BiffCells& cells) {
        quint64 pendingString = ~0ULL;
        // A negative firstSheet, meaning no BOUNDSHEET was seen, skips the loop.
        for (qint64 at = g.firstSheet; at >= 0 && at + 4 <= s_.size();) {
            const auto [type, data, size] = recordAt(at);
            if (type == kFormula && size >= 14) pendingString = formula(g, data, cells);
            else if (type == kString && pendingString != ~0ULL) {
                cells.texts.insert(pendingString, biffText(data, size, 2));
                pendingString = ~0ULL;
            } else if (type == kBoolErr && size >= 8) {
                // Byte 7 tells an error from a boolean; byte 6 is the error code or the boolean
                // value.
                const quint8 value = quint8(data[6]);
                cells.texts.insert(BiffCells::key(u16(data), u16(data + 2)),
                                   data[7] ? errorText(value) : booleanText(value != 0));
            } else if (type == kEof) {
                break;
            }
            at += 4 + size;
        }
    }

private:
    struct RecordView {
        quint16 type;
        const char* data;
        qint64 size;
    };

    RecordView recordAt(qint64 at) const {
        const quint16 type = u16(s_.constData() + at);
        const quint16 size = u16(s_.constData() + at + 2);
        // The declared size is checked against the stream, so reads kept within size stay inside
        // it.
        if (at + 4 + size > s_.size()) throw Error(QStringLiteral("Um registro da planilha passa do fim do arquivo."));
        return {type, s_.constData() + at + 4, size};
    }

    // Answers the cell's key when its text comes in the next STRING record.
    static quint64 formula(const Globals& g, const char* data, BiffCells& cells) {
        const quint64 key = BiffCells::key(u16(data), u16(data + 2));
        const int xf = u16(data + 4);
        const char* result = data + 6;
        // When the last two result bytes are not 0xFFFF, the result is a double. Otherwise the
        // first byte gives the kind of result. An XF beyond dateXfs counts as not a date through
        // value().
        if (u16(result + 6) != 0xFFFF) {
            const quint64 bits = qFromLittleEndian<quint64>(result);
            double number = 0;
            std::memcpy(&number, &bits, sizeof number);
            cells.texts.insert(key, g.dateXfs.value(xf) ? serialDateText(number, g.from1904) : numberText(number));
            return ~0ULL;
        }
        switch (quint8(result[0])) {
        // A string result's text comes in the following STRING record, so the key is answered in
        // place of a text.
        case 0: return key;
        case 1: cells.texts.insert(key, booleanText(result[2] != 0)); break;
        case 2: cells.texts.insert(key, errorText(quint8(result[2]))); break;
        default: cells.texts.insert(key, QString()); break;
        }
        return ~0ULL;
    }

    const QByteArray& s_;
};

}  // namespace

BiffCells scanBiffCells(const QByteArray& workbookStream) {
    Scanner scanner(workbookStream);
    const Globals g = scanner.globals();
    BiffCells cells;
    cells.protectedByPassword = g.protectedByPassword;
    if (!g.protectedByPassword) scanner.sheetCells(g, cells);
    return cells;
}

}  // namespace kq::sheets
