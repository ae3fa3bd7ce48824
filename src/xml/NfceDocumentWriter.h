#pragma once

#include "sql/Connection.h"
#include "xml/DocumentSummary.h"
#include "xml/NfceColumnLimits.h"
#include "xml/NfeReader.h"
#include "xml/StoredFileName.h"
#include "xml/WorkTables.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace kq::xml {

// Writes documents read by NfeReader into the NFC-e database: one `NFCE_CAPA` header, its `NFCE_ITENS`
// and its `NFCE_PGTO` rows. Each document is written in one transaction, or under a savepoint of the
// transaction the caller holds open, so a failing statement leaves nothing of it behind while the documents
// written before stay.
class NfceDocumentWriter {
public:
    // `dirXmlSistema`: the folder where the point-of-sale system keeps its XML files, written before each
    // file's name in `CAM_XML` exactly as typed. `message` shows a text to the user and returns once it was
    // seen (an unknown status: "150 - STATUS DESCONHECIDO").
    NfceDocumentWriter(sql::Connection& db, QString dirXmlSistema, std::function<void(const QString&)> message);

    // Writes the document read from `arquivo` and answers the new header's `CODIGO`. A path too long for
    // `CAM_XML`, or with characters it cannot hold, is stored as fitToColumn makes it, after a message
    // naming the file. Throws kq::Error
    // naming the file and the database's text when a statement fails, or the file and the field when a
    // value does not convert or does not fit its column; nothing of the document is then kept.
    std::int64_t pGravaBd(const QString& arquivo, const DocumentSummary& summary, const std::vector<ItemRow>& cdsItens,
                          const std::vector<PaymentRow>& cdsPag);

    // Writes every document of the file `arquivo` just read, each as its own header (pGravaBd), after
    // taking note of the file's cancellation events (cancel); answers the new headers' `CODIGO`.
    std::vector<std::int64_t> pGravaArquivo(const QString& arquivo, const std::vector<ReadDocument>& documents,
                                            const QStringList& cancellations);

    // A registered cancellation of the document with access key `chave`, read from `arquivo`: the headers this
    // writer wrote for it are set to "CANCELADA", and so is every header it writes for it later. Headers
    // written before this writer existed are left as they are.
    void cancel(const QString& arquivo, const QString& chave);

    // `STATUS_NF` of a protocol status: "AUTORIZADA", "CANCELADA", "GERADA" (no protocol) or "DESCONHECIDO".
    static QString statusText(const QString& vStatus);

private:
    std::int64_t writeDocument(const QString& arquivo, const DocumentSummary& summary, const QString& status,
                               const std::vector<ItemRow>& items, const std::vector<PaymentRow>& payments);
    std::int64_t insertHeader(const QString& camXml, const DocumentSummary& summary, const QString& status,
                              int paymentType);
    QString storedCamXml(const QString& arquivo);
    void insertItems(std::int64_t header, const std::vector<ItemRow>& items);
    void insertPayments(std::int64_t header, const std::vector<PaymentRow>& payments);
    void fillRecipient(const DocumentSummary& summary, sql::Params& params);

    sql::Connection& db_;
    NfceColumnLimits limits_;
    QString dirXmlSistema_;
    std::function<void(const QString&)> message_;
    QSet<QString> cancelled_;                             // access keys
    QHash<QString, QList<std::int64_t>> notCancelledYet_;  // access key -> headers written as not cancelled
    std::optional<TextColumn> camXmlColumn_;
};

}  // namespace kq::xml
