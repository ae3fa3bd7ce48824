#pragma once

#include "xml/DocumentSummary.h"
#include "xml/DocumentTree.h"
#include "xml/ReaderVariant.h"
#include "xml/WorkTables.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace kq::xml {

// One document of the latest file read, with its own items and payments (import variant only): a file in
// the TXT layout may hold several documents, each one a header of its own.
struct ReadDocument {
    DocumentSummary summary;
    std::vector<ItemRow> items;
    std::vector<PaymentRow> payments;
};

// The reader both XML windows share: reads one NF-e/NFC-e file (XML or the NF-e TXT layout) and adds its
// documents to the tree, assigns the summary and, in the import variant, appends to the work tables.
// The caller empties the work tables before each file and clears the tree before each run.
class NfeReader {
public:
    // The message a window shows for a file that is not an NF-e.
    static QString invalidFileMessage() { return QStringLiteral("Arquivo NFe Inválido"); }
    // The same, naming the file, as the tools show it when they go on with the next file.
    static QString invalidFileMessage(const QString& arquivo) { return invalidFileMessage() + QStringLiteral(": ") + arquivo; }

    explicit NfeReader(ReaderVariant variant = ReaderVariant::Import) : variant_(variant) {}

    ReaderVariant variant() const { return variant_; }
    // Batch callers that show no tree may skip building it.
    void setBuildsTree(bool buildsTree) { buildsTree_ = buildsTree; }

    // Reads `arquivo` (a full path). Answers false for an empty path, and for a file that is not an NF-e,
    // after which tree, summary and work tables are as they were and lastError() says why. A file holding a
    // cancellation event (`procEventoNFe`) is read too: it adds no document, and when the authority
    // registered it, cancellations() names the document it cancels. Other events are no NF-e.
    bool pLeituraXML(const QString& arquivo);
    QString lastError() const { return lastError_; }

    // The documents of the latest file read, in file order; summary() is the last one's.
    const std::vector<ReadDocument>& documents() const { return documents_; }
    // The access keys of the documents the latest file's registered cancellation events cancel.
    const QStringList& cancellations() const { return cancellations_; }

    const DocumentSummary& summary() const { return summary_; }
    std::vector<TreeNode>& tree() { return tree_; }
    std::vector<ItemRow>& cdsItens() { return items_; }
    std::vector<PaymentRow>& cdsPag() { return payments_; }

private:
    ReaderVariant variant_;
    bool buildsTree_ = true;
    QString lastError_;
    DocumentSummary summary_;
    std::vector<ReadDocument> documents_;
    QStringList cancellations_;
    std::vector<TreeNode> tree_;
    std::vector<ItemRow> items_;
    std::vector<PaymentRow> payments_;
};

}  // namespace kq::xml
