/*
 * Loads Qt's Brazilian Portuguese base translation and installs it on the application.
 */
#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kq::ui {

bool installPortugueseTranslations(QCoreApplication& application) {
    // Parented to the application so an installed translator lives as long as the application; one
    // that fails to load is deleted at once.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace kq::ui
