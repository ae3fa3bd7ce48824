#include "dbftools/migration/MigrationWindow.h"

#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/RunScope.h"
#include "ui/ToolContext.h"
#include "ui/UpperLineEdit.h"
#include "ui/WindowFrame.h"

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
    ui::connectGuarded(Button2, &QPushButton::clicked, this, context_.dialogs, [this] { reject(); });
    return Button1;
}

void MigrationWindow::runHeld(const std::function<void()>& run) {
    const ui::RunScope running(*this, {Button1, Button2});
    run();
}

MigrationEvents MigrationWindow::events() const {
    return {.written = {},
            .refused = [this](const QString& message) { context_.dialogs.information(message); },
            .pump = [this] { context_.pump(); }};
}

}  // namespace kq::migration
