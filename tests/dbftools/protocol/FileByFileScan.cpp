/*
 * Matches stored invoices against protocol files one invoice at a time, reading every file under
 * the folder's mask for each number in the date range. Numbers are compared as integers in
 * six-digit form. searchFileByFile writes the first authorised matching protocol unless
 * IssuedInvoices reports a width problem. checkFileByFile counts the authorised files for each
 * number and logs every count other than 1.
 */
#include "FileByFileScan.h"

#include "base/Error.h"
#include "base/FileListing.h"
#include "base/PathMap.h"
#include "base/ValueText.h"
#include "dbftools/protocol/IssuedInvoices.h"
#include "dbftools/protocol/ProtocolIndex.h"

namespace kq::test {

using namespace kq::dbftools;

namespace {

qint64 integerOf(const QString& text) {
    const auto value = invoiceNumberValue(text);
    // A non-numeric number throws, and the try in readFolderFor does not catch it.
    if (!value) throw Error(QStringLiteral("'%1' is no number").arg(text));
    return *value;
}

// Reads the folder for one invoice; calls `matched` for each authorised file of its number until it answers
// false.
void readFolderFor(const QString& folder, const QString& stored, ScanFeedback& feedback,
                   const std::function<bool(const NfeProtocol&)>& matched) {
    for (const QString& file : files::fListarArquivos(protocolFileMask(folder)).files) {
        std::optional<NfeProtocol> read;
        try {
            read = readProtocolFile(paths::toLocal(file));
        } catch (const Error&) {
            // An unreadable file is reported and skipped, so one bad file does not end the scan.
            feedback.message(kInvalidFile);
            continue;
        }
        if (!read) continue;
        const QString shown = sixDigits(integerOf(read->number));
        if (shown == sixDigits(integerOf(stored)) && read->statusText() == u"AUTORIZADO" && !matched(*read)) return;
    }
}

}  // namespace

ScanOutcome searchFileByFile(sql::Connection& connection, const ScanRequest& request, ScanFeedback& feedback) {
    ScanOutcome outcome;
    const auto from = text::parseDate(request.from), to = text::parseDate(request.to);
    IssuedInvoices invoices(connection);
    for (const QString& stored : invoices.numbers(*from, *to, true)) {
        feedback.reached(stored);
        // Both branches return false, so only the first authorised match is used, whether it is
        // written or refused.
        readFolderFor(request.folder, stored, feedback, [&](const NfeProtocol& protocol) {
            if (const auto problem = invoices.widthProblem(protocol)) {
                feedback.message(*problem);
                return false;
            }
            if (request.showUpdates) feedback.message(QStringLiteral("NOTA FISCAL.: ") + stored + QStringLiteral(" ATUALIZADA"));
            invoices.writeProtocol(protocol);
            outcome.updated.append({stored, protocol.text()});
            return false;
        });
    }
    outcome.completed = true;
    return outcome;
}

ScanOutcome checkFileByFile(sql::Connection& connection, const ScanRequest& request, ScanFeedback& feedback) {
    ScanOutcome outcome;
    const auto from = text::parseDate(request.from), to = text::parseDate(request.to);
    for (const QString& stored : IssuedInvoices(connection).numbers(*from, *to, false)) {
        feedback.reached(stored);
        int count = 0;
        // The callback always returns true, so every matching file is counted. A count of 0 or 2
        // logs "number/0" or "number/2".
        readFolderFor(request.folder, stored, feedback, [&count](const NfeProtocol&) { return ++count > 0; });
        if (count != 1) outcome.logLines << stored + u'/' + QString::number(count);
    }
    outcome.completed = true;
    return outcome;
}

}  // namespace kq::test
