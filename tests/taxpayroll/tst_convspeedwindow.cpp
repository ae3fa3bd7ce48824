/*
 * Exercises the SPED adjustment window end to end against a demo EFD file in a temporary folder.
 * The tests cover its opening state, saving complementary data, generating the contributions file,
 * refusing a bad period and writing adjusted copies. init gives each test a fresh WindowContext,
 * whose scripted dialogs answer file pickers and record messages. It also points the program path
 * and drive C into that folder, and cleanup resets both process-wide settings so every test starts
 * from the same state.
 */
#include "WindowContext.h"
#include "WindowControls.h"

#include "base/PathMap.h"
#include "demo/DemoSped.h"
#include "settings/ProgramPaths.h"
#include "taxpayroll/fConvSpeed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QtTest>

using kq::taxpayroll::TfrmConvSpeed;
using kq::test::click;
using kq::test::control;
using Kind = kq::test::ScriptedDialogs::Kind;

namespace {

// Reads a whole file and gives an empty array when the file cannot be opened, so a missing file
// fails the content checks.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The SPED adjustment window over the demo's EFD ICMS/IPI file, with the program and drive C in a temporary
// folder.
class TestConvSpeedWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<kq::test::WindowContext> c_;
    // Path of the demo SPED file that init writes under the folder mapped as drive C.
    QString source_;

    // Path of a name inside this test's temporary folder.
    QString inFolder(const QString& name) const { return c_->dir.filePath(name); }

private Q_SLOTS:
    void init() {
        // A new context per test gives each test its own temporary folder, settings file and
        // dialog script.
        c_ = std::make_unique<kq::test::WindowContext>();
        kq::settings::setProgramFilePath(inFolder("programa"));
        kq::paths::setDriveFolder(QLatin1Char('C'), inFolder("c"));
        kq::demo::writeDemoSpedFile(inFolder("c"));
        // The picker answers in later tests return this path.
        source_ = kq::demo::demoSpedFile(inFolder("c"));
    }
    void cleanup() {
        // Program path and drive mapping are process-wide, so they are reset after every test.
        kq::settings::setProgramFilePath(QString());
        kq::paths::resetDriveFolders();
    }

    void opensOnTheGenerationPage() {
        TfrmConvSpeed w(c_->context);
        w.show();
        QVERIFY(w.width() <= 1366 && w.height() <= 768);
        auto* pages = control<QTabWidget>(w, "pcPaginas");
        QCOMPARE(pages->currentIndex(), 0);
        // The complementary-data tab starts disabled; only its button opens it.
        QVERIFY(!pages->isTabEnabled(1));
        QCOMPARE(control<QComboBox>(w, "cbVersao")->currentText(), QStringLiteral("3.2.0"));
        QCOMPARE(control<QLineEdit>(w, "edtFile")->text(), QStringLiteral("SpedContrib.txt"));
        const QDate today = QDate::currentDate();
        // The default period runs from the first to the last day of the current month.
        QCOMPARE(control<QLineEdit>(w, "DtRefIni")->text(), QDate(today.year(), today.month(), 1).toString("dd/MM/yyyy"));
        QCOMPARE(control<QLineEdit>(w, "DtRefFim")->text(),
                 QDate(today.year(), today.month(), today.daysInMonth()).toString("dd/MM/yyyy"));
        QVERIFY(control<QCheckBox>(w, "cbConcomitante")->isChecked());
    }

