#pragma once

#include "app/Launchers.h"
#include "app/PrincipalLogic.h"
#include "ui/ToolContext.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;

namespace kq::ui {
class Dialogs;
class UpperLineEdit;
}  // namespace kq::ui

namespace kq::app {

// The main window: two pages of tool buttons, the bottom panel with the connection settings and the support
// code, and the tray icon. It owns the shared connections for the whole run. The window only moves values
// between its widgets and PrincipalLogic.
class TfrmPrincipal : public QWidget {
    Q_OBJECT
public:
    TfrmPrincipal(settings::IniFile& settings, ui::Dialogs& dialogs, ConnectionFactory connections,
                  std::vector<ButtonSpec> buttons = toolButtons());
    ~TfrmPrincipal() override;

    // Shows the window, or puts it in the tray when the login file is present (the last start-up step).
    void showAtStart();

    PrincipalLogic& logic() { return logic_; }
    ui::ToolContext& context() { return context_; }
    bool hiddenInTray() const { return hiddenInTray_; }

Q_SIGNALS:
    // The window was closed: the program ends (tool windows closing while this one is in the tray do not end it).
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void buildWidgets();
    void buildPage(QWidget* page, ButtonPage which);
    void buildMigrationPanel();
    void buildBottomPanel();
    void buildTray();
    QPushButton* makeButton(QWidget* parent, const ButtonSpec* entry, int pointSize);
    void wireButtons();

    // Handlers. Hide to tray (spTaskBarClick) and bring back (TrayIconDblClick): where the desktop has no
    // notification area the window is minimised to the task bar instead, so it stays reachable.
    void spTaskBarClick();
    void TrayIconDblClick();
    void spFecharClick();
    // "FINALIZAR PROGRAMA": closes the window and ends the application.
    void finalizarPrograma();
    void pgPrincipalChange(int index);
    void tbsPg02Show();
    void tbsPg02Exit();
    void spConfCamDBFClick();
    // Enter in the bottom panel's field: confirms the access code.
    void edCamDBFReturn();
    void spDesisCamDBFClick();
    void spConfAcessoDBFClick();
    void spConfFDBClick();
    void spMigraClick();
    void spCancMigraClick();
    void launch(const ButtonSpec& entry);
    void openWindow(const ButtonSpec& entry);

    void showPanel();   // copies the bottom panel's state onto its widgets
    void showLock();    // enables the support page as the lock says

    settings::IniFile& settings_;
    ui::Dialogs& dialogs_;
    PrincipalLogic logic_;
    ui::ToolContext context_;
    std::vector<ButtonSpec> specs_;
    QHash<QString, QPushButton*> buttons_;
    QHash<QString, QAction*> trayActions_;
    int currentPage_ = 0;
    bool hiddenInTray_ = false;
    bool endRequested_ = false;  // "FECHAR" without the login file or "FINALIZAR PROGRAMA" is closing the window

    QTabWidget* pgPrincipal = nullptr;
    QWidget* tbsPg01 = nullptr;
    QWidget* tbsPg02 = nullptr;
    QWidget* pnlPg02 = nullptr;
    QWidget* pnlMigra = nullptr;
    QWidget* pnlAjusBanco = nullptr;
    QLabel* lbAjusDBF = nullptr;
    QLabel* lbAjusteHost = nullptr;
    ui::UpperLineEdit* edCamDBF = nullptr;
    ui::UpperLineEdit* edHostFDB = nullptr;
    QPushButton* spConfCamDBF = nullptr;
    QPushButton* spDesisCamDBF = nullptr;
    QPushButton* spFechar = nullptr;
    QSystemTrayIcon* TrayIcon = nullptr;
    QMenu* pMenuTray = nullptr;
};

}  // namespace kq::app
