/*
 * Answers SQLite virtual-table constraints on one field from the table's CDX or NTX index tags.
 * planIndexSeek runs at planning time: it chooses the field whose usable constraints narrow the
 * most, writes one operator letter per argument into idxStr and puts the field into idxNum.
 * runIndexSeek reads these back when the query runs and turns an IN list into one equality seek
 * per value. IndexSeeker::seek then walks a matching tag's key range and returns sorted record
 * numbers. Each index file is reopened when its size or modification time changes. A stale file, a
 * damaged tree or a value with no usable bound yields nullopt, so the caller scans the table
 * instead.
 */
#include "dbf/IndexSeek.h"

#include "base/Error.h"
#include "dbf/SqlFunctions.h"
#include "dbf/index/IndexEntry.h"
#include "dbf/index/TableIndexFiles.h"
#include "dbf/index/TagKeys.h"
#include "dbf/index/TagTree.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <cmath>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>

namespace kq::dbf {

using namespace index;

namespace {

// Upper marks a tag whose key is UPPER() of the field.
enum class KeyForm { Plain, Upper };

// A tag that seeks can use: the whole-field key, the form of that key, the file's format and the
// encoder that builds its keys.
struct SeekTag {
    TagDefinition definition;
    int field = -1;
    KeyForm form = KeyForm::Plain;
    IndexFormat format = IndexFormat::Cdx;
    std::shared_ptr<const TagKeys> keys;
};

struct IndexFileState {
    QString path;
    // The file's size and modification time as last opened, compared in seek to detect changes; -1
    // until the file has been found.
    qint64 size = -1;
    qint64 modifiedNs = -1;
    std::unique_ptr<IndexFile> file;
    std::vector<SeekTag> tags;
};

// Keys cut to the bound's length against the bound.
int cutCompare(const QByteArray& key, const QByteArray& bound) {
    // Bound "AB" against key "ABC" compares equal, so a bound covers every key that begins with
    // it.
    return compareKeys(QByteArrayView(key).first(qMin(key.size(), bound.size())), bound);
}

struct KeyRange {
    std::optional<QByteArray> low;   // keys that, cut to its length, come at or after it
    std::optional<QByteArray> high;  // keys that, cut to its length, come at or before it
};

// Returns false when the file cannot be examined; on Windows the time has whole-second precision
// only.
bool fileStatus(const QString& path, qint64& size, qint64& modifiedNs) {
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return false;
    size = info.st_size;
#ifdef Q_OS_WIN
    modifiedNs = qint64(info.st_mtime) * 1000000000;
#else
    modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
#endif
    return true;
}

// The field a tag's key is, whole: "CODIGO" or "UPPER(NOME)" (blanks and case ignored).
std::optional<std::pair<int, KeyForm>> keyField(const QString& expression, const TableStructure& structure) {
    QString text = expression.toUpper();
    // Case and blanks are removed first, so "upper( nome )" becomes "NOME".
    text.remove(u' ');
    KeyForm form = KeyForm::Plain;
    if (text.startsWith(QLatin1String("UPPER(")) && text.endsWith(u')')) {
        text = text.mid(6, text.size() - 7);
        form = KeyForm::Upper;
    }
    const int field = structure.fieldIndex(text);
    if (field < 0) return std::nullopt;
    const char type = structure.fields[field].type;
    // Character fields fit in either form unless they are binary; N, F and D fields fit only as a
    // plain key.
    const bool fits = type == 'C' ? !structure.fields[field].isBinary()
                                  : form == KeyForm::Plain && (type == 'N' || type == 'F' || type == 'D');
    if (!fits) return std::nullopt;
    return std::pair{field, form};
}

std::vector<SeekTag> seekTags(IndexFile& file, const TableStructure& structure) {
    std::vector<SeekTag> tags;
    for (const TagInfo& info : file.tagInfos()) {
        const TagDefinition& definition = info.definition;
        // Tags with a FOR filter, unique tags and candidate tags are skipped, so only plain tags
        // serve seeks.
        if (!definition.forExpression.trimmed().isEmpty() || definition.unique || definition.candidate) continue;
        const auto key = keyField(definition.expression, structure);
        if (!key) continue;
        try {
            auto keys = std::make_shared<const TagKeys>(definition, structure, file.format());
            // A computed key length that differs from the file's shows that the keys built here
            // would not match the stored ones.
            if (keys->keyLength() != info.keyLength) continue;
            tags.push_back({definition, key->first, key->second, file.format(), std::move(keys)});
        } catch (const Error&) {
            // An expression this table cannot give is not a tag of this table.
        }
    }
    return tags;
}

void openState(IndexFileState& state, const TableStructure& structure) {
    // State is cleared first, so a file that vanished or fails to open serves no seek.
    state.file.reset();
    state.tags.clear();
    if (!fileStatus(state.path, state.size, state.modifiedNs)) return;
    try {
        // fileStatus already stored the new size and time, so a file that fails to open is not
        // retried until one of them changes.
        state.file = IndexFile::open(state.path);
        state.tags = seekTags(*state.file, structure);
    } catch (const Error&) {
        state.file.reset();  // a damaged or foreign file serves no seek
    }
}

bool serves(const SeekTag& tag, char fieldType, SeekOp op) {
    // Non-character fields serve every operator except a prefix. A character field with an UPPER
    // tag serves only equality and prefix, and range bounds come only from plain tags.
    if (fieldType != 'C') return op != SeekOp::Prefix;
    return tag.form == KeyForm::Plain || op == SeekOp::Equal || op == SeekOp::Prefix;
}

// The key bytes of a text value in the tag: the table's code page, the tag's function applied.
std::optional<QByteArray> textKey(const SeekTag& tag, DbfTable& table, QByteArray bytes) {
    const Field& field = table.structure().fields[tag.field];
    // A value longer than the field is cut to the field's length, because stored keys are never
    // longer.
    bytes.truncate(field.length);
    if (tag.form == KeyForm::Plain) return bytes;
    // For an UPPER tag the bytes are placed into a blank record and evaluated by the tag's own key
    // expression. This transforms the bound exactly as the stored keys were transformed.
    QByteArray image = table.codec().blankRecord();
    std::memcpy(image.data() + field.offset, bytes.constData(), size_t(bytes.size()));
    const RecordView view{table.structure(), table.codec(), reinterpret_cast<const uchar*>(image.constData()), 0};
    const auto key = tag.keys->keyOf(view);
    if (!key) return std::nullopt;
    // The key is cut back to the value's length, so padding from the blank record does not become
    // part of the bound.
    return key->left(bytes.size());
}

std::optional<QByteArray> textBound(const SeekTag& tag, DbfTable& table, const SeekTerm& term) {
    const int type = sqlite3_value_type(term.value);
    if (type == SQLITE_NULL || type == SQLITE_BLOB) return std::nullopt;
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(term.value)),
                                     sqlite3_value_bytes(term.value));
    if (term.op == SeekOp::Prefix) {
        // Only the literal text before the first % or _ of a LIKE pattern can serve as a prefix:
        // "AB%C" gives "AB".
        const qsizetype wildcard = text.indexOf(QRegularExpression(QStringLiteral("[%_]")));
        text.truncate(wildcard < 0 ? text.size() : wildcard);
    }
    auto bytes = codepage::tryEncode(table.codec().codePage(), text);
    if (!bytes) return std::nullopt;
    // Equality and range values lose trailing blanks, because stored keys are blank-padded and are
    // compared only up to the bound's length; a prefix keeps them as part of the pattern.
    if (term.op != SeekOp::Prefix) {
        while (!bytes->isEmpty() && (bytes->back() == ' ' || bytes->back() == '\0')) bytes->chop(1);
    }
    // Blank padding sorts after control characters: a bound holding one would cut short keys it must keep.
    const bool control = std::any_of(bytes->begin(), bytes->end(), [](char c) { return uchar(c) < 0x20; });
    // An empty bound, such as a pattern that starts with % or a value of blanks only, gives no
    // bound.
    if (bytes->isEmpty() || (control && term.op == SeekOp::AtMost)) return std::nullopt;
    return textKey(tag, table, *bytes);
}

