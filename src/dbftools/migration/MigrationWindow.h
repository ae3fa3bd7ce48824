#pragma once

#include "dbftools/migration/MigrationRun.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kq::ui {
struct ToolContext;
}

namespace kq::migration {

// What the migration windows share: a borderless window with its title panel, upper-case path fields, the
// run button ("Button1") and "FECHAR" ("Button2"), and a run that holds the window while it goes.
class MigrationWindow : public QDialog {
    Q_OBJECT
protected:
    MigrationWindow(ui::ToolContext& context, QWidget* parent, const QString& title);

    // An upper-case field under `caption`, holding `initial`.
    QLineEdit* addField(const QString& objectName, const QString& caption, const QString& initial = {});
    // Adds the run button with `caption` and "FECHAR", which closes the window; answers the run button.
    QPushButton* addButtons(const QString& caption);
    // Runs `run` with the buttons held and the window kept painted between records.
    void runHeld(const std::function<void()>& run);
    // The DBF folder of edCamDBF, or nothing when it cannot be opened (`failureMessage` shown). Work a program
    // left unfinished in the folder, which opening it undid, is told first.
    std::unique_ptr<sql::Connection> openFolder(const QString& failureMessage);
    // Refused records are shown one message each, as they come.
    MigrationEvents events() const;

    // A migration between a DBF folder and a Firebird database.
    using DatabaseRun = std::function<void(sql::Connection& dbf, sql::Connection& fdb, const MigrationEvents&)>;
    // The fields edCamDBF, edCamFDB and edServFDB ("LOCALHOST"), then the buttons with "IMPORTAR DADOS", which
    // opens both connections and runs `run`.
    void addDatabaseFields(const QString& dbfFolder, const QString& fdbFile, DatabaseRun run);

    ui::ToolContext& context_;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QLineEdit* edCamDBF = nullptr;
    QLineEdit* edCamFDB = nullptr;
    QLineEdit* edServFDB = nullptr;

private:
    // "IMPORTAR DADOS": both connections opened (a failure shows its message and ends the run), the run, then
    // "IMPORTAÇÃO FINALIZADA".
    void Button1Click();

    QVBoxLayout* column_ = nullptr;
    DatabaseRun databaseRun_;
};

}  // namespace kq::migration
