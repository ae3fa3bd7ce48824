#pragma once

#include "MaintenanceFixture.h"

#include "dbftools/protocol/ProtocolScan.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace kq::test {

// An NF-e file with its authorisation protocol (nfeProc): the protocol number and the access key follow
// from the invoice number, the receipt is 05/03/2024 10:15:30 and the digest is `digest` as given.
QByteArray nfeFile(const QString& number, const QString& status = QStringLiteral("100"),
                   const QString& digest = QStringLiteral("aB3+/xYz9Q0kLmNoPqRsTuVwXy0="));
// The PROTO text the file of `number` with `digest` gives.
QString protocolOf(const QString& number, const QString& digest = QStringLiteral("aB3+/xYz9Q0kLmNoPqRsTuVwXy0="));
// The event file of a cancellation: well-formed, but no NF-e.
QByteArray eventFile(const QString& number);

struct InvoiceRow {
    QString number;
    QDate issued;
    QString proto;
};

// A DBF folder with ARQ_SAI (NR_NF, DTEMI, PROTO of the given widths) and, below it, the folder "xml" for the
// NF-e files.
class ProtocolFolders {
public:
    explicit ProtocolFolders(const QList<InvoiceRow>& rows, int protoWidth = 120, int numberWidth = 6);

    QString dbf() const { return folder_.path(); }
    QString xml() const { return folder_.file(QStringLiteral("xml")); }
    void addFile(const QString& name, const QByteArray& content) const;
    std::unique_ptr<dbf::FolderConnection> connect() const { return folder_.connect(); }
    // "NR_NF=PROTO" of every row of ARQ_SAI in record order, as python3-dbfread reads the file; empty with
    // a warning when it cannot run.
    QStringList dbfreadRows() const;

private:
    MaintenanceFolder folder_;
};

// "NR_NF=PROTO" of every row of ARQ_SAI, in record order, through a connection.
QStringList protocolRows(sql::Connection& connection);

// Every step a scan reports, as text: "message: ...", "reached: ..."; the reading of files left out.
class RecordingFeedback : public dbftools::ScanFeedback {
public:
    void message(const QString& text) override { steps << QStringLiteral("message: ") + text; }
    void reading(int done, int total) override { lastRead = QStringLiteral("%1/%2").arg(done).arg(total); }
    void reached(const QString& number) override { steps << QStringLiteral("reached: ") + number; }

    QStringList steps;
    QString lastRead;
};

}  // namespace kq::test