// A number's key, a little beyond the value in the direction of the bound so that no rounding of the stored
// value leaves a record out.
std::optional<QByteArray> numberBound(const SeekTag& tag, const SeekTerm& term, double towards) {
    // Numeric-looking text is taken as a number too, and anything else gives no bound.
    const int type = sqlite3_value_numeric_type(term.value);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return std::nullopt;
    const double value = sqlite3_value_double(term.value);
    // The shift is at least 1e-9 and otherwise a trillionth of the value. For 100 it is 1e-9; for
    // 1e6 it is 1e-6.
    const double shifted = value + towards * std::max(1e-9, std::fabs(value) * 1e-12);
    if (!std::isfinite(shifted)) return std::nullopt;
    // Clipper keys hold the number as text of the field's width: a value beyond it has no key.
    if (tag.format == IndexFormat::Ntx) {
        const int decimals = tag.keys->keyDecimals();
        // The key width less the decimals, the point and one place for the sign: a key of 8 with 2
        // decimals leaves 4 integer digits, so the value must stay below 10000.
        const int integerDigits = tag.keys->keyLength() - (decimals ? decimals + 1 : 0) - 1;
        if (integerDigits < 1 || std::fabs(shifted) >= std::pow(10.0, integerDigits)) return std::nullopt;
    }
    return tag.keys->encode(KeyValue::numeric(shifted));
}

