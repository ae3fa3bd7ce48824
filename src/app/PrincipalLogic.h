#pragma once

#include "app/BottomPanel.h"
#include "app/LaunchGuard.h"
#include "app/MainWindowSettings.h"
#include "app/SharedConnections.h"
#include "app/SupportLock.h"

#include <QDateTime>
#include <QString>

namespace kq::app {

// What a "CONFIRMAR" asks the window to do besides redrawing the panel.
struct ConfirmOutcome {
    QString message;         // a message box to show; empty for none
    bool showPage1 = false;  // a wrong access code sends the user back to page 1
};

// The main window without its widgets: start-up, the connections and their state, the bottom panel's
// modes, the support page's lock and the guard of the console and version-generator launchers.
class PrincipalLogic {
public:
    PrincipalLogic(settings::IniFile& settings, ConnectionFactory factory);

    // Steps 1 to 6 of the start: version, connection settings, both connections, state text, page 1.
    void formCreate(const QDateTime& programModified);
    // Whether the login file is present: the window then starts in the tray and "FECHAR" hides it there.
    bool loginFileExists() const;

    // The support page became visible (tbsPg02Show) or was left (tbsPg02Exit).
    void page2Shown();
    void page2Left();

    // What the bottom panel's fields hold now (the user may have typed since the last step).
    void typed(const QString& path, const QString& host) { panel_.setTyped(path, host); }

    // "CONF. ACESSO DBF", "CONF. ACESSO FDB"
    void editDbf();
    void editFirebird();
    // "CONFIRMAR" and "DESISTIR", with what the fields hold.
    ConfirmOutcome confirm(const QString& typedPath, const QString& typedHost);
    void cancel(const QString& typedPath, const QString& typedHost);

    // Tray: "FECHA CONEXAO BD", "REINICIA CONEXÃO BD"
    void closeDbf();
    void reopenDbf();

    // Points the temporary connection at a folder; false when that fails (the caller says so).
    bool pointTemp(const QString& folder);

    const QString& versao() const { return versao_; }
    QString stateText() const;
    // What the start's DBF open had to tell the user (a transaction a program left unfinished was undone).
    const QString& startNotice() const { return startNotice_; }
    SharedConnections& connections() { return connections_; }
    const BottomPanel& panel() const { return panel_; }
    const SupportLock& lock() const { return lock_; }
    LaunchGuard& guard() { return guard_; }
    settings::IniFile& settingsFile() { return settings_; }

private:
    ConfirmOutcome saveAndReconnect();

    settings::IniFile& settings_;
    MainWindowSettings mainSettings_;
    SharedConnections connections_;
    BottomPanel panel_;
    SupportLock lock_;
    LaunchGuard guard_;
    QString versao_;
    QString startNotice_;
};

}  // namespace kq::app
