#include "app/MainTexts.h"
#include "app/fPrincipal.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "settings/ProcessProtection.h"
#include "settings/ProgramPaths.h"
#include "ui/Application.h"
#include "ui/QtDialogs.h"
#include "ui/Translations.h"

int main(int argc, char** argv) {
    kq::settings::protectProcessMemory();
    kq::ui::Application application(argc, argv);
    kq::ui::installPortugueseTranslations(application);
    // The main window may sit in the tray while a tool window is the only one open: only closing the main
    // window ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    kq::ui::QtDialogs dialogs;
    application.setErrorDialogs(&dialogs);

    kq::settings::IniFile settings(kq::settings::programSettingsPath());
    kq::settings::app::applyDriveMap(settings);

    kq::app::TfrmPrincipal frmPrincipal(settings, dialogs, kq::app::ConnectionFactory::engines(settings));
    dialogs.setFallbackParent(&frmPrincipal);
    const QString title = kq::app::toolboxTitle(frmPrincipal.logic().versao());
    QApplication::setApplicationDisplayName(title);
    QObject::connect(&frmPrincipal, &kq::app::TfrmPrincipal::closed, &application, &QCoreApplication::quit);
    frmPrincipal.showAtStart();
    return application.exec();
}