std::optional<QByteArray> dateBound(const SeekTag& tag, const SeekTerm& term) {
    // Only text of exactly 10 characters that reads as an ISO date gives a bound.
    if (sqlite3_value_type(term.value) != SQLITE_TEXT) return std::nullopt;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(term.value)));
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (text.size() != 10 || !date.isValid()) return std::nullopt;
    return tag.keys->encode(KeyValue::date(date.toJulianDay()));
}

// The key range the terms allow in the tag: an equality or prefix fixes both ends; other terms one each.
KeyRange rangeOf(const SeekTag& tag, DbfTable& table, const std::vector<SeekTerm>& terms) {
    KeyRange range;
    const char type = table.structure().fields[tag.field].type;
    for (const SeekTerm& term : terms) {
        const bool fixed = term.op == SeekOp::Equal || term.op == SeekOp::Prefix;
        std::optional<QByteArray> low, high;
        if (type == 'C') {
            low = high = textBound(tag, table, term);
        } else if (type == 'D') {
            low = high = dateBound(tag, term);
        } else {
            // A number gets two separate keys, each nudged outward, so both ends of the range
            // widen slightly.
            low = numberBound(tag, term, -1);
            high = numberBound(tag, term, +1);
        }
        // The first term that gives both ends decides the range alone. The other terms are still
        // checked by SQLite, because omit stays 0.
        if (fixed && low && high) return {low, high};
        // Only the first lower and the first upper bound are kept; GT and GE give the same
        // inclusive bound, and SQLite applies the strict comparison.
        if (term.op == SeekOp::AtLeast && !range.low) range.low = low;
        if (term.op == SeekOp::AtMost && !range.high) range.high = high;
    }
    return range;
}

std::vector<quint32> recordsIn(TagTree& tree, bool descending, const KeyRange& range) {
    std::vector<quint32> records;
    // An ascending tag stops once a key passes the high bound, and a descending one once a key
    // falls below the low bound.
    const auto visit = [&](const IndexEntry& e) {
        const bool past = descending ? range.low && cutCompare(e.key, *range.low) < 0
                                     : range.high && cutCompare(e.key, *range.high) > 0;
        if (past) return false;
        records.push_back(e.recno);
        return true;
    };
    // A walk starts at the bound met first in the tag's order, or walks the whole tag when that
    // bound is missing.
    const std::optional<QByteArray>& start = descending ? range.high : range.low;
    if (start) tree.scanFrom(*start, visit);
    else tree.walk(visit);
    // Sorting puts the records in record order whatever the tag's order, which also lets
    // runIndexSeek merge and deduplicate them.
    std::sort(records.begin(), records.end());
    return records;
}

}  // namespace

struct IndexSeeker::Impl {
    TableStructure structure;
    std::vector<IndexFileState> files;
};

// Every index file found for the table is opened now; a file that fails to open keeps an empty tag
// list.
IndexSeeker::IndexSeeker(const QString& tablePath, const TableStructure& structure) : d_(std::make_unique<Impl>()) {
    d_->structure = structure;
    for (const QString& path : tableIndexFiles(tablePath)) {
        IndexFileState& state = d_->files.emplace_back();
        state.path = path;
        openState(state, structure);
    }
}

IndexSeeker::~IndexSeeker() = default;

// Decides at planning time from the tags as last opened, without checking the files again.
bool IndexSeeker::serves(int fieldIndex, SeekOp op) const {
    const char type = d_->structure.fields[fieldIndex].type;
    for (const IndexFileState& state : d_->files) {
        for (const SeekTag& tag : state.tags) {
            if (tag.field == fieldIndex && dbf::serves(tag, type, op)) return true;
        }
    }
    return false;
}

