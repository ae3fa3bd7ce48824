#pragma once

#include <QString>

namespace kq::app {

// What the bottom panel shows; the window copies it onto its widgets after every step.
struct BottomPanelView {
    QString title;                 // lbAjusDBF
    QString hostLabel;             // lbAjusteHost
    bool hostLabelVisible = true;
    QString pathText;              // edCamDBF: DBF folder, Firebird database or access code
    bool pathVisible = false;
    bool pathMasked = false;       // shown as "#"
    QString hostText;              // edHostFDB
    bool hostVisible = false;
    bool buttonsVisible = false;   // "CONFIRMAR" and "DESISTIR"
};

enum class PanelMode { Idle, CodePrompt, DbfFolderEdit, FirebirdEdit };

// The bottom panel's modes: idle, the support code prompt, the DBF folder edit and the Firebird edit.
// Ending an edit leaves the state label as the edit left it (hidden after the DBF edit, "AJUSTE HOST FDB"
// after the Firebird edit) until a "CONFIRMAR" shows the state again.
class BottomPanel {
public:
    explicit BottomPanel(QString idleTitle = {});

    void setIdleTitle(const QString& title);
    // Shows the connection state in the state label.
    void showState(const QString& stateText);

    void startCodePrompt();
    void startDbfEdit(const QString& folder);
    void startFirebirdEdit(const QString& database, const QString& host);
    // "CONFIRMAR" ends with liberacao false; "DESISTIR" leaves it as it is.
    void endEditing(bool confirmed);

    // What the user typed, taken from the widgets before a step.
    void setTyped(const QString& path, const QString& host);

    PanelMode mode() const { return mode_; }
    bool liberacao() const { return liberacao_; }
    const QString& bdConf() const { return bdConf_; }
    const BottomPanelView& view() const { return view_; }

private:
    void showEditors(const QString& title, bool masked, bool withHost);

    QString idleTitle_;
    PanelMode mode_ = PanelMode::Idle;
    bool liberacao_ = false;
    QString bdConf_;
    BottomPanelView view_;
};

}  // namespace kq::app
