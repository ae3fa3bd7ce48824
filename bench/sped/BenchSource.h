#pragma once

#include <QString>

namespace kq::bench {

// Writes an EFD ICMS/IPI file of at least `megabytes` MB: block 0 with participants, items and natures, then
// sales documents (C100), each with item lines (C170, which the generation skips) and two analytic lines
// (C190). Answers the number of documents, or -1 when a file of that size from an earlier run was kept.
qint64 writeIcmsSource(const QString& path, qint64 megabytes);

}  // namespace kq::bench
