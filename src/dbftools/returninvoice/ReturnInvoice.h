#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kq::dbf {
class FolderConnection;
}

namespace kq::returninvoice {

// What a generation starts from: the remembered lookups and the fields of the window.
struct ReturnRequest {
    QString entryNumber;     // of the last successful entry-invoice lookup
    QString cgc;             // that invoice's CGC1
    QString entryFieldText;  // the entry-invoice field as it is now
    QString paymentCode;
    QString paymentName;
    QString paymentKind;  // of the last payment lookup: "V" or "P"
    QString cfop;
    QString model;
};

struct ReturnResult {
    bool itemsFound = false;  // false: the entry invoice has no items, nothing was written
    QString number;
    QString dupli;
    QStringList itemCodes;  // of the items written, in order
};

// Writes the return invoice of the entry invoice: its header into ARQ_SAI under the next number and one
// row per entry item into ARQ_SAI1, as one transaction. The number is taken and the header appended while
// ARQ_SAI's append lock is held, so that no other program takes the same number. Throws kq::Error with the
// message to show ("Erro: " and the engine's text for a failed insert); then nothing stays written.
ReturnResult generateReturnInvoice(dbf::FolderConnection& connection, const ReturnRequest& request,
                                   const QDateTime& now = QDateTime::currentDateTime());

}  // namespace kq::returninvoice
