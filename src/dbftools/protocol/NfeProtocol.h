#pragma once

#include <QString>
#include <optional>

namespace kq::dbftools {

// The authorisation an NF-e file carries, as the protocol correction shows and stores it.
struct NfeProtocol {
    QString number;          // nNF of ide, as a plain decimal number ("123"); as written when it is none
    QString protocolNumber;  // nProt
    QString accessKey;       // chNFe
    QString receivedAt;      // dhRecbto as "dd/mm/yyyy hh:mm:ss"
    QString digest;          // digVal, Base64: kept exactly as read
    QString status;          // cStat

    // Status 100 (authorised) and 150 (authorised after the deadline) both authorise the invoice.
    bool authorised() const;
    // "AUTORIZADO" or "NÃO AUTORIZADO".
    QString statusText() const;
    // The text stored in PROTO: protocol number, access key, date and time of receipt and digest, one blank
    // between them.
    QString text() const;
    // The invoice number as a whole number; nothing when it is none.
    std::optional<qint64> numberValue() const;
};

// Reads the protocol of one NF-e file (the TXT layout first, then XML). Answers nothing for a file that holds
// no NF-e (an event file); throws kq::Error naming the file when it cannot be read or is no NF-e file at all.
std::optional<NfeProtocol> readProtocolFile(const QString& path);

// A stored or shown invoice number as a whole number ("000123", "123"), blanks around ignored.
std::optional<qint64> invoiceNumberValue(const QString& text);
// The number with at least six digits, leading zeros added, never cut: 123 -> "000123", 1234567 -> "1234567".
QString sixDigits(qint64 number);
// "yyyy-mm-dd[Thh:mm:ss[zone]]" as "dd/mm/yyyy hh:mm:ss", the clock as written; "30/12/1899 00:00:00" for an
// absent or unreadable value.
QString receivedText(const QString& dhRecbto);

}  // namespace kq::dbftools
