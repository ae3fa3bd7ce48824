#pragma once

#include "base/Decimal.h"

#include <QString>
#include <QStringList>

// The NF-e reader over a set of files and its Python/lxml peer over the same folder, shared by the
// benchmarks that compare them.
namespace kq::bench {

// The process's peak resident memory so far, in KB.
long peakMemoryKb();

// The "*.xml" files of a folder, full paths in name order.
QStringList xmlFilesOf(const QString& folder);

struct ReadPass {
    double seconds = 0;
    kq::Decimal total;  // the sum of vTotNF, to show both readers saw the same documents
};

// Reads every file as the import does: work tables emptied before each file, the summary read after it.
// The tree is built only with `buildsTree`, and dropped after each file to keep memory to one document.
ReadPass readAll(const QStringList& files, bool buildsTree);
// Reads every file as the verification does: the summary fields alone, which is what the peer extracts.
ReadPass readSummaries(const QStringList& files);

// Runs the Python/lxml peer over `folder`: its seconds, or a negative value with `note` saying why it did
// not run; on success `note` holds the peer's own line (files, seconds, total).
double runPythonPeer(const QString& folder, QString& note);

}  // namespace kq::bench
