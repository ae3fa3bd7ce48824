#include "dbf/VirtualTable.h"

#include "base/Error.h"
#include "dbf/DbfLayout.h"
#include "dbf/IndexSeek.h"
#include "dbf/NumberField.h"
#include "dbf/SqlFunctions.h"
#include "dbf/TableHandle.h"

#include <algorithm>
#include <optional>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace kq::dbf {

namespace {

struct Vtab : sqlite3_vtab {
    ModuleContext* context = nullptr;
    TableHandle* handle = nullptr;
    std::unique_ptr<IndexSeeker> seeker;
};

struct Cursor : sqlite3_vtab_cursor {
    DbfTable* table = nullptr;
    TableHandle* handle = nullptr;
    bool useList = false;
    std::vector<quint32> list;
    size_t position = 0;
    quint32 current = 0;
    quint32 end = 0;
    bool eof = true;
};

int fail(sqlite3_vtab* vtab, const QString& message) {
    sqlite3_free(vtab->zErrMsg);
    vtab->zErrMsg = sqlite3_mprintf("%s", message.toUtf8().constData());
    return SQLITE_ERROR;
}

template <typename F>
int guarded(sqlite3_vtab* vtab, F&& body) {
    try {
        return body();
    } catch (const Error& e) {
        return fail(vtab, e.message());
    } catch (const std::exception& e) {
        return fail(vtab, QString::fromUtf8(e.what()));
    }
}

int xConnect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out, char** error) {
    auto* context = static_cast<ModuleContext*>(aux);
    QString name = argc > 3 ? QString::fromUtf8(argv[3]).trimmed() : QString();
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    TableHandle* handle = context->findTable(name);
    if (!handle) {
        *error = sqlite3_mprintf("no DBF table %s", argv[3]);
        return SQLITE_ERROR;
    }
    QStringList columns;
    const QString collation = collationName(handle->codePage());
    for (const auto& field : handle->structure().fields)
        columns << QStringLiteral("\"%1\" %2").arg(field.name, declaredType(field, collation));
    const QByteArray schema = QStringLiteral("CREATE TABLE x(%1)").arg(columns.join(u", ")).toUtf8();
    if (const int rc = sqlite3_declare_vtab(db, schema.constData()); rc != SQLITE_OK) return rc;
    auto* vtab = new Vtab();
    vtab->context = context;
    vtab->handle = handle;
    vtab->seeker = std::make_unique<IndexSeeker>(handle->path(), handle->structure());
    *out = vtab;
    return SQLITE_OK;
}

int xDisconnect(sqlite3_vtab* vtab) {
    delete static_cast<Vtab*>(vtab);
    return SQLITE_OK;
}

bool collationKeepsIndex(const char* collation) {
    if (!collation) return true;
    return sqlite3_stricmp(collation, "BINARY") == 0 || sqlite3_stricmp(collation, "FOXEQ") == 0 ||
           sqlite3_strnicmp(collation, "FOX_", 4) == 0;
}

int xBestIndex(sqlite3_vtab* base, sqlite3_index_info* info) {
    auto* vtab = static_cast<Vtab*>(base);
    if (planIndexSeek(*vtab->seeker, vtab->handle->structure(), collationName(vtab->handle->codePage()), info))
        return SQLITE_OK;
    const auto& fields = vtab->handle->structure().fields;
    int chosen = -1;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (!c.usable || c.op != SQLITE_INDEX_CONSTRAINT_EQ || c.iColumn < 0) continue;
        const Field& field = fields[c.iColumn];
        if (!HashIndex::canIndex(field)) continue;
        if (field.type == 'C' && !collationKeepsIndex(sqlite3_vtab_collation(info, i))) continue;
        // Without statistics, the widest field is taken as the most selective (a code before a flag).
        if (chosen < 0 || field.length > fields[info->aConstraint[chosen].iColumn].length) chosen = i;
    }
    const double rows = qMax(1.0, double(vtab->handle->structure().headerRecordCount));
    if (chosen >= 0) {
        info->aConstraintUsage[chosen].argvIndex = 1;
        info->aConstraintUsage[chosen].omit = 0;
        if (sqlite3_vtab_in(info, chosen, -1)) sqlite3_vtab_in(info, chosen, 1);
        info->idxNum = info->aConstraint[chosen].iColumn + 1;
        info->estimatedCost = 10.0 + rows / 1e6;
        info->estimatedRows = 10;
    } else {
        info->idxNum = 0;
        info->estimatedCost = rows * 10.0;
        info->estimatedRows = sqlite3_int64(rows);
    }
    return SQLITE_OK;
}

