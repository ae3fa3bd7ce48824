/*
 * Base dialog for the small DBF editors. The constructor builds the frame and the DADOS CONEXÃO
 * field; subclasses add their fields to column_ and call addBottomRow, which also creates FECHAR.
 * fConectaBanco opens the connection from the typed folder before database() is used.
 */
#include "maintenance/FolderEditor.h"

#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/EnterAsTab.h"
#include "ui/Guarded.h"
#include "ui/ToolContext.h"
#include "ui/WindowFrame.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kq::maintenance {

FolderEditor::FolderEditor(ui::ToolContext& context, QWidget* parent, const QString& title)
    : QDialog(parent), context_(context), connection_(context.settings) {
    column_ = ui::borderlessFrame(*this, title);
    edDadosConex = ui::named(new QLineEdit(kDefaultEditorFolder, this), QStringLiteral("edDadosConex"));
    ui::addLabelled(column_, QStringLiteral("DADOS CONEXÃO"), edDadosConex);
    ui::EnterAsTab::install(this);
    ui::centreOver(*this, parent);
}

void FolderEditor::addBottomRow(std::initializer_list<QWidget*> buttons) {
    // btFechar stays null until this runs, and it goes after the given buttons, so it ends the
    // row.
    btFechar = ui::button(QStringLiteral("btFechar"), QStringLiteral("FECHAR"), this);
    QHBoxLayout* row = ui::addButtonRow(column_, buttons);
    row->addWidget(btFechar);
    // Closing rejects the dialog.
    ui::connectGuarded(btFechar, &QPushButton::clicked, this, context_.dialogs, [this] { reject(); });
}

// The field is read on every call, so a folder edited after opening takes effect on the next
// connect.
bool FolderEditor::fConectaBanco() { return connection_.connect(edDadosConex->text(), context_.dialogs); }

void FolderEditor::refuse(QLineEdit* field, const QString& text) {
    // The message comes first, then the focus returns with the text selected, so the user can type
    // over it.
    context_.dialogs.information(text);
    field->setFocus();
    field->selectAll();
}

}  // namespace kq::maintenance
