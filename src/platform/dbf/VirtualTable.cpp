#include "dbf/VirtualTable.h"

#include "base/Error.h"
#include "dbf/Bytes.h"
#include "dbf/SqlFunctions.h"
#include "dbf/TableHandle.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <vector>

namespace kq::dbf {

namespace {

struct Vtab : sqlite3_vtab {
    ModuleContext* context = nullptr;
    TableHandle* handle = nullptr;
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
        auto* cursor = new Cursor();
        cursor->handle = vtab->handle;
        cursor->table = &vtab->handle->table();
        vtab->context->touched(vtab->handle);
        *out = cursor;
        return SQLITE_OK;
    });
}

int xClose(sqlite3_vtab_cursor* cursor) {
    delete static_cast<Cursor*>(cursor);
    return SQLITE_OK;
}

// Moves to the next live record at or after the current position.
void settle(Cursor* c) {
    for (;;) {
        if (c->useList) {
            if (c->position >= c->list.size()) break;
            c->current = c->list[c->position];
        } else if (c->current > c->end) {
            break;
        }
        const uchar* r = c->table->record(c->current);
        if (r && !DbfTable::isDeleted(r)) {
            c->handle->noteRead(c->current, r);
            c->eof = false;
            return;
        }
        if (!r && !c->useList) break;
        if (c->useList) ++c->position;
        else ++c->current;
    }
    c->eof = true;
}

int xFilter(sqlite3_vtab_cursor* base, int idxNum, const char*, int argc, sqlite3_value** argv) {
    auto* c = static_cast<Cursor*>(base);
    return guarded(base->pVtab, [&] {
        c->list.clear();
        c->position = 0;
        c->useList = idxNum > 0 && argc > 0;
        if (c->useList) {
            HashIndex& index = c->handle->index(idxNum - 1);
            auto add = [&](sqlite3_value* v) {
                if (const auto key = index.keyOfValue(v))
                    if (const auto* hits = index.find(*key)) c->list.insert(c->list.end(), hits->begin(), hits->end());
            };
            sqlite3_value* value = nullptr;
            int rc = sqlite3_vtab_in_first(argv[0], &value);
            if (rc == SQLITE_OK) {
                for (; rc == SQLITE_OK && value; rc = sqlite3_vtab_in_next(argv[0], &value)) add(value);
                std::sort(c->list.begin(), c->list.end());
                c->list.erase(std::unique(c->list.begin(), c->list.end()), c->list.end());
            } else {
                add(argv[0]);
            }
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
    if (c->useList) ++c->position;
    else ++c->current;
    settle(c);
    return SQLITE_OK;
}

int xEof(sqlite3_vtab_cursor* base) { return static_cast<Cursor*>(base)->eof; }

int xRowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
    *rowid = static_cast<Cursor*>(base)->current;
    return SQLITE_OK;
}

// Parses the digits of an N field without allocating; false when the text is not a plain integer.
bool parseInteger(const char* p, int n, qint64& out) {
    int i = 0;
    while (i < n && p[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
    if (i >= n) return false;
    qint64 v = 0;
    int digits = 0;
    for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i, ++digits) v = v * 10 + (p[i] - '0');
    while (i < n && p[i] == ' ') ++i;
    if (i != n || digits == 0 || digits > 18) return false;
    out = negative ? -v : v;
    return true;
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

int xColumn(sqlite3_vtab_cursor* base, sqlite3_context* ctx, int column) {
    auto* c = static_cast<Cursor*>(base);
    if (sqlite3_vtab_nochange(ctx)) return SQLITE_OK;  // an UPDATE that leaves this column alone
    return guarded(base->pVtab, [&] {
        const uchar* r = c->table->record(c->current);
        if (!r) throw Error(QStringLiteral("Record %1 of %2 vanished while it was read").arg(c->current).arg(c->handle->name()));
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
            qint64 n = 0;
            if (field.decimals == 0 && parseInteger(p, field.length, n)) {
                sqlite3_result_int64(ctx, n);
                return SQLITE_OK;
            }
            char buffer[64];
            const int length = qMin(field.length, 63);
            std::memcpy(buffer, p, size_t(length));
            buffer[length] = 0;
            char* end = nullptr;
            const double d = std::strtod(buffer, &end);
            bool blank = true;
            for (int i = 0; i < length && blank; ++i) blank = buffer[i] == ' ';
            if (blank) sqlite3_result_null(ctx);
            else if (field.decimals == 0 && d == double(qint64(d))) sqlite3_result_int64(ctx, qint64(d));
            else sqlite3_result_double(ctx, d);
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

int xUpdate(sqlite3_vtab* base, int argc, sqlite3_value** argv, sqlite3_int64* rowid) {
    auto* vtab = static_cast<Vtab*>(base);
    TableHandle* handle = vtab->handle;
    return guarded(base, [&] {
        DbfTable& table = handle->table();
        vtab->context->touched(handle);
        const auto& fields = handle->structure().fields;
        if (argc == 1 || sqlite3_value_type(argv[0]) != SQLITE_NULL) {
            const quint32 number = quint32(sqlite3_value_int64(argv[0]));
            QByteArray image = table.lockRecord(number);
            handle->checkUnchanged(number, image);
            if (DbfTable::isDeleted(reinterpret_cast<const uchar*>(image.constData()))) {
                if (argc == 1) return SQLITE_OK;
                throw Error(QStringLiteral("Record %1 of table %2 was deleted by another program while this "
                                           "statement ran; run it again")
                                .arg(number)
                                .arg(handle->name()));
            }
            if (argc == 1) {
                image[0] = '*';
                table.writeRecord(number, image);
                return SQLITE_OK;
            }
            if (sqlite3_value_int64(argv[1]) != sqlite3_value_int64(argv[0]))
                throw Error(QStringLiteral("Table %1: the record number (rowid) cannot be changed").arg(handle->name()));
            const auto keys = handle->indexKeysBefore(reinterpret_cast<const uchar*>(image.constData()));
            for (int i = 0; i < fields.size() && i + 2 < argc; ++i)
                if (!sqlite3_value_nochange(argv[i + 2])) table.encode(i, valueOf(argv[i + 2]), image, false);
            table.writeRecord(number, image);
            handle->indexKeysAfter(keys, number, reinterpret_cast<const uchar*>(image.constData()));
            return SQLITE_OK;
        }
        if (sqlite3_value_type(argv[1]) != SQLITE_NULL)
            throw Error(QStringLiteral("Table %1: a new record's number (rowid) cannot be chosen").arg(handle->name()));
        QByteArray image = table.codec().blankRecord();
        for (int i = 0; i < fields.size() && i + 2 < argc; ++i) table.encode(i, valueOf(argv[i + 2]), image, true);
        auto keys = handle->indexKeysBefore(nullptr);
        for (auto& [field, key] : keys.before) key = std::nullopt;
        const quint32 number = table.append(image);
        handle->indexKeysAfter(keys, number, reinterpret_cast<const uchar*>(image.constData()));
        *rowid = number;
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