    void complementaryDataGoesToItsKeys_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Each row names a control, the settings section and key it is stored under, and the
        // value. Some keys are the control names themselves.
        QTest::newRow("suframa") << "edSuframa" << "BL_0" << "SUFRAMA" << "123456789";
        QTest::newRow("receipt") << "edRecAnterior" << "BL_0" << "edRecAnterior" << "ABC";
        QTest::newRow("accountant's CRC") << "edContCRT" << "BL_0-CONT" << "CRT" << "SP1";
        QTest::newRow("accountant's CNPJ") << "edCOntCNPJ" << "BL_0-CONT" << "CNPJ" << "11222333000181";
        QTest::newRow("accountant's city") << "edContCodMun" << "BL_0-CONT" << "COD_CID" << "3550308";
        QTest::newRow("account") << "edCtaC175" << "BL_C" << "edCtaC175" << "3.01";
        // For combo boxes the value is the item index, written as text.
        QTest::newRow("special situation") << "cbSituacao" << "BL_0" << "cbSituacao" << "5";
        QTest::newRow("bookkeeping") << "cbIndEscri" << "BL_C" << "cbIndEscri" << "1";
    }
    void complementaryDataGoesToItsKeys() {
        QFETCH(QString, control);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        {
            TfrmConvSpeed w(c_->context);
            w.show();
            click(w, "btDadosComp");
            auto* pages = kq::test::control<QTabWidget>(w, "pcPaginas");
            QVERIFY(pages->isTabEnabled(1));
            QCOMPARE(pages->currentIndex(), 1);
            // A combo box is set by index; any other control is taken as a line edit.
            if (auto* box = w.findChild<QComboBox*>(control))
                box->setCurrentIndex(value.toInt());
            else
                kq::test::control<QLineEdit>(w, control)->setText(value);
            click(w, "btGravaDComplemento");
            // Saving disables the complementary page again.
            QVERIFY(!pages->isTabEnabled(1));
            QCOMPARE(c_->ini.readString(section, key), value);
        }
        // A second window built from the same settings must load the value back into the control.
        TfrmConvSpeed w(c_->context);
        if (auto* box = w.findChild<QComboBox*>(control))
            QCOMPARE(QString::number(box->currentIndex()), value);
        else
            QCOMPARE(kq::test::control<QLineEdit>(w, control)->text(), value);
    }

    void generationOfTheDemoFile() {
        // Writes the demo settings, which include an accountant, so the generation has no
        // findings.
        kq::demo::writeDemoSped(inFolder("c"), c_->ini.path());  // with the demo's accountant
        // The open-file picker is scripted to return the demo source when the window asks for it.
        c_->dialogs.answerOpenFile(source_);
        TfrmConvSpeed w(c_->context);
        control<QLineEdit>(w, "DtRefIni")->setText("01/01/2024");
        control<QLineEdit>(w, "DtRefFim")->setText("31/01/2024");
        control<QLineEdit>(w, "edtFile")->setText("demo.txt");
        click(w, "btGerar");
        const QString output = inFolder("demo.txt");
        QCOMPARE(control<QPlainTextEdit>(w, "memoError")->toPlainText(), QString());
        // The only message is the success text with the output path, which lies directly in the
        // temporary folder.
        QCOMPARE(c_->dialogs.messages(), QStringList{"Arquivo gerado: " + output});
        QVERIFY(contents(output).startsWith("|0000|006|0|0||01012024|31012024|MERCADO DEMO LTDA|"));
        QVERIFY(control<QPlainTextEdit>(w, "memoTXT")->toPlainText().startsWith("|0000|006|"));
        // After generation the button and the concurrent check box are enabled again.
        QVERIFY(control<QPushButton>(w, "btGerar")->isEnabled());
        QVERIFY(control<QCheckBox>(w, "cbConcomitante")->isEnabled());
    }

    // Without the accountant's data the file is written, and its faults are listed instead of a plain success.
    void generationWithFindings() {
        c_->dialogs.answerOpenFile(source_);
        TfrmConvSpeed w(c_->context);
        // Asking for layout 1.00 still writes code 006, and that is reported among the errors.
        control<QComboBox>(w, "cbVersao")->setCurrentText("1.00");
        click(w, "btGerar");
        const QString errors = control<QPlainTextEdit>(w, "memoError")->toPlainText();
        QVERIFY2(errors.contains("COD_VER gravado: 006"), qPrintable(errors));
        QVERIFY2(errors.contains("registro 0100, campo NOME: campo obrigatório vazio"), qPrintable(errors));
        // Findings produce exactly one warning dialog, and it points to the error list.
        QCOMPARE(c_->dialogs.texts(Kind::Warning).size(), 1);
        QVERIFY(c_->dialogs.texts(Kind::Warning).first().contains("Lista de erros"));
    }

    void generationWithoutSource() {
        // Cancelling the picker acts as a user who picks no source.
        c_->dialogs.cancelPicker(Kind::OpenFile);
        TfrmConvSpeed w(c_->context);
        control<QPlainTextEdit>(w, "memoError")->setPlainText("antigo");
        click(w, "btGerar");
        // Both messages appear, the old error text is cleared and no output file is written.
        QCOMPARE(c_->dialogs.messages(), (QStringList{"Arquivo Inexistente", "Erro ao Gerar Temporaria Speed!"}));
        QCOMPARE(control<QPlainTextEdit>(w, "memoError")->toPlainText(), QString());
        QVERIFY(!QFile::exists(inFolder("SpedContrib.txt")));
    }

    void invalidPeriodIsRefused() {
        TfrmConvSpeed w(c_->context);
        // 31 February does not exist, so the period is refused.
        control<QLineEdit>(w, "DtRefFim")->setText("31/02/2024");
        click(w, "btGerar");
        QCOMPARE(c_->dialogs.errors(), QStringList{"A: data inválida \"31/02/2024\""});
    }

    void copies_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("present");
        QTest::addColumn<QByteArray>("absent");
        // Zeroing the base swaps the demo line's 150,00 base for 0,00 and keeps the 18,45 after
        // it.
        QTest::newRow("zero the base") << "btZeraBaseCalc" << QByteArray("|0|0|0|0,00|18,45|") << QByteArray("|0|0|0|150,00|");
        // Once C195 is dropped, the closing count of block C reads 8.
        QTest::newRow("drop C195") << "btEliminaC195" << QByteArray("|C990|8|") << QByteArray("|C195|");
    }
    void copies() {
        QFETCH(QString, button);
        QFETCH(QByteArray, present);
        QFETCH(QByteArray, absent);
        const QByteArray before = contents(source_);
        c_->dialogs.answerOpenFile(source_);
        TfrmConvSpeed w(c_->context);
        click(w, button);
        // The copy goes to C:\KQ\SPEED.TXT, which the drive mapping places under the temporary
        // folder's c.
        QCOMPARE(c_->dialogs.messages(), QStringList{"ARQUIVO GERADO COM SUCESSO\nC:\\KQ\\SPEED.TXT"});
        const QByteArray copy = contents(inFolder("c/KQ/SPEED.TXT"));
        QVERIFY(copy.contains(present));
        QVERIFY(!copy.contains(absent));
        // The source must be left byte for byte as it was.
        QCOMPARE(contents(source_), before);
    }

    void copyWithoutSource() {
        c_->dialogs.cancelPicker(Kind::OpenFile);
        TfrmConvSpeed w(c_->context);
        click(w, "btEliminaC195");
        // Without a source, only the missing-file message appears and no copy is made.
        QCOMPARE(c_->dialogs.messages(), QStringList{"Arquivo Inexistente"});
        QVERIFY(!QFile::exists(inFolder("c/KQ/SPEED.TXT")));
    }
};

QTEST_MAIN(TestConvSpeedWindow)
#include "tst_convspeedwindow.moc"