std::optional<std::vector<quint32>> IndexSeeker::seek(DbfTable& table, int fieldIndex, const std::vector<SeekTerm>& terms) {
    const char type = d_->structure.fields[fieldIndex].type;
    const FileStamp tableStamp = table.stamp();
    for (IndexFileState& state : d_->files) {
        qint64 size = -1, modifiedNs = -1;
        // A file that cannot be examined is skipped and its recorded state is left as it was.
        if (!fileStatus(state.path, size, modifiedNs)) continue;
        if (size != state.size || modifiedNs != state.modifiedNs) openState(state, d_->structure);
        // An index file older than the table's last change may lack later writes, so it is not
        // used.
        if (!state.file || state.modifiedNs < tableStamp.modifiedNs) continue;
        for (const SeekTag& tag : state.tags) {
            const bool usable = tag.field == fieldIndex &&
                                std::all_of(terms.begin(), terms.end(), [&](const SeekTerm& t) { return dbf::serves(tag, type, t.op); });
            if (!usable) continue;
            const KeyRange range = rangeOf(tag, table, terms);
            // When the first usable tag gives no bound at all, the seek gives up and the caller
            // scans.
            if (!range.low && !range.high) return std::nullopt;
            try {
                auto tree = state.file->tagTree(tag.definition.name, tag.keys->padByte());
                std::vector<quint32> records = recordsIn(*tree, tag.definition.descending, range);
                const quint32 count = table.recordCount();
                // A record number of 0 or one beyond the table's count shows the tag does not
                // belong to this table as it stands, so the result is dropped.
                if (!records.empty() && (records.front() == 0 || records.back() > count)) return std::nullopt;
                return records;
            } catch (const Error&) {
                return std::nullopt;  // a damaged tree: the scan answers
            }
        }
    }
    return std::nullopt;
}

namespace {

std::optional<SeekOp> seekOp(unsigned char constraintOp) {
    // GT and GE both become AtLeast, and LT and LE become AtMost; SQLite's own recheck enforces
    // strictness.
    switch (constraintOp) {
    case SQLITE_INDEX_CONSTRAINT_EQ: return SeekOp::Equal;
    case SQLITE_INDEX_CONSTRAINT_GT:
    case SQLITE_INDEX_CONSTRAINT_GE: return SeekOp::AtLeast;
    case SQLITE_INDEX_CONSTRAINT_LT:
    case SQLITE_INDEX_CONSTRAINT_LE: return SeekOp::AtMost;
    case SQLITE_INDEX_CONSTRAINT_LIKE: return SeekOp::Prefix;
    default: return std::nullopt;
    }
}

// Whether the comparison's collation orders and equates text as the tag's bytes do.
bool collationFits(const char* collation, SeekOp op, const QString& rangeCollation) {
    // LIKE ignores the collation, and a constraint without a collation is accepted.
    if (op == SeekOp::Prefix || !collation) return true;
    if (op == SeekOp::Equal) {
        // Equality accepts BINARY, FOXEQ and any collation starting with FOX_.
        return sqlite3_stricmp(collation, "BINARY") == 0 || sqlite3_stricmp(collation, "FOXEQ") == 0 ||
               sqlite3_strnicmp(collation, "FOX_", 4) == 0;
    }
    // A range operator needs exactly the connection's range collation, compared ignoring case.
    return QString::fromUtf8(collation).compare(rangeCollation, Qt::CaseInsensitive) == 0;
}

// One letter per argument is written into idxStr, and opOf reads it back. 'I' marks an IN list,
// and any letter opOf does not know reads as Equal.
char letterOf(SeekOp op) {
    switch (op) {
    case SeekOp::Equal: return 'E';
    case SeekOp::AtLeast: return 'L';
    case SeekOp::AtMost: return 'U';
    case SeekOp::Prefix: return 'P';
    }
    return '?';
}

SeekOp opOf(char letter) {
    switch (letter) {
    case 'L': return SeekOp::AtLeast;
    case 'U': return SeekOp::AtMost;
    case 'P': return SeekOp::Prefix;
    default: return SeekOp::Equal;
    }
}

// How much a field's usable constraints narrow: an equality most, then a prefix, then both ends of a range.
double narrowing(const std::vector<SeekOp>& ops) {
    const auto has = [&](SeekOp op) { return std::find(ops.begin(), ops.end(), op) != ops.end(); };
    if (has(SeekOp::Equal)) return 4;
    if (has(SeekOp::Prefix)) return 3;
    // A range scores 2 with both ends and 1 with one end, so it always ranks below a prefix or an
    // equality.
    return (has(SeekOp::AtLeast) ? 1 : 0) + (has(SeekOp::AtMost) ? 1 : 0);
}

}  // namespace

