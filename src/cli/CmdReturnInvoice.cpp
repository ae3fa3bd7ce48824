// kqcli return-invoice: the return invoice of an entry invoice written on a DBF folder, as the window
// "GERA NF DEVOLUÇÃO" writes it. Prints the new number and the items written.
#include "Command.h"
#include "ConnectionArgs.h"

#include "base/Error.h"
#include "dbf/FolderConnection.h"
#include "dbftools/returninvoice/ReturnInvoice.h"
#include "dbftools/returninvoice/ReturnLookups.h"
#include "dbftools/returninvoice/ReturnTexts.h"

namespace kq::cli {
namespace {

using namespace returninvoice;

const QString kNf = QStringLiteral("--nf");
const QString kPayment = QStringLiteral("--payment");
const QString kCfop = QStringLiteral("--cfop");
const QString kModel = QStringLiteral("--model");

// The entry invoice is looked up by the --nf text. If it is not found, its failure text is thrown
// as an Error.
ReturnRequest request(sql::Connection& connection, const Arguments& args) {
    const EntryLookup entry = lookUpEntryInvoice(connection, args.value(kNf));
    if (!entry.found()) throw Error(entry.failure);
    // The three empty members are left value-initialised. The payment members are set below only
    // when --payment has text.
    ReturnRequest request{entry.number, entry.cgc, args.value(kNf), {}, {}, {}, args.value(kCfop), args.value(kModel)};
    // A blank or whitespace-only --payment skips the lookup, so the payment fields stay empty even
    // though the option is required.
    if (!args.value(kPayment).trimmed().isEmpty()) {
        const PaymentLookup payment = lookUpPayment(connection, args.value(kPayment));
        if (!payment.found) throw Error(kPaymentNotFound);
        request.paymentCode = payment.code;
        request.paymentName = payment.name;
        request.paymentKind = payment.kind;
    }
    return request;
}

int runReturnInvoice(const Arguments& args) {
    ConnectionArgs target;
    target.engine = ConnectionArgs::Engine::Dbf;
    target.target = args.value(QStringLiteral("--dbf"));
    const std::unique_ptr<sql::Connection> connection = openConnection(target);
    // A dynamic_cast to a reference throws std::bad_cast if the connection is not a
    // FolderConnection. The DBF engine chosen just above is what yields one here.
    auto& folder = dynamic_cast<dbf::FolderConnection&>(*connection);
    // The request is looked up on the same folder connection that the invoice is written through.
    const ReturnResult result = generateReturnInvoice(folder, request(folder, args));
    // The items test comes after generateReturnInvoice has run. When it fails, kItemsNotFound is
    // thrown as an Error.
    if (!result.itemsFound) throw Error(kItemsNotFound);
    out() << "nota: " << result.number << "\nduplicata: " << result.dupli << "\nitens: " << result.itemCodes.size() << "\n";
    // Item codes are trimmed and numbered from 1.
    for (int i = 0; i < result.itemCodes.size(); ++i) out() << "item " << i + 1 << ": " << result.itemCodes[i].trimmed() << "\n";
    err() << kGenerated << "\n";
    return 0;
}

Syntax returnInvoiceSyntax() {
    // Builds one required text option from its name and its value label.
    const auto text = [](const QString& name, const char* valueName) {
        return Option{.name = name, .valueName = QString::fromLatin1(valueName), .required = true};
    };
    return {.command = QStringLiteral("return-invoice"),
            .options = {{.name = QStringLiteral("--dbf"), .valueName = QStringLiteral("FOLDER"), .type = ValueType::Folder,
                         .required = true},
                        text(kNf, "NUMBER"), text(kPayment, "CODE"), text(kCfop, "CFOP"), text(kModel, "MODEL")}};
}

const CommandRegistration returnInvoice({.syntax = returnInvoiceSyntax(), .run = &runReturnInvoice});

}  // namespace
}  // namespace kq::cli
