#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kq::sql {
class Connection;
}

namespace kq::dbftools {

// What the user gave a scan, as typed.
struct ScanRequest {
    QString from;    // first issue date, "dd/mm/yyyy"
    QString to;      // last issue date
    QString folder;  // the folder of the NF-e files
    bool showUpdates = false;  // a message for each invoice updated
};

// What a scan tells its front end while it runs.
class ScanFeedback {
public:
    virtual ~ScanFeedback() = default;
    // A message the user must see now (the window shows it modally).
    virtual void message(const QString& text) = 0;
    // The folder's files are being read: `done` of `total`.
    virtual void reading(int done, int total) = 0;
    // The scan has reached the invoice whose stored number is `number`.
    virtual void reached(const QString& number) = 0;
};

struct UpdatedInvoice {
    QString number;    // as stored in NR_NF, trimmed
    QString protocol;  // the text written to PROTO
};

// How a scan ended: refused (a message said why) or completed, with its closing message.
struct ScanOutcome {
    bool completed = false;
    QList<UpdatedInvoice> updated;  // the protocol search: every invoice written, in the order of the scan
    QStringList logLines;           // the duplicate check: the lines of its log, without line ends
    QString closing;                // "PROCESSADO COM SUCESSO"; for the check, with the log's path
};

inline const QString kMissingFields = QStringLiteral("INFORME DATA INICIAL E FINAL");
inline const QString kBadDates = QStringLiteral("DATA INICIAL OU FINAL INVALIDA");
inline const QString kInvalidFile = QStringLiteral("Arquivo NFe Inválido");
inline const QString kProcessed = QStringLiteral("PROCESSADO COM SUCESSO");
inline const QString kDuplicatesLog = QStringLiteral("C:\\KQ\\NOTAS_DUPLICADAS.TXT");

// The protocol search: every issued invoice of the dates without a protocol gets the one of the first
// authorised file of its number, in the order the folder lists its files. The folder is read once.
ScanOutcome searchProtocols(sql::Connection& connection, const ScanRequest& request, ScanFeedback& feedback);

// The duplicate check: every issued invoice of the dates with more than one authorised file, or none, is
// written to the log at `logPath` (a suite path, mapped to this machine), one line "number/count" each, lines
// ending in CR LF. The log is replaced by an empty one as soon as the fields are given, and written whole at
// the end.
ScanOutcome checkDuplicates(sql::Connection& connection, const ScanRequest& request, const QString& logPath,
                            ScanFeedback& feedback);

}  // namespace kq::dbftools
