#pragma once

#include "maintenance/TypedFolderConnection.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kq::ui {
struct ToolContext;
}

namespace kq::maintenance {

// What the two small editors of the suite's DBF data share: a borderless window centred on the main window,
// its own connection to the folder typed in "DADOS CONEXÃO" (filled with the suite's stock folder), Enter
// moving to the next field, and a bottom row of buttons ending with "FECHAR".
class FolderEditor : public QDialog {
    Q_OBJECT
protected:
    FolderEditor(ui::ToolContext& context, QWidget* parent, const QString& title);

    // The column the editor adds its fields to, below "DADOS CONEXÃO".
    QVBoxLayout* fields() const { return column_; }
    // Adds the bottom row: `buttons`, then "FECHAR", which closes the window.
    void addBottomRow(std::initializer_list<QWidget*> buttons);

    // Rebuilds and opens the connection from "DADOS CONEXÃO"; false (the failure told) when it does not open.
    bool fConectaBanco();
    sql::Connection& database() { return connection_.connection(); }
    // Shows `text`, puts the focus back in `field` and selects its text.
    void refuse(QLineEdit* field, const QString& text);

    ui::ToolContext& context_;
    QLineEdit* edDadosConex = nullptr;
    QPushButton* btFechar = nullptr;

private:
    QVBoxLayout* column_ = nullptr;
    TypedFolderConnection connection_;
};

}  // namespace kq::maintenance
