/*
 * Drives the main window's state without widgets. The start opens both connections from the stored
 * paths; the bottom panel's confirm either checks the support code or saves and reconnects; the
 * lock follows the support page. Members are built in declaration order, so mainSettings_ exists
 * before lock_ reads the access code and key from it.
 */
#include "app/PrincipalLogic.h"

#include "app/MainTexts.h"
#include "settings/ProgramPaths.h"

namespace kq::app {

PrincipalLogic::PrincipalLogic(settings::IniFile& settings, ConnectionFactory factory)
    : settings_(settings),
      mainSettings_(settings),
      connections_(std::move(factory)),
      lock_(mainSettings_.accessCode(), mainSettings_.loginFileKey()) {}

void PrincipalLogic::formCreate(const QDateTime& programModified) {
    versao_ = versionTag(programModified);
    panel_.setIdleTitle(toolboxTitle(versao_));
    const ConnectionPaths paths = mainSettings_.readAtStart();
    connections_.openDbf(paths.dbfFolder);
    // The notice is taken right after the DBF open, because openFdb clears it at the start of its
    // attempt.
    startNotice_ = connections_.openNotice();
    connections_.openFdb(paths.fdbHost, paths.fdbDatabase);
    panel_.showState(stateText());
}

bool PrincipalLogic::loginFileExists() const { return settings::loginFileExists(); }

QString PrincipalLogic::stateText() const {
    return connectionStateText(connections_.statusDBF(), connections_.statusFDB());
}

void PrincipalLogic::page2Shown() {
    // When the login file unlocks the page no code is asked and the panel keeps its mode.
    if (lock_.tryLoginFile()) return;
    panel_.startCodePrompt();
}

void PrincipalLogic::page2Left() { lock_.lock(); }

void PrincipalLogic::editDbf() { panel_.startDbfEdit(mainSettings_.dbfFolderForEdit()); }

void PrincipalLogic::editFirebird() {
    panel_.startFirebirdEdit(mainSettings_.fdbDatabaseForEdit(), mainSettings_.fdbHostForEdit());
}

ConfirmOutcome PrincipalLogic::confirm(const QString& typedPath, const QString& typedHost) {
    panel_.setTyped(typedPath, typedHost);
    ConfirmOutcome outcome;
    // While liberacao() holds, the path field holds the access code; a failed check sets the
    // message and sends the window to page 1, a passing one only changes the lock.
    if (panel_.liberacao()) {
        if (!lock_.fValidaZent(typedPath)) {
            outcome.message = QStringLiteral("ACESSO AUTORIZADO AO SUPORTE ZENT");
            outcome.showPage1 = true;
        }
    } else {
        outcome = saveAndReconnect();
    }
    // Called after either branch, so the panel leaves editing even when saving or reconnecting
    // failed.
    panel_.endEditing(true);
    return outcome;
}

ConfirmOutcome PrincipalLogic::saveAndReconnect() {
    const BottomPanelView& typed = panel_.view();
    // Any bdConf() other than "DBF" is handled as the Firebird edit.
    const bool dbf = panel_.bdConf() == QStringLiteral("DBF");
    // What was typed is kept even when the connection then fails: the next start tries it again.
    if (dbf)
        mainSettings_.saveDbfFolder(typed.pathText);
    else
        mainSettings_.saveFirebird(typed.pathText, typed.hostText);

    ConfirmOutcome outcome;
    if (dbf) {
        // A folder that fails gives the error text; one that opens passes on its open notice,
        // which is empty when there is nothing to tell and then shows no box.
        if (!connections_.openDbf(typed.pathText)) outcome.message = QStringLiteral("DBF - ERRO DE CONECAO");
        else outcome.message = connections_.openNotice();
    } else {
        if (!connections_.openFdb(typed.hostText, typed.pathText))
            outcome.message = QStringLiteral("FDB - ERRO DE CONECAO");
    }
    panel_.showState(stateText());
    return outcome;
}

void PrincipalLogic::cancel(const QString& typedPath, const QString& typedHost) {
    panel_.setTyped(typedPath, typedHost);
    panel_.endEditing(false);
}

void PrincipalLogic::closeDbf() { connections_.closeDbf(); }

void PrincipalLogic::reopenDbf() { connections_.reopenDbf(); }

// pointTemp reports failure by throwing; a std::exception becomes false here, so the caller only
// has to show a message.
bool PrincipalLogic::pointTemp(const QString& folder) {
    try {
        connections_.pointTemp(folder);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace kq::app
