/*
 * Builds the two benchmark tables and a native SQLite copy of them. Field lists written as "NAME
 * Tw.d" text are parsed into field specs, and empty DBF files are created from them. Rows from a
 * fixed-seed generator are encoded through a DbfTable and written in one raw pass after the
 * header. copyToSqlite then reads both tables back through a FolderConnection and inserts every
 * row into plain SQLite tables, indexing them after the load.
 */
#include "BenchData.h"

#include "base/Error.h"
#include "dbf/Bytes.h"
#include "dbf/DbfTable.h"
#include "dbf/FolderConnection.h"
#include "dbf/TableCreator.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <sqlite3.h>

namespace kq::bench {

namespace {

using sql::Value;

// Each comma-separated part must be a name, one space, then a type letter with an optional width
// and decimals: "QUANT N14.3" gives {QUANT, 'N', 14, 3}, and "DATA D" gives {DATA, 'D', 0, 0}
// because the empty width text converts to 0.
QList<dbf::FieldSpec> parse(const QString& text) {
    QList<dbf::FieldSpec> out;
    for (const QString& part : text.split(u',')) {
        const QStringList bits = part.trimmed().split(u' ');
        const QString type = bits[1];
        const QStringList size = type.mid(1).split(u'.');
        out.append({bits[0], type.at(0).toLatin1(), size[0].toInt(), size.size() > 1 ? size[1].toInt() : 0});
    }
    return out;
}

const QString kFilanca = QStringLiteral(
    "NRNF C6, SERIE C3, MODELO C2, DATA D, OPERA C1, CODIG C13, CODIGC C13, DESCR C60, QUANT N14.3, UNITA N14.4, "
    "UNI C3, TOTAL N14.2, CHAV C7, PERCE N6.2, CODFOR C5, NOMFOR C42, CGC C18, CUSTO N14.4, CUSTOA N14.4, "
    "VENDA N14.4, CODVEN C3, VENDA2 N14.4, CFOP C4, CODIC C3, CST C3, CSTS C3, EMB C10, MARCADOR C1");
const QString kItens = QStringLiteral(
    "CODIG C13, DESCR C60, BARRAC C14, UNITA C3, VENDA N12.2, VENDA1 N12.2, CUSTO N14.4, QUANT N14.4, CLFISCAL C10, "
    "CFOP C4, CST C3, CSTS C3, ICMG N6.2, CSTPIS C2, CSTCOFINS C2, CEST C7, GRUPO C4, ATIVO C1, DTCOM D, CGC C18, "
    "OBS C200");

// Right-aligns the number in 13 characters with spaces, so 42 becomes eleven spaces then "42";
// bench_dbf builds its lookup codes the same way, so both must stay in step.
QString code13(int n) { return QString::number(n).rightJustified(13, u' '); }

// Appends rows in one pass: the records go after the header, then the end mark and the count.
void bulkWrite(const QString& path, int rows, const std::function<QList<std::pair<QString, Value>>(int)>& rowAt) {
    // The records are encoded into one buffer and written at the header length with no read of
    // existing rows, so the file must hold no records yet, as a freshly created table does.
    QByteArray buffer;
    int recordLength = 0;
    {
        // The table only lays out and encodes records here; it goes out of scope at the end of the
        // block, before the file is reopened for raw writing.
        dbf::DbfTable table(path, QStringLiteral("T"), {});
        recordLength = table.structure().recordLength;
        // The extra byte is for the end mark appended after the last record.
        buffer.reserve(qsizetype(rows) * recordLength + 1);
        for (int i = 0; i < rows; ++i) {
            // Each record starts blank, so fields the row lambda leaves out stay blank.
            QByteArray image = table.codec().blankRecord();
            for (const auto& [name, value] : rowAt(i)) table.encode(table.structure().fieldIndex(name), value, image, true);
            buffer += image;
        }
    }
    buffer += '\x1A';
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) throw Error(QStringLiteral("cannot open %1").arg(path));
    // The first 12 header bytes are enough to read the little-endian 16-bit header length at
    // offset 8, where the first record begins.
    const QByteArray header = file.read(12);
    const int headerLength = dbf::readLe16(reinterpret_cast<const uchar*>(header.constData()) + 8);
    file.seek(headerLength);
    file.write(buffer);
    QByteArray count(4, '\0');
    dbf::writeLe32(reinterpret_cast<uchar*>(count.data()), quint32(rows));
    // The record count is stored as a little-endian 32-bit number at offset 4, set once for all
    // rows.
    file.seek(4);
    file.write(count);
}

}  // namespace

