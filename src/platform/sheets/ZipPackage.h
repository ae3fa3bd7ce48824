#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace orcus {
class zip_archive;
class zip_archive_stream_blob;
}  // namespace orcus

namespace kq::sheets {

// The parts of a zip package (.xlsx, .ods) held in memory. Throws kq::Error when the bytes are no zip.
class ZipPackage {
public:
    explicit ZipPackage(QByteArray bytes);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    bool contains(const QString& partName) const;
    // The part's bytes; nothing when the package has no such part. Names are compared as written, without a
    // leading "/".
    std::optional<QByteArray> part(const QString& partName) const;

private:
    QByteArray bytes_;
    std::unique_ptr<orcus::zip_archive_stream_blob> stream_;
    std::unique_ptr<orcus::zip_archive> archive_;
};

}  // namespace kq::sheets
