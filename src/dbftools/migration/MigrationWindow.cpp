/*
 * Base dialog of the migration tools. The constructor builds a borderless frame whose column
 * layout receives every field and button added later, then centres the dialog over its parent. A
 * subclass calls addField and addButtons, or addDatabaseFields. With addDatabaseFields, the run
 * button goes to Button1Click, which opens the DBF folder, then Firebird, then calls the stored
 * run inside runHeld. Connection failures, the message of a RunStopped that ends the run, and
 * refused records are all reported as information messages through context_.dialogs.
 */
#include "dbftools/migration/MigrationWindow.h"

#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/RunScope.h"
#include "ui/ToolContext.h"
#include "ui/UpperLineEdit.h"
#include "ui/WindowFrame.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kq::migration {

MigrationWindow::MigrationWindow(ui::ToolContext& context, QWidget* parent, const QString& title)
    : QDialog(parent), context_(context), column_(ui::borderlessFrame(*this, title)) {
    ui::centreOver(*this, parent);
}

QLineEdit* MigrationWindow::addField(const QString& objectName, const QString& caption, const QString& initial) {
    auto* field = ui::named(new ui::UpperLineEdit(this), objectName);
    field->setText(initial);
    ui::addLabelled(column_, caption, field);
    return field;
}

QPushButton* MigrationWindow::addButtons(const QString& caption) {
    Button1 = ui::button(QStringLiteral("Button1"), caption, this);
    Button2 = ui::button(QStringLiteral("Button2"), QStringLiteral("FECHAR"), this);
    ui::addButtonRow(column_, {Button1}, {Button2});
    // Closing goes through reject(), so the dialog ends as cancelled.
    ui::connectGuarded(Button2, &QPushButton::clicked, this, context_.dialogs, [this] { reject(); });
    return Button1;
}

void MigrationWindow::runHeld(const std::function<void()>& run) {
    // RunScope is a scoped object holding both buttons. It is released when `run` returns or
    // throws.
    const ui::RunScope running(*this, {Button1, Button2});
    run();
}

void MigrationWindow::addDatabaseFields(const QString& dbfFolder, const QString& fdbFile, DatabaseRun run) {
    // The run is stored before the button is connected, so a click always finds databaseRun_ set.
    databaseRun_ = std::move(run);
    edCamDBF = addField(QStringLiteral("edCamDBF"), QStringLiteral("CAMINHO DBF"), dbfFolder);
    edCamFDB = addField(QStringLiteral("edCamFDB"), QStringLiteral("CAMINHO FDB"), fdbFile);
    edServFDB = addField(QStringLiteral("edServFDB"), QStringLiteral("SERVIDOR FDB"), QStringLiteral("LOCALHOST"));
    ui::connectGuarded(addButtons(QStringLiteral("IMPORTAR DADOS")), &QPushButton::clicked, this, context_.dialogs,
                       [this] { Button1Click(); });
}

void MigrationWindow::Button1Click() {
    runHeld([this] {
        // openFolder has already shown its own failure message, so a null result simply ends the
        // click.
        const std::unique_ptr<sql::Connection> dbf = openFolder(kDbfConnectionError);
        if (!dbf) return;
        std::unique_ptr<sql::Connection> fdb;
        try {
            // Firebird is opened only after the folder succeeded. Only the failure's user message
            // is shown, not its cause.
            fdb = openFirebirdDatabase(edServFDB->text(), edCamFDB->text(), context_.settings);
        } catch (const ConnectionFailure& failure) {
            context_.dialogs.information(failure.message());
            return;
        }
        try {
            // Only RunStopped is caught here; any other exception leaves the lambda. kImportDone
            // is shown only after the run returns normally.
            databaseRun_(*dbf, *fdb, events());
        } catch (const RunStopped& stopped) {
            context_.dialogs.information(stopped.message());
            return;
        }
        context_.dialogs.information(kImportDone);
    });
}

std::unique_ptr<sql::Connection> MigrationWindow::openFolder(const QString& failureMessage) {
    try {
        auto folder = openDbfFolder(edCamDBF->text(), context_.settings, failureMessage);
        // The open notice is checked only after a successful open and shown before the folder is
        // handed back.
        if (const QString notice = folder->openNotice(); !notice.isEmpty()) context_.dialogs.information(notice);
        return folder;
    } catch (const ConnectionFailure& failure) {
        context_.dialogs.information(failure.message());
        return nullptr;
    }
}

MigrationEvents MigrationWindow::events() const {
    // `written` is left empty, so no per-record line appears. Each refusal opens a message at
    // once, and `pump` calls context_.pump between records.
    return {.written = {},
            .refused = [this](const QString& message) { context_.dialogs.information(message); },
            .pump = [this] { context_.pump(); }};
}

}  // namespace kq::migration
