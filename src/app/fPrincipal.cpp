/*
 * Builds the main window's widgets and wires them to PrincipalLogic: each handler passes the
 * fields' text to the logic, then redraws the bottom panel with showPanel and the support page's
 * enabling with showLock. Page changes become enter and leave events for the support page. With
 * the login file present a close hides the window to the tray; only an accepted close emits
 * closed.
 */
#include "app/fPrincipal.h"

#include "app/MainTexts.h"
#include "settings/ProgramPaths.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/UpperLineEdit.h"
#include "ui/WindowFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>

namespace kq::app {

// context_ borrows the connections of logic_, which is declared and so built before it; FormCreate
// runs last so the widgets it fills already exist.
TfrmPrincipal::TfrmPrincipal(settings::IniFile& settings, ui::Dialogs& dialogs, ConnectionFactory connections,
                             std::vector<ButtonSpec> buttons)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      settings_(settings),
      dialogs_(dialogs),
      logic_(settings, std::move(connections)),
      context_{logic_.connections().adConexao(), logic_.connections().adConexTemp(), logic_.connections().conexFDB(),
               settings, dialogs},
      specs_(std::move(buttons)) {
    setWindowTitle(QStringLiteral("KQ Ferramentas"));
    setFixedSize(809, 539);
    buildWidgets();
    wireButtons();
    FormCreate();
}

TfrmPrincipal::~TfrmPrincipal() = default;

void TfrmPrincipal::FormCreate() {
    logic_.formCreate(QFileInfo(settings::programFilePath()).lastModified());
    TrayIcon->setToolTip(toolboxTitle(logic_.versao()));
    showPanel();
    pgPrincipal->setCurrentIndex(0);
    showLock();
    // Deferred to the event loop so the message box is not raised inside the constructor.
    if (const QString notice = logic_.startNotice(); !notice.isEmpty())
        QTimer::singleShot(0, this, [this, notice] { dialogs_.warning(notice); });
}

void TfrmPrincipal::showAtStart() {
    ui::centreOnScreen(*this);
    if (logic_.loginFileExists())
        spTaskBarClick();
    else
        show();
}

// The window manager's close box does what "FECHAR" does; only "FECHAR" without the login file and
// "FINALIZAR PROGRAMA" end the program.
void TfrmPrincipal::closeEvent(QCloseEvent* event) {
    // With the login file, "FECHAR" goes to the tray without calling close, so only "FINALIZAR
    // PROGRAMA" gets past this check.
    if (!endRequested_ && logic_.loginFileExists()) {
        event->ignore();
        spTaskBarClick();
        return;
    }
    QWidget::closeEvent(event);
    // Reset after each pass, so the next close-box click is judged afresh.
    endRequested_ = false;
    if (event->isAccepted()) Q_EMIT closed();
}

void TfrmPrincipal::showPanel() {
    const BottomPanelView& view = logic_.panel().view();
    lbAjusDBF->setText(view.title);
    lbAjusteHost->setText(view.hostLabel);
    lbAjusteHost->setVisible(view.hostLabelVisible);
    edCamDBF->setEchoMode(view.pathMasked ? QLineEdit::Password : QLineEdit::Normal);
    // Set only when it differs, so a redraw does not move the cursor of a field being typed in.
    if (edCamDBF->text() != view.pathText) edCamDBF->setText(view.pathText);
    edCamDBF->setVisible(view.pathVisible);
    if (edHostFDB->text() != view.hostText) edHostFDB->setText(view.hostText);
    edHostFDB->setVisible(view.hostVisible);
    spConfCamDBF->setVisible(view.buttonsVisible);
    spDesisCamDBF->setVisible(view.buttonsVisible);
}

void TfrmPrincipal::showLock() {
    const SupportLock& lock = logic_.lock();
    pnlPg02->setEnabled(lock.panelEnabled());
    // Only login-file-only buttons are touched; one without an action stays disabled even when the
    // lock allows it.
    for (const auto& entry : specs_) {
        if (!entry.loginFileOnly) continue;
        if (QPushButton* b = buttons_.value(entry.objectName))
            b->setEnabled(entry.hasAction() && lock.loginFileButtonsEnabled());
    }
}

void TfrmPrincipal::pgPrincipalChange(int index) {
    const int previous = currentPage_;
    currentPage_ = index;
    // Index 1 is the support page; leaving it relocks, entering it tries the login file or asks
    // for the code.
    if (previous == 1 && index != 1) tbsPg02Exit();
    if (index == 1) tbsPg02Show();
}

void TfrmPrincipal::tbsPg02Show() {
    // The fields' current text is handed over first so switching to the code prompt keeps what was
    // typed.
    logic_.typed(edCamDBF->text(), edHostFDB->text());
    logic_.page2Shown();
    showLock();
    showPanel();
    if (logic_.panel().mode() == PanelMode::CodePrompt) edCamDBF->setFocus();
}

void TfrmPrincipal::tbsPg02Exit() {
    logic_.page2Left();
    showLock();
}

void TfrmPrincipal::spConfCamDBFClick() {
    const ConfirmOutcome outcome = logic_.confirm(edCamDBF->text(), edHostFDB->text());
    if (!outcome.message.isEmpty()) dialogs_.warning(outcome.message);
    if (outcome.showPage1) pgPrincipal->setCurrentIndex(0);
    showLock();
    showPanel();
}

void TfrmPrincipal::edCamDBFReturn() {
    // Enter confirms only at the code prompt; while paths are edited it does nothing.
    if (logic_.panel().mode() == PanelMode::CodePrompt) spConfCamDBFClick();
}

void TfrmPrincipal::spDesisCamDBFClick() {
    logic_.cancel(edCamDBF->text(), edHostFDB->text());
    showPanel();
}

void TfrmPrincipal::spConfAcessoDBFClick() {
    logic_.editDbf();
    showPanel();
    edCamDBF->setFocus();
}

void TfrmPrincipal::spConfFDBClick() {
    logic_.editFirebird();
    showPanel();
    edCamDBF->setFocus();
}

void TfrmPrincipal::spMigraClick() {
    pnlMigra->setFixedWidth(265);
    pnlMigra->show();
    pnlMigra->raise();
    pnlMigra->setFocus();
}

void TfrmPrincipal::spCancMigraClick() {
    pnlMigra->hide();
    // Runs the support page's entry step again so the lock and panel are redrawn.
    tbsPg02Show();
}

void TfrmPrincipal::spTaskBarClick() {
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        hide();
        // Both hidden and minimised; TrayIconDblClick undoes both with showNormal.
        setWindowState(windowState() | Qt::WindowMinimized);
        TrayIcon->show();
        TrayIcon->showMessage(toolboxTitle(logic_.versao()), windowTitle());
        hiddenInTray_ = true;
    } else {
        // Nothing could bring a hidden window back: keep it on the task bar.
        showMinimized();
    }
}

void TfrmPrincipal::TrayIconDblClick() {
    TrayIcon->hide();
    hiddenInTray_ = false;
    showNormal();
    raise();
    activateWindow();
}

void TfrmPrincipal::spFecharClick() {
    if (logic_.loginFileExists()) {
        spTaskBarClick();
        return;
    }
    // Without the login file closeEvent lets any close through; the flag marks this one as
    // requested.
    endRequested_ = true;
    close();
}

void TfrmPrincipal::finalizarPrograma() {
    // The tray icon is hidden first so it does not stay in the notification area after the close.
    TrayIcon->hide();
    endRequested_ = true;
    close();
}

}  // namespace kq::app
