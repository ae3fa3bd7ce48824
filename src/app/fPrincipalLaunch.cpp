#include "app/fPrincipal.h"

#include "ui/Dialogs.h"
#include "ui/WindowFrame.h"

#include <QDialog>
#include <optional>

namespace kq::app {

void TfrmPrincipal::launch(const ButtonSpec& entry) {
    if (entry.command) {
        entry.command(this, context_);
        return;
    }
    if (entry.factory) openWindow(entry);
}

// Creates the window owned by this one, shows it modally and frees it when it closes; an error while it is
// created or shown frees it too and goes on to the error box. The window is modal over this one only, so the
// tray icon and its menu stay usable while it is open ("CONSOLE FDB", "FINALIZAR PROGRAMA").
void TfrmPrincipal::openWindow(const ButtonSpec& entry) {
    std::optional<LaunchGuard::Hold> hold;
    if (entry.kind == LaunchKind::Guarded) {
        if (logic_.guard().busy()) return;
        hold.emplace(logic_.guard());
    }
    if (entry.kind == LaunchKind::OrbelFolder && !logic_.pointTemp(kOrbelFolder)) {
        dialogs_.warning(QStringLiteral("ERRO AO CONECTAR"));
        return;
    }
    std::unique_ptr<QDialog> window = entry.factory(this, context_);
    if (!window) return;
    if (entry.kind == LaunchKind::Migration) {
        pnlMigra->hide();
        tbsPg02Show();
    }
    ui::fitSmallestScreen(*window);
    window->setWindowModality(Qt::WindowModal);
    window->exec();
    if (entry.kind == LaunchKind::KeptAfterClose) window.release();  // the main window, its owner, frees it at the end
}

}  // namespace kq::app
