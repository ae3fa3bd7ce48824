/*
 * Holds a whole zip package in memory and reads its parts through orcus. The constructor wraps the
 * owned bytes in a blob stream and loads the archive's directory, and it turns any library
 * exception into a kq::Error. Lookups strip leading slashes from the part name and then scan the
 * entry names in order. part() checks that the part is present first, so a missing part gives
 * nothing instead of an exception.
 */
#include "sheets/ZipPackage.h"

#include "base/Error.h"

#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <vector>

namespace kq::sheets {
namespace {

// Leading slashes are removed one at a time, so "//xl/workbook.xml" and "/xl/workbook.xml" both
// become "xl/workbook.xml". Every other character is kept exactly as written.
std::string entryName(const QString& partName) {
    QString name = partName;
    while (name.startsWith(QLatin1Char('/'))) name.remove(0, 1);
    return name.toStdString();
}

}  // namespace

// bytes_ is moved in before the stream is built, and the stream points into bytes_' data. bytes_
// is declared before stream_ and archive_, so it outlives both.
ZipPackage::ZipPackage(QByteArray bytes) : bytes_(std::move(bytes)) {
    try {
        stream_ = std::make_unique<orcus::zip_archive_stream_blob>(
            reinterpret_cast<const uint8_t*>(bytes_.constData()), std::size_t(bytes_.size()));
        archive_ = std::make_unique<orcus::zip_archive>(stream_.get());
        archive_->load();
    } catch (const std::exception& e) {
        // A blank exception message gets the generic "incomplete or corrupted" text, so the
        // message never ends in an empty reason.
        const QString reason = QString::fromUtf8(e.what()).trimmed();
        throw Error(reason.isEmpty() ? QStringLiteral("O pacote zip está incompleto ou corrompido.")
                                     : QStringLiteral("O pacote zip não pôde ser lido: %1").arg(reason));
    }
}

ZipPackage::~ZipPackage() = default;

bool ZipPackage::contains(const QString& partName) const {
    const std::string wanted = entryName(partName);
    // Each call scans every entry and compares the names exactly, case included, so each lookup
    // costs time in proportion to the entry count.
    for (std::size_t i = 0; i < archive_->get_file_entry_count(); ++i)
        if (archive_->get_file_entry_name(i) == wanted) return true;
    return false;
}

std::optional<QByteArray> ZipPackage::part(const QString& partName) const {
    // Checking presence first means an absent part returns nothing without reaching
    // read_file_entry.
    if (!contains(partName)) return std::nullopt;
    std::vector<unsigned char> buffer;
    try {
        if (!archive_->read_file_entry(entryName(partName), buffer)) return std::nullopt;
    } catch (const std::exception& e) {
        throw Error(QStringLiteral("A parte %1 do pacote zip não pôde ser lida: %2")
                        .arg(partName, QString::fromUtf8(e.what())));
    }
    // The library ends each part with a terminating zero of its own.
    if (!buffer.empty() && buffer.back() == 0) buffer.pop_back();
    return QByteArray(reinterpret_cast<const char*>(buffer.data()), qsizetype(buffer.size()));
}

}  // namespace kq::sheets
