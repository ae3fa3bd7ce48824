/*
 * Imports the countries sheet shown in the inherited grid through importCountries on adConexao,
 * inside runSaving; progress calls only pump events, and a stopped import shows its stop message
 * as an error.
 */
#include "xml/fXlsPaise.h"

#include "ui/Dialogs.h"
#include "ui/ToolContext.h"
#include "xml/SheetImport.h"

namespace kq::xml {

TfrmXlsPaise::TfrmXlsPaise(kq::ui::ToolContext& context, QWidget* parent)
    : SheetImportWindow(context, QStringLiteral("XLS - PAISES.DBF"), QStringLiteral("LER EXCEL PAISES"), parent) {}

void TfrmXlsPaise::Button2Click() {
    runSaving([this] {
        SheetImportHooks hooks;
        hooks.progress = [this](int, int) { context().pump(); };
        const SheetImportResult result = importCountries(context().adConexao, grid(), hooks);
        if (result.stopped) context().dialogs.error(result.stopMessage);
    });
}

}  // namespace kq::xml