void generateTables(const QString& folder, int movements, int products) {
    QDir().mkpath(folder);
    const QString filanca = QDir(folder).filePath(QStringLiteral("FILANCA.DBF"));
    const QString itens = QDir(folder).filePath(QStringLiteral("ITENS.DBF"));
    QFile::remove(filanca);
    QFile::remove(itens);
    dbf::createTable(filanca, dbf::TableFormat::DBase3, parse(kFilanca), 0x03);
    dbf::createTable(itens, dbf::TableFormat::DBase3, parse(kItens), 0x03);
    // A fixed seed, so every run writes the same rows.
    QRandomGenerator random(20240601);
    bulkWrite(filanca, movements, [&](int i) -> QList<std::pair<QString, Value>> {
        // Draws are taken in the order the braced list evaluates them, so reordering fields
        // changes every generated value after the change.
        const int product = 1 + int(random.bounded(products));
        // 1 + i / 4 gives four consecutive movements the same six-digit number: rows 0 to 3 get
        // "000001" and row 4 gets "000002".
        return {{QStringLiteral("NRNF"), QString::number(1 + i / 4).rightJustified(6, u'0')},
                {QStringLiteral("MODELO"), QStringLiteral("55")},
                {QStringLiteral("DATA"), QDate(2020, 1, 1).addDays(i % 1500)},
                {QStringLiteral("OPERA"), random.bounded(3) == 0 ? QStringLiteral("S") : QStringLiteral("E")},
                {QStringLiteral("CODIG"), code13(product)},
                {QStringLiteral("DESCR"), QStringLiteral("PRODUTO DE DEMONSTRAÇÃO %1").arg(product)},
                {QStringLiteral("QUANT"), Decimal(1 + qint64(random.bounded(100000)), 3)},
                {QStringLiteral("UNITA"), Decimal(100 + qint64(random.bounded(100000)), 4)},
                {QStringLiteral("UNI"), QStringLiteral("UN")},
                {QStringLiteral("TOTAL"), Decimal(qint64(random.bounded(1000000)), 2)},
                {QStringLiteral("CHAV"), QString::number(i + 1).rightJustified(7, u'0')},
                {QStringLiteral("CODFOR"), QString::number(1 + i % 300).rightJustified(5, u'0')},
                {QStringLiteral("NOMFOR"), QStringLiteral("FORNECEDOR %1").arg(1 + i % 300)},
                {QStringLiteral("CFOP"), QStringLiteral("1102")},
                {QStringLiteral("CST"), QStringLiteral("000")}};
    });
    // Product codes run from 1 to `products`, once each, which covers every code the movements
    // draw.
    bulkWrite(itens, products, [&](int i) -> QList<std::pair<QString, Value>> {
        return {{QStringLiteral("CODIG"), code13(i + 1)},
                {QStringLiteral("DESCR"), QStringLiteral("PRODUTO DE DEMONSTRAÇÃO %1").arg(i + 1)},
                {QStringLiteral("UNITA"), QStringLiteral("UN")},
                {QStringLiteral("VENDA"), Decimal(100 + i % 9000, 2)},
                {QStringLiteral("QUANT"), 0},
                {QStringLiteral("CFOP"), QStringLiteral("5102")},
                {QStringLiteral("ATIVO"), QStringLiteral("S")},
                {QStringLiteral("DTCOM"), QDate(2023, 1, 1).addDays(i % 365)}};
    });
}

void copyToSqlite(const QString& folder, const QString& databaseFile) {
    // Removing the old file first means the CREATE TABLE statements below never meet tables left
    // by an earlier run.
    QFile::remove(databaseFile);
    sqlite3* db = nullptr;
    sqlite3_open(databaseFile.toUtf8().constData(), &db);
    // The journal and sync are switched off to make the one-time load fast; the file is rebuilt on
    // every run anyway.
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    dbf::FolderConnection connection(dbf::FolderConnection::connectionString(folder));
    connection.open();
    for (const QString& table : {QStringLiteral("FILANCA"), QStringLiteral("ITENS")}) {
        const auto columns = connection.tableFields(table);
        QStringList names, marks;
        for (const auto& c : columns) {
            names << c.name;
            marks << QStringLiteral("?");
        }
        // Columns take their names from the DBF fields, in field order, with no declared types.
        sqlite3_exec(db, QStringLiteral("CREATE TABLE %1(%2)").arg(table, names.join(u',')).toUtf8().constData(), nullptr,
                     nullptr, nullptr);
        // One transaction per table, so the inserts are not committed one by one.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        const QByteArray sql = QStringLiteral("INSERT INTO %1 VALUES(%2)").arg(table, marks.join(u',')).toUtf8();
        sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr);
        auto rows = connection.openTable(table);
        sql::Row row;
        while (rows->fetch(row)) {
            for (int i = 0; i < int(row.size()); ++i) {
                const Value& v = row[i];
                // Parameters are numbered from 1, so row column i binds to i + 1; decimals are
                // bound as doubles, so native sums are floating-point.
                if (v.isNull()) sqlite3_bind_null(insert, i + 1);
                else if (v.holds<std::int64_t>()) sqlite3_bind_int64(insert, i + 1, v.get<std::int64_t>());
                else if (v.holds<Decimal>()) sqlite3_bind_double(insert, i + 1, v.get<Decimal>().toDouble());
                else {
                    const QByteArray text = v.toText().toUtf8();
                    // SQLITE_TRANSIENT makes SQLite copy the text, because `text` is destroyed at
                    // the end of each iteration.
                    sqlite3_bind_text(insert, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                }
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // The native peer at its best: on the movements a covering index serves the GROUP BY and the
        // per-product sums from the index alone, where an index on CODIG alone looks every row up.
        const QString key = table == u"FILANCA" ? QStringLiteral("CODIG, OPERA, QUANT") : QStringLiteral("CODIG");
        // The index is created after all rows are inserted, so it is built in one pass rather than
        // kept up on every insert.
        sqlite3_exec(db, QStringLiteral("CREATE INDEX %1_KEY ON %1(%2)").arg(table, key).toUtf8().constData(), nullptr,
                     nullptr, nullptr);
    }
    sqlite3_close(db);
}

}  // namespace kq::bench
