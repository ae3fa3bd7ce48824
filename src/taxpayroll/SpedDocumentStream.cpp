/*
 * Turns C100 and C190 lines into DocumentRow and AnalyticRow values, one document at a time. A
 * document is known to be complete only when the next C100 or the end of the file arrives. So
 * next() keeps the current C100 in pending_ and its C190 rows in pendingLines_, and takePending
 * hands them over and empties both. C190 rows take the NUM_DOC of the pending document.
 */
#include "taxpayroll/SpedDocumentStream.h"

#include "base/Error.h"
#include "sped/LineReader.h"
#include "sped/SpedLine.h"
#include "taxpayroll/SourceLine.h"

namespace kq::taxpayroll {

namespace {

DocumentRow documentOf(const SourceLine& l) {
    DocumentRow d;
    QString* columns[] = {&d.operation, &d.issuer, &d.participant, &d.model, &d.situation, &d.series, &d.number,
                          &d.key, &d.issueDate, &d.entryDate, &d.total, &d.payment, &d.discount, &d.rebate,
                          &d.goods, &d.freightBy, &d.freight, &d.insurance, &d.otherCosts, &d.icmsBase, &d.icms,
                          &d.stBase, &d.st, &d.ipi, &d.pis, &d.cofins, &d.pisSt, &d.cofinsSt};
    const int sizes[] = {1, 1, 60, 2, 10, 3, 20, 44, 20, 10, 20, 10, 20, 20, 20, 2, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20};
    // Columns are read from 2 on, in the order of `columns`, each cut to the size at the same
    // index. The two arrays must keep the same length, because the loop runs over `columns` alone.
    for (int i = 0; i < int(std::size(columns)); ++i) *columns[i] = l.column(i + 2, sizes[i]);
    d.freight.clear();  // VL_FRT is not taken from the source
    return d;
}

AnalyticRow analyticOf(const SourceLine& l, const QString& documentNumber) {
    return {documentNumber, l.column(2, 3), l.column(3, 4), l.column(4, 20), l.column(5, 20), l.column(6, 20),
            l.column(7, 20), l.column(8, 20), l.column(9, 20), l.column(10, 20), l.column(11, 20), l.column(12, 20)};
}

}  // namespace

SpedDocumentStream::SpedDocumentStream(const QString& path) : file_(path) {
    if (!file_.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, file_.errorString()));
    }
    // The reader is made only after the open succeeded, so it never wraps a closed file.
    reader_ = std::make_unique<sped::LineReader>(file_);
}

// Defined here, where LineReader is a complete type, so that the unique_ptr can delete it.
SpedDocumentStream::~SpedDocumentStream() = default;

bool SpedDocumentStream::takePending(SourceDocument& document) {
    if (!pending_) return false;
    // The moved-from pending values are reset and cleared below, so the next C100 starts from an
    // empty state.
    document.document = std::move(*pending_);
    document.lines = std::move(pendingLines_);
    pending_.reset();
    pendingLines_.clear();
    return true;
}

bool SpedDocumentStream::next(SourceDocument& document) {
    QByteArrayView line;
    while (reader_->next(line)) {
        // Cheap filter before the code is parsed: "|C100|" is six bytes, so shorter lines and
        // lines whose code does not start with 'C' cannot be C100 or C190.
        if (line.size() < 6 || line[1] != 'C') continue;
        const QByteArrayView code = sped::registerCode(line);
        if (code == "C100") {
            // The previous document is taken before pending_ is replaced. The first C100 only
            // starts a pending document and returns nothing yet.
            const bool complete = takePending(document);
            pending_ = documentOf(SourceLine(line));
            if (complete) return true;
        } else if (code == "C190" && pending_) {
            pendingLines_.append(analyticOf(SourceLine(line), pending_->number));
        }
    }
    // At the end of the file the last document is handed out once; every later call finds nothing
    // pending and answers false.
    return takePending(document);
}

}  // namespace kq::taxpayroll
