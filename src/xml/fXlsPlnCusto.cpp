/*
 * Imports the cost sheet shown in the inherited grid through importCosts on adConexao, dated with
 * the current day, inside runSaving; progress calls only pump events, and the run ends with the
 * stop message as an error or with kCostsFinished.
 */
#include "xml/fXlsPlnCusto.h"

#include "ui/Dialogs.h"
#include "ui/ToolContext.h"
#include "xml/SheetImport.h"

namespace kq::xml {

TfrmXlsPlnCusto::TfrmXlsPlnCusto(kq::ui::ToolContext& context, QWidget* parent)
    : SheetImportWindow(context, QStringLiteral("XLS P/ PNLCUSTO.DBF"), QStringLiteral("LER EXCEL CUSTO NF"), parent) {}

void TfrmXlsPlnCusto::Button2Click() {
    runSaving([this] {
        SheetImportHooks hooks;
        hooks.row = [this](const SheetRowReport& row) {
            // Only rows left unwritten whose text starts with "Erro: " are shown to the user, each
            // in its own warning; other unwritten rows pass silently.
            if (!row.written && row.text.startsWith(QStringLiteral("Erro: "))) context().dialogs.warning(row.text);
        };
        hooks.progress = [this](int, int) { context().pump(); };
        const SheetImportResult result = importCosts(context().adConexao, grid(), QDate::currentDate(), hooks);
        if (result.stopped) context().dialogs.error(result.stopMessage);
        else context().dialogs.information(kCostsFinished);
    });
}

}  // namespace kq::xml
