#pragma once

class QCoreApplication;

namespace kq::ui {

// Installs Qt's own Brazilian Portuguese texts (the buttons and labels of Qt's dialogs) on `application`,
// from the translations folder of the Qt installation. Answers false when they are not installed; the
// program then shows Qt's English labels and goes on.
bool installPortugueseTranslations(QCoreApplication& application);

}  // namespace kq::ui
