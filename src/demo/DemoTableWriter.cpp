/*
 * Turns compact layout texts into dBase field specs and writes demo tables. A TableWriter creates
 * its file when constructed, and only when none exists, gathers rows in memory through add and, on
 * write, encodes each row into a blank record and appends it. Existing files are never opened, so
 * a demo root is completed without its tables being rewritten.
 */
#include "demo/DemoTableWriter.h"

#include "base/Error.h"
#include "dbf/DbfTable.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kq::demo {

QList<dbf::FieldSpec> fieldSpecs(const QString& text) {
    // Each part is a name, one capital type letter, an optional length and optional decimals:
    // "VENDA N12.2" gives VENDA, N, 12, 2, and "DTCOM D" gives length and decimals 0, because
    // empty captures convert to 0.
    static const QRegularExpression layout(QStringLiteral(R"(^(\w+)\s+([A-Z])(\d*)(?:\.(\d+))?$)"));
    QList<dbf::FieldSpec> result;
    for (const QString& part : text.split(u',')) {
        const auto m = layout.match(part.trimmed());
        // A trailing comma yields an empty part, which fails the match and throws.
        if (!m.hasMatch()) throw Error(QStringLiteral("demo table field \"%1\" is malformed").arg(part));
        result.append({m.captured(1).toUpper(), m.captured(2).at(0).toLatin1(), m.captured(3).toInt(), m.captured(4).toInt()});
    }
    return result;
}

QString alike(const QString& layout, const QString& names) {
    QStringList parts;
    // SkipEmptyParts lets name lists hold repeated blanks where string literals are joined.
    for (const auto& name : names.split(u' ', Qt::SkipEmptyParts)) parts << name + u' ' + layout;
    return parts.join(QStringLiteral(", "));
}

TableWriter::TableWriter(const QString& folder, const QString& name, const QString& fieldText, dbf::TableFormat format)
    : path_(QDir(folder).filePath(QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".dbf") : name)) {
    // The file is created here, before any row is added; when it already exists created_ stays
    // false and write later does nothing.
    created_ = !QFileInfo::exists(path_);
    if (created_) dbf::createTable(path_, format, fieldSpecs(fieldText), 0x03);
}

void TableWriter::write() {
    if (!created_) return;
    dbf::DbfTable table(path_, QFileInfo(path_).completeBaseName(), {});
    for (const auto& [row, deleted] : rows_) {
        QByteArray image = table.codec().blankRecord();
        for (auto it = row.begin(); it != row.end(); ++it) {
            const int index = table.structure().fieldIndex(it.key());
            // A misspelled field name throws rather than being dropped silently.
            if (index < 0) throw Error(QStringLiteral("demo table %1 has no field %2").arg(path_, it.key()));
            table.encode(index, it.value(), image, true);
        }
        // The deleted mark goes in the record's first byte.
        if (deleted) image[0] = dbf::layout::kDeleted;
        table.append(image);
    }
    table.finish(true);
}

}  // namespace kq::demo
