#include "xml/NfeReader.h"

#include "base/Error.h"
#include "dfe/NfeFileLoader.h"
#include "xml/NfeCapture.h"
#include "xml/NfeTreeBuilder.h"

namespace kq::xml {

bool NfeReader::pLeituraXML(const QString& arquivo) {
    if (arquivo.isEmpty()) return false;
    // Everything of the file is gathered first and kept only when all of it was read.
    std::vector<TreeNode> roots;
    DocumentSummary summary;
    std::vector<ItemRow> items;
    std::vector<PaymentRow> payments;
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
            captureSummary(document, variant_, summary);
            if (variant_ == ReaderVariant::Import) {
                captureItems(document, items);
                capturePayments(document, payments);
            }
        }
    } catch (const Error& error) {
        lastError_ = QStringLiteral("%1: %2").arg(arquivo, error.message());
        return false;
    }
    lastError_.clear();
    summary_ = std::move(summary);
    for (auto& root : roots) tree_.push_back(std::move(root));
    for (auto& item : items) items_.push_back(std::move(item));
    for (auto& payment : payments) payments_.push_back(std::move(payment));
    return true;
}

}  // namespace kq::xml
