#include "dbf/DbfTable.h"

#include "dbf/index/IndexedWrites.h"

#include "base/Error.h"
#include "dbf/Bytes.h"
#include "dbf/DbfLayout.h"

#include <QDir>
#include <QFileInfo>

namespace kq::dbf {

namespace {

TableStructure readStructure(DataFile& file) {
    using namespace layout;
    const qint64 size = file.size();
    QByteArray start = file.read(0, qMin<qint64>(size, header::kSize));
    if (start.size() < header::kSize) return TableStructure::parse(start, file.path(), size);  // throws
    const int headerLength = readLe16(reinterpret_cast<const uchar*>(start.constData()) + header::kHeaderLength);
    const QByteArray header = file.read(0, qMin<qint64>(size, qMax(headerLength, header::kSize)));
    return TableStructure::parse(header, file.path(), size);
}

codepage::CodePage codePageOf(const TableStructure& s, const TableOptions& options) {
    if (auto page = codepage::fromDbfMark(s.codePageMark)) return *page;
    return options.unmarkedCodePage;
}

}  // namespace

QString siblingFile(const QString& path, const QStringList& suffixes) {
    const QFileInfo info(path);
    const QString base = info.completeBaseName();
    const auto entries = info.dir().entryInfoList(QDir::Files);
    for (const QString& suffix : suffixes)
        for (const auto& entry : entries)
            if (entry.completeBaseName().compare(base, Qt::CaseInsensitive) == 0 &&
                entry.suffix().compare(suffix, Qt::CaseInsensitive) == 0)
                return entry.absoluteFilePath();
    return {};
}

TableSiblings TableSiblings::find(const QString& path, MemoKind memoKind) {
    TableSiblings s;
    if (memoKind != MemoKind::None)
        s.memoPath = siblingFile(path, memoKind == MemoKind::Fpt ? QStringList{QStringLiteral("fpt")} : QStringList{QStringLiteral("dbt")});
    s.hasCdx = !siblingFile(path, {QStringLiteral("cdx")}).isEmpty();
    s.hasIndexFiles = !siblingFile(path, {QStringLiteral("mdx"), QStringLiteral("idx")}).isEmpty();
    return s;
}

DbfTable::DbfTable(const QString& path, const QString& name, const TableOptions& options, const TableSiblings* siblings)
    : name_(name),
      file_(path),
      structure_(readStructure(file_)),
      codec_(std::make_shared<const FieldCodec>(name, structure_, codePageOf(structure_, options))),
      options_(options),
      siblings_(siblings ? *siblings : TableSiblings::find(path, structure_.memoKind())) {
    if (!siblings_.memoPath.isEmpty()) memo_ = std::make_unique<MemoFile>(siblings_.memoPath, structure_.memoKind());
    if (structure_.hasStructuralCdxFlag() || siblings_.hasCdx)
        scheme_ = LockScheme::FoxProStructural;
    else if (options.foxProLocksWithoutCdx)
        scheme_ = LockScheme::FoxPro;
    else
        scheme_ = LockScheme::Clipper;

    const qint64 size = file_.size();
    const qint64 room = (size - structure_.headerLength) / structure_.recordLength;
    if (qint64(structure_.headerRecordCount) > room)
        throw Error(QStringLiteral("O arquivo DBF \"%1\" está danificado: o cabeçalho conta %2 registros, mas o "
                                   "arquivo tem só %3")
                        .arg(path)
                        .arg(structure_.headerRecordCount)
                        .arg(room));
}

DbfTable::~DbfTable() = default;

void DbfTable::openIndexes() {
    if (indexesOpened_) return;
    auto indexes = std::make_unique<index::IndexedWrites>(*this, options_.lockWaitMs);
    if (!indexes->isEmpty()) indexes_ = std::move(indexes);
    indexesOpened_ = true;
}

// Writes a record image over the record and changes the indexes from what the record held to it.
void DbfTable::rewrite(quint32 number, const QByteArray& image) {
    const qint64 at = structure_.headerLength + qint64(number - 1) * structure_.recordLength;
    const QByteArray current = indexes_ ? file_.read(at, structure_.recordLength) : QByteArray();
    file_.write(at, image);
    if (indexes_) indexes_->changed(number, current, image);
}

quint32 DbfTable::recordCount() {
    const qint64 size = file_.size();
    if (size <= structure_.headerLength) return 0;
    return quint32((size - structure_.headerLength) / structure_.recordLength);
}

void DbfTable::refresh() {
    file_.forgetBuffer();
    if (memo_) memo_->refresh();
}

const uchar* DbfTable::record(quint32 number) {
    if (number == 0) return nullptr;
    return file_.view(structure_.headerLength + qint64(number - 1) * structure_.recordLength, structure_.recordLength);
}

sql::Value DbfTable::value(quint32 number, int fieldIndex) {
    const uchar* r = record(number);
    if (!r) throw pastEnd(number);
    return codec_->decode(structure_.fields[fieldIndex], r, memo_.get(), number);
}

FileStamp DbfTable::stamp() {
    FileStamp s;
    file_.status(s.size, s.modifiedNs);
    const QByteArray count = file_.read(layout::header::kRecordCount, 4);
    if (count.size() == 4) s.headerCount = readLe32(reinterpret_cast<const uchar*>(count.constData()));
    return s;
}


Error DbfTable::pastEnd(quint32 number) const {
    return Error(QStringLiteral("O registro %1 da tabela %2 (\"%3\") fica além do fim do arquivo; outro programa "
                                "pode tê-lo encurtado")
                     .arg(number)
                     .arg(name_, file_.path()));
}

void DbfTable::requireWritable() {
    if (!file_.isWritable()) throw Error(QStringLiteral("The table %1 (\"%2\") is read-only").arg(name_, file_.path()));
}

QByteArray DbfTable::lockRecord(quint32 number) {
    requireWritable();
    openIndexes();
    if (!lockedRecords_.count(number)) {
        file_.lock(recordLock(scheme_, number, structure_.headerLength, structure_.recordLength),
                   options_.lockWaitMs, QStringLiteral("Record %1 of table %2").arg(number).arg(name_));
        lockedRecords_.insert(number);
    }
    file_.forgetBuffer();
    const uchar* r = record(number);
    if (!r) throw pastEnd(number);
    QByteArray image(reinterpret_cast<const char*>(r), structure_.recordLength);
    beforeImages_.try_emplace(number, image);
    return image;
}

void DbfTable::writeRecord(quint32 number, const QByteArray& image) {
    Q_ASSERT(lockedRecords_.count(number));
    rewrite(number, image);
    written_ = true;
}

void DbfTable::writeHeaderCount(quint32 count) {
    static_assert(layout::header::kRecordCount == layout::header::kLastUpdate + 3);
    QByteArray bytes(7, '\0');
    auto* b = reinterpret_cast<uchar*>(bytes.data());
    const QDate today = QDate::currentDate();
    // Visual FoxPro tables keep a two-digit year; the others count from 1900.
    b[0] = uchar(structure_.isVisualFoxPro() ? today.year() % 100 : today.year() - 1900);
    b[1] = uchar(today.month());
    b[2] = uchar(today.day());
    writeLe32(b + 3, count);
    file_.write(layout::header::kLastUpdate, bytes);
}

quint32 DbfTable::append(const QByteArray& image) {
    requireWritable();
    openIndexes();
    const LockRange header = headerLock(scheme_);
    file_.lock(header, options_.lockWaitMs, QStringLiteral("The header of table %1").arg(name_));
    quint32 number = 0;
    try {
        const qint64 size = file_.size();
        const quint32 count = recordCount();
        number = count + 1;
        const LockRange rec = recordLock(scheme_, number, structure_.headerLength, structure_.recordLength);
        file_.lock(rec, options_.lockWaitMs, QStringLiteral("Record %1 of table %2").arg(number).arg(name_));
        lockedRecords_.insert(number);
        const qint64 at = structure_.headerLength + qint64(count) * structure_.recordLength;
        // Keep the end-of-file mark when the file had one.
        const QByteArray eof(1, layout::kEndOfFile);
        const bool hadEofMark = size > at && file_.read(size - 1, 1) == eof;
        file_.write(at, hadEofMark ? image + eof : image);
        appended_.push_back(number);
        written_ = true;
        writeHeaderCount(number);
        if (indexes_) indexes_->appended(number, image);
    } catch (...) {
        file_.unlock(header);
        throw;
    }
    file_.unlock(header);
    return number;
}

void DbfTable::encode(int fieldIndex, const sql::Value& value, QByteArray& image, bool nullMeansBlank) {
    FieldCodec::MemoStore store;
    if (memo_) store = [this](const QByteArray& data, bool text) { return memo_->write(data, text, options_.lockWaitMs); };
    codec_->encode(structure_.fields[fieldIndex], value, reinterpret_cast<uchar*>(image.data()), store, nullMeansBlank);
}

void DbfTable::finish(bool succeeded) {
    // A restore changes the indexes as any rewrite does; one that fails does not stop the other restores.
    std::exception_ptr indexFailure;
    const auto restore = [&](quint32 number, const QByteArray& image) {
        try {
            rewrite(number, image);
        } catch (const Error&) {
            if (!indexFailure) indexFailure = std::current_exception();
        }
    };
    if (!succeeded) {
        for (const auto& [number, image] : beforeImages_) restore(number, image);
        for (quint32 number : appended_) {
            QByteArray deleted = file_.read(structure_.headerLength + qint64(number - 1) * structure_.recordLength,
                                            structure_.recordLength);
            if (deleted.size() != structure_.recordLength) continue;
            deleted[0] = layout::kDeleted;
            restore(number, deleted);
        }
    }
    beforeImages_.clear();
    appended_.clear();
    for (quint32 number : lockedRecords_)
        file_.unlock(recordLock(scheme_, number, structure_.headerLength, structure_.recordLength));
    lockedRecords_.clear();
    if (indexFailure) std::rethrow_exception(indexFailure);
}

}  // namespace kq::dbf
