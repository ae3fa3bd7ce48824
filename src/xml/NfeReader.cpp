/*
 * Reads one file in two stages. Documents and events are first captured into locals. Only when
 * every one of them succeeded are they merged into the reader, so any failure returns false with
 * tree, summary, work tables, documents and cancellations unchanged. Load errors keep their own
 * message, while capture errors are prefixed with the path.
 */
#include "xml/NfeReader.h"

#include "base/Error.h"
#include "dfe/NfeFileLoader.h"
#include "xml/NfeCapture.h"
#include "xml/NfeTreeBuilder.h"
#include "xml/ValueForms.h"

namespace kq::xml {

bool NfeReader::pLeituraXML(const QString& arquivo) {
    if (arquivo.isEmpty()) return false;
    // Everything of the file is gathered first and kept only when all of it was read.
    std::vector<TreeNode> roots;
    std::vector<ReadDocument> documents;
    QStringList cancellations;
    dfe::NfeFile file;
    try {
        file = dfe::loadNfeFile(arquivo);
    } catch (const Error& error) {
        lastError_ = error.message();
        return false;
    }
    try {
        for (const auto& document : file.documents()) {
            if (buildsTree_) roots.push_back(buildDocumentTree(document, variant_));
            ReadDocument& read = documents.emplace_back();
            captureSummary(document, variant_, read.summary);
            // Only the import variant fills items and payments; a verification document carries
            // just its summary.
            if (variant_ == ReaderVariant::Import) {
                captureItems(document, read.items);
                capturePayments(document, read.payments);
            }
        }
        for (const auto& event : file.events()) {
            // Only cancellations change what the tools count; any other event is no file of theirs.
            if (!isCancellation(event))
                throw Error(QStringLiteral("o evento %1 não é um cancelamento").arg(forms::text(event.infEvento.text("tpEvento"))));
            if (auto key = cancelledDocument(event)) cancellations << *key;
        }
    } catch (const Error& error) {
        lastError_ = QStringLiteral("%1: %2").arg(arquivo, error.message());
        return false;
    }
    // A successful read clears any earlier message.
    lastError_.clear();
    // A file holding only events keeps the previous summary. Tree and work tables grow with each
    // file, while documents and cancellations are replaced.
    if (!documents.empty()) summary_ = documents.back().summary;
    for (auto& root : roots) tree_.push_back(std::move(root));
    for (const auto& read : documents) {
        items_.insert(items_.end(), read.items.begin(), read.items.end());
        payments_.insert(payments_.end(), read.payments.begin(), read.payments.end());
    }
    documents_ = std::move(documents);
    cancellations_ = std::move(cancellations);
    return true;
}

}  // namespace kq::xml