bool planIndexSeek(const IndexSeeker& seeker, const TableStructure& structure, const QString& rangeCollation,
                   sqlite3_index_info* info) {
    // std::map visits fields in ascending order, and only a strictly greater narrowing replaces
    // the choice, so a tie keeps the lowest field.
    std::map<int, std::vector<SeekOp>> usable;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        const auto op = seekOp(c.op);
        if (!c.usable || c.iColumn < 0 || !op || !seeker.serves(c.iColumn, *op)) continue;
        if (structure.fields[c.iColumn].type == 'C' && !collationFits(sqlite3_vtab_collation(info, i), *op, rangeCollation))
            continue;
        usable[c.iColumn].push_back(*op);
    }
    int chosen = -1;
    for (const auto& [field, ops] : usable) {
        if (chosen < 0 || narrowing(ops) > narrowing(usable[chosen])) chosen = field;
    }
    if (chosen < 0) return false;
    QByteArray letters;
    // The second pass applies the same filters as the first, so argument k takes position k of the
    // letter string.
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        const auto op = seekOp(c.op);
        if (!c.usable || c.iColumn != chosen || !op || !seeker.serves(c.iColumn, *op)) continue;
        if (structure.fields[c.iColumn].type == 'C' && !collationFits(sqlite3_vtab_collation(info, i), *op, rangeCollation))
            continue;
        char letter = letterOf(*op);
        // sqlite3_vtab_in with -1 asks whether the IN list can be taken whole; passing 1 then asks
        // SQLite to hand over the list as one value, read with sqlite3_vtab_in_first and
        // sqlite3_vtab_in_next.
        if (*op == SeekOp::Equal && sqlite3_vtab_in(info, i, -1)) {
            sqlite3_vtab_in(info, i, 1);
            letter = 'I';
        }
        letters.append(letter);
        info->aConstraintUsage[i].argvIndex = int(letters.size());
        info->aConstraintUsage[i].omit = 0;  // SQLite checks every record the tag gives
    }
    // The row count is at least 1, so every estimate stays positive.
    const double rows = qMax(1.0, double(structure.headerRecordCount));
    const double narrow = narrowing(usable[chosen]);
    // The field is stored as -1 - field, so field 0 becomes -1 and field 3 becomes -4, and idxNum
    // is never zero or positive.
    info->idxNum = -1 - chosen;
    // SQLite frees the string because needToFreeIdxStr is set.
    info->idxStr = sqlite3_mprintf("%s", letters.constData());
    info->needToFreeIdxStr = 1;
    // With 10000 rows, equality costs 8, a prefix 120, a two-ended range 20000 and a one-ended
    // range 50000.
    info->estimatedCost = narrow >= 4 ? 8.0 : narrow >= 3 ? 20.0 + rows / 100 : rows * (narrow >= 2 ? 2.0 : 5.0);
    // With 10000 rows, equality expects 10 rows, a prefix about 833, a two-ended range 1250 and a
    // one-ended range 2500.
    info->estimatedRows = sqlite3_int64(narrow >= 4 ? 10.0 : qMax(1.0, rows / (narrow * 4)));
    return true;
}

std::optional<std::vector<quint32>> runIndexSeek(IndexSeeker& seeker, DbfTable& table, int idxNum, const char* idxStr,
                                                 sqlite3_value** argv) {
    // Records still queued have their new keys only in memory: the tags do not know them yet.
    if (table.hasQueuedWrites()) return std::nullopt;
    const int field = seekField(idxNum);
    std::vector<SeekTerm> terms;
    sqlite3_value* inList = nullptr;
    for (int i = 0; idxStr && idxStr[i]; ++i) {
        // Each letter's position is its argument's position in argv.
        if (idxStr[i] == 'I') inList = argv[i];
        else terms.push_back({opOf(idxStr[i]), argv[i]});
    }
    if (!inList) return seeker.seek(table, field, terms);
    std::vector<quint32> all;
    sqlite3_value* value = nullptr;
    for (int rc = sqlite3_vtab_in_first(inList, &value); rc == SQLITE_OK && value; rc = sqlite3_vtab_in_next(inList, &value)) {
        std::vector<SeekTerm> one = terms;
        // Each IN value goes first as an equality, and because rangeOf returns at the first fixed
        // term, that value alone decides the range.
        one.insert(one.begin(), {SeekOp::Equal, value});
        const auto records = seeker.seek(table, field, one);
        // If any value's seek fails the whole answer fails, since a partial union would leave out
        // records.
        if (!records) return std::nullopt;
        all.insert(all.end(), records->begin(), records->end());
    }
    std::sort(all.begin(), all.end());
    // Sorting and removing duplicates makes the union list each record once, even when the IN list
    // repeats a value.
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

// Returns the argument position of the first equality or IN term, or -1 when there is none.
int seekEqualityArgument(const char* idxStr) {
    for (int i = 0; idxStr && idxStr[i]; ++i) {
        if (idxStr[i] == 'E' || idxStr[i] == 'I') return i;
    }
    return -1;
}

}  // namespace kq::dbf
