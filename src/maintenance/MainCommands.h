#pragma once

class QWidget;

namespace kq::ui {
struct ToolContext;
}

// The maintenance commands that run in the main window itself, on its DBF connection, and report with a
// message box.
namespace kq::maintenance {

// "AT. CEST PELO NCM (FDB)", on the main window's Firebird connection; asks for the CEST codes it lacks.
void pAtualizaCEST(QWidget* owner, ui::ToolContext& context);
// "VERIF. PRODUTOS DUP."
void pExcluiProdDuplicados(QWidget* owner, ui::ToolContext& context);
// "COPIA TABELA DBF": asks the table's name; cancelling ends the command.
void spCopiaDBFClick(QWidget* owner, ui::ToolContext& context);
// "AJ. NOTAS IMP. XML": asks first; "no" ends the command.
void spAtNotasImportacaoXMLClick(QWidget* owner, ui::ToolContext& context);

}  // namespace kq::maintenance