int xOpen(sqlite3_vtab* base, sqlite3_vtab_cursor** out) {
    auto* vtab = static_cast<Vtab*>(base);
    return guarded(base, [&] {
        // Owned here until the table opens: a table another program holds must not leave the cursor behind.
        auto cursor = std::make_unique<Cursor>();
        cursor->handle = vtab->handle;
        cursor->table = &vtab->handle->table();
        cursor->table->refresh();
        vtab->context->touched(vtab->handle);
        *out = cursor.release();
        return SQLITE_OK;
    });
}

int xClose(sqlite3_vtab_cursor* cursor) {
    delete static_cast<Cursor*>(cursor);
    return SQLITE_OK;
}

Error shortened(const Cursor* c) {
    return Error(QStringLiteral("A tabela %1 (\"%2\") ficou menor enquanto era lida: o registro %3 não existe mais. "
                                "Outro programa a encurtou; execute o comando de novo.")
                     .arg(c->handle->name(), c->handle->path())
                     .arg(c->current));
}

// Moves to the next live record at or after the current position. A record that was there when the scan
// began (or when the index was built) and is gone now means another program shortened the file.
void settle(Cursor* c) {
    for (;;) {
        if (c->useList) {
            if (c->position >= c->list.size()) break;
            c->current = c->list[c->position];
        } else if (c->current > c->end) {
            break;
        }
        const uchar* r = c->table->record(c->current);
        if (!r) throw shortened(c);
        if (!DbfTable::isDeleted(r)) {
            c->handle->noteRead(c->current, r);
            c->eof = false;
            return;
        }
        if (c->useList) ++c->position;
        else ++c->current;
    }
    c->eof = true;
}

// The records of one field's value (or of an IN list taken at once) from the table's hash index.
void hashLookup(Cursor* c, int fieldIndex, sqlite3_value* argument) {
    c->useList = true;
    HashIndex& index = c->handle->index(fieldIndex);
    auto add = [&](sqlite3_value* v) {
        if (const auto key = index.keyOfValue(v))
            if (const auto* hits = index.find(*key)) c->list.insert(c->list.end(), hits->begin(), hits->end());
    };
    sqlite3_value* value = nullptr;
    int rc = sqlite3_vtab_in_first(argument, &value);
    if (rc == SQLITE_OK) {
        for (; rc == SQLITE_OK && value; rc = sqlite3_vtab_in_next(argument, &value)) add(value);
        std::sort(c->list.begin(), c->list.end());
        c->list.erase(std::unique(c->list.begin(), c->list.end()), c->list.end());
    } else {
        add(argument);
    }
}

// A seek through a tag of the table's index files; without a trusted tag, the hash index or a scan.
void indexSeek(Cursor* c, int idxNum, const char* idxStr, sqlite3_value** argv) {
    auto* vtab = static_cast<Vtab*>(c->pVtab);
    if (auto records = runIndexSeek(*vtab->seeker, *c->table, idxNum, idxStr, argv)) {
        c->useList = true;
        c->list = std::move(*records);
        return;
    }
    const int field = seekField(idxNum);
    const int equality = seekEqualityArgument(idxStr);
    if (equality >= 0 && HashIndex::canIndex(c->handle->structure().fields[field])) {
        hashLookup(c, field, argv[equality]);
        return;
    }
    c->useList = false;
    c->current = 1;
    c->end = c->table->recordCount();
}

int xFilter(sqlite3_vtab_cursor* base, int idxNum, const char* idxStr, int argc, sqlite3_value** argv) {
    auto* c = static_cast<Cursor*>(base);
    return guarded(base->pVtab, [&] {
        c->list.clear();
        c->position = 0;
        c->useList = idxNum > 0 && argc > 0;
        if (isSeekPlan(idxNum)) {
            indexSeek(c, idxNum, idxStr, argv);
        } else if (c->useList) {
            hashLookup(c, idxNum - 1, argv[0]);
        } else {
            c->current = 1;
            c->end = c->table->recordCount();
        }
        settle(c);
        return SQLITE_OK;
    });
}

int xNext(sqlite3_vtab_cursor* base) {
    auto* c = static_cast<Cursor*>(base);
    return guarded(base->pVtab, [&] {
        if (c->useList) ++c->position;
        else ++c->current;
        settle(c);
        return SQLITE_OK;
    });
}

int xEof(sqlite3_vtab_cursor* base) { return static_cast<Cursor*>(base)->eof; }

int xRowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
    *rowid = static_cast<Cursor*>(base)->current;
    return SQLITE_OK;
}

void resultValue(sqlite3_context* ctx, const sql::Value& v) {
    if (v.isNull()) return sqlite3_result_null(ctx);
    if (v.holds<QString>()) {
        const QByteArray utf8 = v.get<QString>().toUtf8();
        return sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    if (v.holds<std::int64_t>()) return sqlite3_result_int64(ctx, v.get<std::int64_t>());
    if (v.holds<bool>()) return sqlite3_result_int(ctx, v.get<bool>());
    if (v.holds<double>()) return sqlite3_result_double(ctx, v.get<double>());
    if (v.holds<Decimal>()) return sqlite3_result_double(ctx, v.get<Decimal>().toDouble());
    if (v.holds<QDate>()) {
        const QByteArray text = v.get<QDate>().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        return sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    if (v.holds<QDateTime>()) {
        const QByteArray text = v.get<QDateTime>().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
        return sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    if (v.holds<QByteArray>()) {
        const QByteArray& b = v.get<QByteArray>();
        return sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    sqlite3_result_null(ctx);
}

// A number as SQLite gets it: whole numbers of a field without decimals as integers, the rest as doubles.
void resultNumber(sqlite3_context* ctx, const Field& field, const NumberField& number) {
    if (number.isNull()) return sqlite3_result_null(ctx);
    if (field.decimals == 0) {
        if (number.isWholeExact()) return sqlite3_result_int64(ctx, number.units);
        const double d = number.approximate;
        constexpr double kInt64Bound = 9223372036854775808.0;  // 2^63
        if (d >= -kInt64Bound && d < kInt64Bound && d == double(qint64(d))) return sqlite3_result_int64(ctx, qint64(d));
    }
    sqlite3_result_double(ctx, number.approximate);
}

// Most columns of a scan are plain character and number fields: they go to SQLite straight from the record's
// bytes - ASCII text as it stands, numbers read in place - without building a value and its QString. Any
// other field, and text with bytes the code page must translate, goes through the codec.
int xColumn(sqlite3_vtab_cursor* base, sqlite3_context* ctx, int column) {
    auto* c = static_cast<Cursor*>(base);
    if (sqlite3_vtab_nochange(ctx)) return SQLITE_OK;  // an UPDATE that leaves this column alone
    return guarded(base->pVtab, [&] {
        const uchar* r = c->table->record(c->current);
        if (!r) throw shortened(c);
        const Field& field = c->handle->structure().fields[column];
        const char* p = reinterpret_cast<const char*>(r + field.offset);
        const FieldCodec& codec = c->table->codec();
        if (field.type == 'C' && !field.isBinary() && !codec.isNull(field, r)) {
            bool ascii = true;
            for (int i = 0; i < field.length && ascii; ++i) ascii = uchar(p[i]) < 0x80 && p[i] != 0;
            if (ascii) {
                sqlite3_result_text(ctx, p, field.length, SQLITE_TRANSIENT);
                return SQLITE_OK;
            }
        } else if ((field.type == 'N' || field.type == 'F') && !codec.isNull(field, r)) {
            resultNumber(ctx, field, NumberField::read(p, field.length));
            return SQLITE_OK;
        }
        resultValue(ctx, codec.decode(field, r, c->table->memo(), c->current));
        return SQLITE_OK;
    });
}

sql::Value valueOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return std::int64_t(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default: return {};
    }
}

const uchar* bytesOf(const QByteArray& image) { return reinterpret_cast<const uchar*>(image.constData()); }

// Locks the record SQLite read and answers its bytes as they are now, refusing one another program changed
// since; nothing for a record another program deleted in between.
std::optional<QByteArray> lockedLiveRecord(TableHandle* handle, quint32 number) {
    QByteArray image = handle->table().lockRecord(number);
    handle->checkUnchanged(number, image);
    if (DbfTable::isDeleted(bytesOf(image))) return std::nullopt;
    return image;
}

// DELETE: the record gets the delete mark; one already deleted is left alone.
void deleteRecord(TableHandle* handle, quint32 number) {
    auto image = lockedLiveRecord(handle, number);
    if (!image) return;
    (*image)[0] = layout::kDeleted;
    handle->table().writeRecord(number, *image);
}

// UPDATE: argv holds the old and the new record number, then one value a column; the columns the statement
// does not set arrive as "no change" and keep their bytes.
void updateRecord(TableHandle* handle, int argc, sqlite3_value** argv) {
    const quint32 number = quint32(sqlite3_value_int64(argv[0]));
    auto image = lockedLiveRecord(handle, number);
    if (!image)
        throw Error(QStringLiteral("O registro %1 da tabela %2 foi excluído por outro programa durante o comando; "
                                   "execute-o de novo")
                        .arg(number)
                        .arg(handle->name()));
    if (sqlite3_value_int64(argv[1]) != sqlite3_value_int64(argv[0]))
        throw Error(QStringLiteral("Tabela %1: o número do registro (rowid) não pode ser alterado").arg(handle->name()));
    DbfTable& table = handle->table();
    const auto keys = handle->indexKeysBefore(bytesOf(*image));
    for (int i = 0; i < handle->structure().fields.size() && i + 2 < argc; ++i)
        if (!sqlite3_value_nochange(argv[i + 2])) table.encode(i, valueOf(argv[i + 2]), *image, false);
    table.writeRecord(number, *image);
    handle->indexKeysAfter(keys, number, bytesOf(*image));
}

// INSERT: argv[1] is the record number asked for (NULL: the engine's choice), then one value a column;
// columns without a value stay blank. Answers the new record's number.
quint32 insertRecord(TableHandle* handle, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[1]) != SQLITE_NULL)
        throw Error(QStringLiteral("Tabela %1: o número de um registro novo (rowid) não pode ser escolhido").arg(handle->name()));
    DbfTable& table = handle->table();
    QByteArray image = table.codec().blankRecord();
    for (int i = 0; i < handle->structure().fields.size() && i + 2 < argc; ++i)
        table.encode(i, valueOf(argv[i + 2]), image, true);
    auto keys = handle->indexKeysBefore(nullptr);
    for (auto& [field, key] : keys.before) key = std::nullopt;
    const quint32 number = table.append(image);
    handle->indexKeysAfter(keys, number, bytesOf(image));
    return number;
}

// SQLite tells the three writes apart by the arguments: one argument (the record number) is a DELETE; a
// record number in argv[0] is an UPDATE of that record; NULL in argv[0] is an INSERT.
int xUpdate(sqlite3_vtab* base, int argc, sqlite3_value** argv, sqlite3_int64* rowid) {
    auto* vtab = static_cast<Vtab*>(base);
    TableHandle* handle = vtab->handle;
    return guarded(base, [&] {
        vtab->context->touched(handle);
        if (argc == 1) deleteRecord(handle, quint32(sqlite3_value_int64(argv[0])));
        else if (sqlite3_value_type(argv[0]) != SQLITE_NULL) updateRecord(handle, argc, argv);
        else *rowid = insertRecord(handle, argc, argv);
        return SQLITE_OK;
    });
}

sqlite3_module& dbfModule() {
    static sqlite3_module module = [] {
        sqlite3_module m{};
        m.iVersion = 1;
        m.xCreate = xConnect;
        m.xConnect = xConnect;
        m.xBestIndex = xBestIndex;
        m.xDisconnect = xDisconnect;
        m.xDestroy = xDisconnect;
        m.xOpen = xOpen;
        m.xClose = xClose;
        m.xFilter = xFilter;
        m.xNext = xNext;
        m.xEof = xEof;
        m.xColumn = xColumn;
        m.xRowid = xRowid;
        m.xUpdate = xUpdate;
        return m;
    }();
    return module;
}

}  // namespace

QString declaredType(const Field& field, const QString& collation) {
    switch (field.type) {
    case 'C':
        if (field.isBinary()) return QStringLiteral("BLOB");
        return QStringLiteral("CHAR(%1) COLLATE %2").arg(field.length).arg(collation);
    case 'V': return QStringLiteral("VARCHAR(%1) COLLATE %2").arg(field.length).arg(collation);
    case 'N':
    case 'F': return QStringLiteral("NUMERIC(%1,%2)").arg(field.length).arg(field.decimals);
    case 'D': return QStringLiteral("DATE");
    case 'T': return QStringLiteral("DATETIME");
    case 'L': return QStringLiteral("LOGICAL");
    case 'I': return QStringLiteral("INTEGER");
    case 'B': return QStringLiteral("DOUBLE");
    case 'Y': return QStringLiteral("CURRENCY");
    case 'M': return field.isBinary() ? QStringLiteral("BLOB") : QStringLiteral("MEMO COLLATE %1").arg(collation);
    default: return QStringLiteral("BLOB");
    }
}

void registerDbfModule(sqlite3* db, ModuleContext* context) {
    sqlite3_create_module_v2(db, "dbf", &dbfModule(), context, nullptr);
}

}  // namespace kq::dbf
