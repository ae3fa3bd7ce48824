/*
 * Small builders shared by the DFe windows: uppercase edits added as form rows, event buttons, and
 * a file picker that opens in the component's save folder.
 */
#include "fiscal/DfeFormParts.h"

#include "base/PathMap.h"
#include "dfe/DfeComponent.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/UpperLineEdit.h"

#include <QFormLayout>
#include <QPushButton>

namespace kq::fiscal {

QLineEdit* addEdit(QFormLayout* form, const QString& objectName, const QString& caption) {
    // The edit is parented to the form's widget and named, so settings code can find it by object
    // name.
    auto* edit = ui::named(new ui::UpperLineEdit(form->parentWidget()), objectName);
    form->addRow(caption, edit);
    return edit;
}

QPushButton* pendingEventButton(const QString& objectName, const QString& caption, QWidget* parent) {
    QPushButton* result = ui::dialogButton(objectName, caption, parent);
    result->setEnabled(false);
    result->setToolTip(QStringLiteral("O envio de eventos ainda não está disponível nesta versão."));
    return result;
}

std::optional<QString> pickDocumentFile(ui::Dialogs& dialogs, const dfe::DfeComponent& component, const QString& title,
                                        const QString& filter) {
    // The save folder is trimmed and converted to local form before use; an empty PathSalvar is
    // passed on as an empty start folder.
    return dialogs.openFile(title, paths::toLocal(component.Configuracoes().Arquivos.PathSalvar.trimmed()), filter);
}

}  // namespace kq::fiscal
