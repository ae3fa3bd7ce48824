/*
 * Checks that after installPortugueseTranslations, Qt's own standard buttons show Portuguese
 * labels, and skips when the translation files are absent.
 */
#include "ui/Translations.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// Qt's own dialogs show Portuguese labels once the program has installed Qt's translations.
class TestTranslations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void qtDialogLabelsInPortuguese() {
        // A false return is taken to mean the files are missing, so the test skips instead of
        // failing.
        if (!kq::ui::installPortugueseTranslations(*QCoreApplication::instance()))
            QSKIP("Qt's translations are not installed (scripts/setup installs qt6-translations-l10n)");
        QMessageBox box(QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("t"),
                        QMessageBox::Ok | QMessageBox::Cancel);
        // The '&' of the mnemonic is removed, so only the label text is compared.
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(u'&'), QStringLiteral("Cancelar"));
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
