#pragma once

#include "sheets/Grid.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QTableView;

namespace kq::ui {
struct ToolContext;
}

namespace kq::xml {

class SheetGridModel;

// What the two spreadsheet import windows share: the grid "StringGrid1" filling the window, and in the bottom
// panel the reading button "Button1" and the saving button "Button2". The reading button loads the first
// worksheet of the file the user picks; a file that is refused leaves the grid empty, so nothing of it is
// saved. Each window saves the grid's data rows in its own way.
class SheetImportWindow : public QDialog {
    Q_OBJECT
public:
    ~SheetImportWindow() override;

protected:
    SheetImportWindow(kq::ui::ToolContext& context, const QString& caption, const QString& readingCaption,
                      QWidget* parent);
    kq::ui::ToolContext& context() { return context_; }
    const sheets::Grid& grid() const;
    // Holds the window's buttons while `save` runs, the window painted between rows.
    void runSaving(const std::function<void()>& save);

private:
    void buildWidgets(const QString& caption, const QString& readingCaption);
    void Button1Click();  // the reading button
    virtual void Button2Click() = 0;  // "SALVAR DADOS EM BANCO DE DADOS"

    kq::ui::ToolContext& context_;
    SheetGridModel* model_ = nullptr;
    QTableView* StringGrid1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* btClose = nullptr;
};

}  // namespace kq::xml
