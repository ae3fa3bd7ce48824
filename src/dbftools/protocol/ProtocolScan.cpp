/*
 * Runs the two folder scans over ARQ_SAI's issued invoices. Each validates the request, lists the
 * invoices of the dates, and reads the folder once into a ProtocolIndex. For each invoice, meet()
 * replays what a file-by-file read would report before reaching its authorised file.
 * searchProtocols writes the found protocol, and checkDuplicates logs every count other than one.
 */
#include "dbftools/protocol/ProtocolScan.h"

#include "base/Error.h"
#include "base/PathMap.h"
#include "base/ValueText.h"
#include "dbftools/protocol/IssuedInvoices.h"
#include "dbftools/protocol/ProtocolIndex.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

namespace kq::dbftools {

namespace {

struct Dates {
    QDate from, to;
};

bool fieldsGiven(const ScanRequest& request) {
    // Only blank fields count as missing; the dates are parsed separately afterwards.
    return !request.from.trimmed().isEmpty() && !request.to.trimmed().isEmpty() && !request.folder.trimmed().isEmpty();
}

std::optional<Dates> datesOf(const ScanRequest& request) {
    const auto from = text::parseDate(request.from);
    const auto to = text::parseDate(request.to);
    if (!from || !to) return std::nullopt;
    return Dates{*from, *to};
}

[[noreturn]] void notInteger(const QString& text, const QString& where) {
    throw Error(QStringLiteral("'%1' não é um número inteiro válido (%2)").arg(text, where));
}

// What the scan of one invoice meets in the folder: the messages of the unreadable files it reads, the error
// of a number that is none, and the authorised files of its number. Reading file by file, the scan compares
// the numbers at each file that holds an NF-e; the search stops at the first authorised file of the number,
// the duplicate check reads them all.
const ProtocolIndex::Authorised* meet(const ProtocolIndex& index, ScanFeedback& feedback, const QString& stored,
                                      bool stopAtMatch) {
    const auto value = invoiceNumberValue(stored);
    const ProtocolIndex::Authorised* found = value ? index.authorised(*value) : nullptr;
    // limit is where a file-by-file scan would stop. That is the first authorised file when
    // searching, the folder's end when counting, or the first NF-e file when the stored number is
    // none. Example: notables at 2 and 5 and a match at 4 while searching report only notable 2.
    int limit = found && stopAtMatch ? found->firstPosition : index.fileCount();
    if (!value) limit = index.firstDocument();
    const auto numberOf = [](const ProtocolIndex::Notable& notable) {
        notInteger(notable.number, QStringLiteral("número da NF-e do arquivo %1").arg(notable.file));
    };
    for (const ProtocolIndex::Notable& notable : index.notables()) {
        if (notable.position >= limit) {
            // A stored number that is none stops the scan at the first NF-e, whose own number is read first.
            if (!value && notable.position == limit && !notable.unreadable) numberOf(notable);
            break;
        }
        // A notable whose number is none throws here, ending the scan as a file-by-file read
        // would; so only unreadable files reach the message.
        if (!notable.unreadable) numberOf(notable);
        feedback.message(kInvalidFile);
    }
    // The stored number is rejected only if some NF-e file exists; otherwise a numberless invoice
    // just finds nothing.
    if (!value && limit < index.fileCount()) notInteger(stored, QStringLiteral("NR_NF de ARQ_SAI"));
    return found;
}

ProtocolIndex readFolder(const ScanRequest& request, ScanFeedback& feedback) {
    return ProtocolIndex::build(request.folder, [&feedback](int done, int total) { feedback.reading(done, total); });
}

void writeLog(const QString& path, const QStringList& lines) {
    QSaveFile file(path);
    QByteArray content;
    // Each line gets CR LF; toLatin1 turns characters outside Latin-1 into '?'. An empty list
    // writes an empty file.
    for (const QString& line : lines) content += line.toLatin1() + "\r\n";
    // QSaveFile replaces the target only on commit, so a failed write leaves the previous file in
    // place.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
}

}  // namespace

ScanOutcome searchProtocols(sql::Connection& connection, const ScanRequest& request, ScanFeedback& feedback) {
    ScanOutcome outcome;
    if (!fieldsGiven(request)) {
        feedback.message(kMissingFields);
        return outcome;
    }
    const auto dates = datesOf(request);
    if (!dates) {
        feedback.message(kBadDates);
        return outcome;
    }
    IssuedInvoices invoices(connection);
    // true: only invoices whose PROTO is empty are searched.
    const QStringList numbers = invoices.numbers(dates->from, dates->to, true);
    // The folder is read only when some invoice needs it; a completed outcome is still returned
    // when none does.
    if (!numbers.isEmpty()) {
        const ProtocolIndex index = readFolder(request, feedback);
        for (const QString& stored : numbers) {
            feedback.reached(stored);
            const ProtocolIndex::Authorised* found = meet(index, feedback, stored, true);
            if (!found) continue;
            // Passing the stored number makes the UPDATE match the row as listed. A width problem
            // or missing row is shown and the invoice skipped.
            if (const auto problem = invoices.writeProtocol(found->protocol, stored)) {
                feedback.message(*problem);
                continue;
            }
            if (request.showUpdates) feedback.message(QStringLiteral("NOTA FISCAL.: %1 ATUALIZADA").arg(stored));
            // An invoice is recorded only after its protocol was written.
            outcome.updated.append({stored, found->protocol.text()});
        }
    }
    outcome.completed = true;
    outcome.closing = kProcessed;
    return outcome;
}

ScanOutcome checkDuplicates(sql::Connection& connection, const ScanRequest& request, const QString& logPath,
                            ScanFeedback& feedback) {
    ScanOutcome outcome;
    if (!fieldsGiven(request)) {
        feedback.message(kMissingFields);
        return outcome;
    }
    const QString localLog = paths::toLocal(logPath);
    QDir().mkpath(QFileInfo(localLog).absolutePath());
    // The log is emptied before the dates are checked, so invalid dates still leave an empty log.
    writeLog(localLog, {});
    const auto dates = datesOf(request);
    if (!dates) {
        feedback.message(kBadDates);
        return outcome;
    }
    const QStringList numbers = IssuedInvoices(connection).numbers(dates->from, dates->to, false);
    if (!numbers.isEmpty()) {
        const ProtocolIndex index = readFolder(request, feedback);
        for (const QString& stored : numbers) {
            feedback.reached(stored);
            const ProtocolIndex::Authorised* found = meet(index, feedback, stored, false);
            const int count = found ? found->count : 0;
            // Example: a number with two authorised files logs "000123/2", one with none logs
            // "000123/0".
            if (count != 1) outcome.logLines << QStringLiteral("%1/%2").arg(stored).arg(count);
        }
    }
    writeLog(localLog, outcome.logLines);
    outcome.completed = true;
    // The CR puts the log's path on a line of its own in the closing message.
    outcome.closing = kProcessed + u'\r' + QStringLiteral("LOG SALVO: ") + logPath;
    return outcome;
}

}  // namespace kq::dbftools
