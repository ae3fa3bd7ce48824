/*
 * Builds the dialog the spreadsheet imports share: a read-only table over a SheetGridModel, the
 * reading and saving buttons and a close button. Each button's click is wired through
 * connectGuarded with the context's dialogs. The reading button fills the model from the picked
 * file. Subclasses implement the saving click, read the rows through grid() and wrap their work in
 * runSaving.
 */
#include "xml/SheetImportWindow.h"

#include "sheets/SheetFile.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/RunScope.h"
#include "ui/ToolContext.h"
#include "ui/WindowFrame.h"
#include "xml/SheetGridModel.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kq::xml {

SheetImportWindow::SheetImportWindow(kq::ui::ToolContext& context, const QString& caption,
                                     const QString& readingCaption, QWidget* parent)
    : QDialog(parent), context_(context) {
    buildWidgets(caption, readingCaption);
    auto& d = context_.dialogs;
    ui::connectGuarded(Button1, &QPushButton::clicked, this, d, [this] { Button1Click(); });
    ui::connectGuarded(Button2, &QPushButton::clicked, this, d, [this] { Button2Click(); });
    ui::connectGuarded(btClose, &QPushButton::clicked, this, d, [this] { reject(); });
    // Runs after buildWidgets has resized the window to 900 by 560, so the centring uses the final
    // size.
    ui::centreOnScreen(*this);
}

SheetImportWindow::~SheetImportWindow() = default;

void SheetImportWindow::buildWidgets(const QString& caption, const QString& readingCaption) {
    QVBoxLayout* column = ui::borderlessFrame(*this, caption);
    // Parented to the dialog, so Qt deletes the model with the window; the table view only uses
    // it.
    model_ = new SheetGridModel(this);
    StringGrid1 = ui::named(new QTableView(this), QStringLiteral("StringGrid1"));
    StringGrid1->setModel(model_);
    // No editing and no headers: the model's first row and column stand in as headings.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    // Rows are six pixels taller than the font's line height.
    StringGrid1->verticalHeader()->setDefaultSectionSize(StringGrid1->fontMetrics().height() + 6);
    column->addWidget(StringGrid1, 1);
    Button1 = ui::button(QStringLiteral("Button1"), readingCaption, this);
    Button2 = ui::button(QStringLiteral("Button2"), QStringLiteral("SALVAR DADOS EM BANCO DE DADOS"), this);
    btClose = ui::button(QStringLiteral("btClose"), QStringLiteral("FECHAR"), this);
    ui::addButtonRow(column, {Button1, Button2}, {btClose});
    resize(900, 560);
}

const sheets::Grid& SheetImportWindow::grid() const { return model_->grid(); }

void SheetImportWindow::Button1Click() {
    const auto file = context_.dialogs.openFile(QStringLiteral("Abrir planilha"));
    if (!file) return;
    // Clearing first means that when readSheet throws, the grid is left empty instead of still
    // showing the previous sheet, so nothing of a refused file can be saved.
    model_->setGrid({});
    model_->setGrid(sheets::readSheet(*file));
}

void SheetImportWindow::runSaving(const std::function<void()>& save) {
    // The scope lasts until save returns or throws, covering all three buttons.
    const ui::RunScope running(*this, {Button1, Button2, btClose});
    save();
}

}  // namespace kq::xml
