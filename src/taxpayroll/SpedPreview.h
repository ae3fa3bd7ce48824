#pragma once

#include <QString>

namespace kq::taxpayroll {

// The generated file as the window shows it: its ISO-8859-1 text, up to `maxBytes` of it; a longer file is cut
// at a line end and a last line says where the whole of it is. Empty when the file does not exist.
inline constexpr qint64 kPreviewBytes = 4 * 1024 * 1024;
QString spedPreview(const QString& path, qint64 maxBytes = kPreviewBytes);

}  // namespace kq::taxpayroll
