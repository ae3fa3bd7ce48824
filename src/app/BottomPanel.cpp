/*
 * Holds the bottom panel's mode, the liberacao flag, the bdConf tag and a view that the window
 * copies onto its widgets. Each start method switches the mode and fills the view through
 * showEditors. endEditing returns to idle and hides the editors. The window passes the typed text
 * through setTyped before each step.
 */
#include "app/BottomPanel.h"

namespace kq::app {

BottomPanel::BottomPanel(QString idleTitle) : idleTitle_(std::move(idleTitle)) { view_.title = idleTitle_; }

// While an edit is in progress, the new title waits and is shown by endEditing.
void BottomPanel::setIdleTitle(const QString& title) {
    idleTitle_ = title;
    if (mode_ == PanelMode::Idle) view_.title = title;
}

void BottomPanel::showState(const QString& stateText) {
    view_.hostLabel = stateText;
    view_.hostLabelVisible = true;
}

void BottomPanel::showEditors(const QString& title, bool masked, bool withHost) {
    view_.title = title;
    view_.pathMasked = masked;
    view_.pathVisible = true;
    view_.hostVisible = withHost;
    view_.buttonsVisible = true;
}

// liberacao set to true is what makes a later "CONFIRMAR" check an access code.
void BottomPanel::startCodePrompt() {
    mode_ = PanelMode::CodePrompt;
    liberacao_ = true;
    // The field keeps whatever it held.
    showEditors(QStringLiteral("ACESSO KQ: "), true, false);
}

void BottomPanel::startDbfEdit(const QString& folder) {
    mode_ = PanelMode::DbfFolderEdit;
    liberacao_ = false;  // a code prompt left with "DESISTIR" must not turn this edit's "CONFIRMAR" into a code check
    bdConf_ = QStringLiteral("DBF");
    view_.pathText = folder;
    // Only the DBF edit hides the state label. The Firebird edit rewrites its text and leaves its
    // visibility alone.
    view_.hostLabelVisible = false;
    showEditors(QStringLiteral("CAM. DBF.: "), false, false);
}

void BottomPanel::startFirebirdEdit(const QString& database, const QString& host) {
    mode_ = PanelMode::FirebirdEdit;
    liberacao_ = false;
    bdConf_ = QStringLiteral("FDB");
    view_.pathText = database;
    view_.hostText = host;
    view_.hostLabel = QStringLiteral("AJUSTE HOST FDB");
    showEditors(QStringLiteral("CAM. FDB.: "), false, true);
}

void BottomPanel::endEditing(bool confirmed) {
    mode_ = PanelMode::Idle;
    view_.title = idleTitle_;
    view_.pathVisible = false;
    view_.hostVisible = false;
    view_.buttonsVisible = false;
    // After "DESISTIR" on a code prompt, liberacao stays true until the next DBF or Firebird edit,
    // or a confirm. bdConf is never cleared here.
    if (confirmed) liberacao_ = false;
}

void BottomPanel::setTyped(const QString& path, const QString& host) {
    view_.pathText = path;
    view_.hostText = host;
}

}  // namespace kq::app
