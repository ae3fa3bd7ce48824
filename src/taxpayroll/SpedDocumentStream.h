#pragma once

#include "taxpayroll/SpedSourceTables.h"

#include <QFile>
#include <memory>

namespace kq::sped {
class LineReader;
}

namespace kq::taxpayroll {

// A sales document of the source with the analytic lines that follow it in the file.
struct SourceDocument {
    DocumentRow document;
    QList<AnalyticRow> lines;
};

// Walks the C100 registers of an EFD ICMS/IPI file one at a time, each with its C190 lines, so that memory
// holds one document whatever the size of the file. C190 lines before the first C100 are skipped.
class SpedDocumentStream {
public:
    // Throws kq::Error when the file cannot be opened.
    explicit SpedDocumentStream(const QString& path);
    ~SpedDocumentStream();

    bool next(SourceDocument& document);
    // How far the file has been read, and its size, in bytes.
    qint64 position() const { return file_.pos(); }
    qint64 size() const { return file_.size(); }

private:
    bool takePending(SourceDocument& document);

    QFile file_;
    std::unique_ptr<sped::LineReader> reader_;
    std::optional<DocumentRow> pending_;
    QList<AnalyticRow> pendingLines_;
};

}  // namespace kq::taxpayroll
