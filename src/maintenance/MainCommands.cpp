/*
 * Four main-window commands, each joining a dialog flow to one maintenance routine. The CEST
 * update runs on the Firebird connection; the duplicate check, the table copy and the note marking
 * run on the DBF connection. The two long runs get a progress window. Any exception from a routine
 * skips the closing message.
 */
#include "maintenance/MainCommands.h"

#include "maintenance/CestUpdate.h"
#include "maintenance/CommandProgress.h"
#include "maintenance/DuplicateProducts.h"
#include "maintenance/ImportedNotes.h"
#include "maintenance/TableCopy.h"
#include "ui/Dialogs.h"
#include "ui/ToolContext.h"

namespace kq::maintenance {

void pAtualizaCEST(QWidget*, ui::ToolContext& context) {
    ui::Dialogs& dialogs = context.dialogs;
    // Both callbacks capture `dialogs` by reference, so they are valid only while updateCestByNcm
    // runs.
    const CestQuestions questions{
        .tell = [&](const QString& text) { dialogs.information(text); },
        .ask = [&](const QString& prompt, const QString& current) { return dialogs.input(kCestTitle, prompt, current); }};
    updateCestByNcm(context.conexFDB, questions);
    dialogs.information(kCestDone);
}

void pExcluiProdDuplicados(QWidget* owner, ui::ToolContext& context) {
    {
        // The inner block destroys the progress object before the closing message box is shown.
        CommandProgress progress(owner, context, QStringLiteral("VERIF. PRODUTOS DUP."));
        removeDuplicateProducts(context.adConexao, progress.hook());
    }
    context.dialogs.information(kDuplicatesDone);
}

void spCopiaDBFClick(QWidget* owner, ui::ToolContext& context) {
    const auto table = context.dialogs.input(kCopyAskTitle, QString());
    // An empty optional means the input was cancelled; the command ends with no message.
    if (!table) return;
    {
        CommandProgress progress(owner, context, QStringLiteral("COPIA TABELA DBF"));
        copyIntoUpdateTable(context.adConexao, *table, progress.hook());
    }
    context.dialogs.information(kCopyDone);
}

void spAtNotasImportacaoXMLClick(QWidget*, ui::ToolContext& context) {
    if (!context.dialogs.question(kNotesQuestion, kNotesQuestionTitle)) return;
    markEntryNotesImported(context.adConexao);
    context.dialogs.information(kNotesDone);
}

}  // namespace kq::maintenance
