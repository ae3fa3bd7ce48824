/*
 * Widget tests for the ui helpers, most of them driven by simulated input. UpperLineEdit must
 * upper-case typed, inserted and program-set text, and MaskedDateEdit must turn eight typed digits
 * into a QDate or into none. EnterAsTab must move focus on Enter only inside the window it was
 * installed on, and must leave multi-line fields alone. connectGuarded must catch what a slot
 * throws and report it through a Dialogs port. ScriptedDialogs, the Dialogs used here, must hand
 * out queued answers in order and fail the test on a dialog it was not scripted for.
 */
#include "ScriptedDialogs.h"
#include "base/Error.h"
#include "ui/EnterAsTab.h"
#include "ui/Guarded.h"
#include "ui/MaskedDateEdit.h"
#include "ui/UpperLineEdit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using kq::test::ScriptedDialogs;

class TestUi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void upperLineEdit_data() {
        QTest::addColumn<int>("echoMode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // The path is typed in lower case and must come back in upper case, with its backslashes
        // unchanged.
        QTest::newRow("normal") << int(QLineEdit::Normal) << "c:\\kq\\estoque" << "C:\\KQ\\ESTOQUE";
        // Password echo hides the text, but the stored text is still upper-cased, and digits and
        // '@' stay as they are.
        QTest::newRow("password") << int(QLineEdit::Password) << "radu4170@" << "RADU4170@";
        QTest::newRow("mixed with digits") << int(QLineEdit::Normal) << "Nf 123 a" << "NF 123 A";
    }
    void upperLineEdit() {
        QFETCH(int, echoMode);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        kq::ui::UpperLineEdit edit;
        // The echo mode travels through the data table as an int and is cast back here.
        edit.setEchoMode(QLineEdit::EchoMode(echoMode));
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), expected);
    }
    void upperLineEditAccentsAndPaste() {
        kq::ui::UpperLineEdit edit;
        // Key_unknown with only text means the edit must go by the event's text, not its key code.
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QStringLiteral("ç"), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QStringLiteral("ã"), Qt::NoModifier);
        QCOMPARE(edit.text(), QStringLiteral("ÇÃ"));
        // Text inserted by code at the cursor is upper-cased as well.
        edit.insert(QStringLiteral(" são paulo"));
        QCOMPARE(edit.text(), QStringLiteral("ÇÃ SÃO PAULO"));
    }
    void upperLineEditAlsoUpperCasesProgramText() {
        kq::ui::UpperLineEdit edit;
        edit.setText(QStringLiteral("c:\\kq\\estoque"));
        QCOMPARE(edit.text(), QStringLiteral("C:\\KQ\\ESTOQUE"));
    }

    void maskedDate_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        // The digits are day, month, then year, with the slashes supplied by the mask.
        QTest::newRow("complete") << "31122024" << QDate(2024, 12, 31);
        QTest::newRow("leap day") << "29022024" << QDate(2024, 2, 29);
        // 31/02 fills the mask but is no calendar date, so date() gives none.
        QTest::newRow("not a calendar date") << "31022024" << QDate();
        // Four digits leave the year blank, so there is no date.
        QTest::newRow("incomplete") << "0101" << QDate();
        // The mask refuses the letters, so only the eight digits count and 01012025 becomes 1
        // January 2025.
        QTest::newRow("letters refused") << "ab01cd012025" << QDate(2025, 1, 1);
    }
    void maskedDate() {
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        kq::ui::MaskedDateEdit edit;
        edit.setFocus();
        // Typing must begin at the mask's first position; home(false) moves there without
        // selecting.
        edit.home(false);
        QTest::keyClicks(&edit, typed);
        const auto date = edit.date();
        // value_or(QDate()) maps "no date" to a null QDate, so one column can expect both.
        QCOMPARE(date.value_or(QDate()), expected);
    }
    void maskedDateRoundTrip() {
        kq::ui::MaskedDateEdit edit;
        edit.setDate(QDate(2023, 3, 5));
        QCOMPARE(edit.dateText(), QStringLiteral("05/03/2023"));
        QCOMPARE(edit.date().value_or(QDate()), QDate(2023, 3, 5));
        // A null QDate clears the field back to the blank mask.
        edit.setDate(QDate());
        QVERIFY(!edit.date());
        QCOMPARE(edit.dateText(), QStringLiteral("  /  /    "));
    }

    void enterAsTab() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* first = new QLineEdit;
        auto* second = new QLineEdit;
        auto* memo = new QPlainTextEdit;
        auto* third = new QLineEdit;
        // The memo sits between line edits to check that Enter is passed through in a multi-line
        // field.
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second), static_cast<QWidget*>(memo),
                           static_cast<QWidget*>(third)})
            layout->addWidget(w);
        kq::ui::EnterAsTab::install(&window);
        window.show();
        // Focus only settles once the window is exposed and active, and QTRY_VERIFY waits for it.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        first->setFocus();
        QTRY_VERIFY(first->hasFocus());

        QTest::keyClick(first, Qt::Key_Return);
        QVERIFY(second->hasFocus());
        // Keypad Enter, sent with KeypadModifier, moves focus just as Return does.
        QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(memo->hasFocus());
        // A multi-line field keeps Enter for its line breaks.
        QTest::keyClicks(memo, QStringLiteral("a"));
        QTest::keyClick(memo, Qt::Key_Return);
        QVERIFY(memo->hasFocus());
        QCOMPARE(memo->toPlainText(), QStringLiteral("a\n"));
    }
    // EnterAsTab is installed on one window and keys go to another, where Enter must keep its
    // normal meaning.
    void enterAsTabOnlyInItsWindow() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new QLineEdit;
        layout->addWidget(field);
        layout->addWidget(new QLineEdit);
        QWidget other;
        auto* otherLayout = new QVBoxLayout(&other);
        auto* otherField = new QLineEdit;
        otherLayout->addWidget(otherField);
        otherLayout->addWidget(new QLineEdit);
        kq::ui::EnterAsTab::install(&window);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        other.activateWindow();
        otherField->setFocus();
        QTRY_VERIFY(otherField->hasFocus());
        bool returnPressed = false;
        connect(otherField, &QLineEdit::returnPressed, this, [&] { returnPressed = true; });
        QTest::keyClick(otherField, Qt::Key_Return);
        // returnPressed firing while focus stays put shows that the key reached the field
        // unchanged.
        QVERIFY(returnPressed);
        QVERIFY(otherField->hasFocus());
    }

    void guardedShowsTheErrorAndTheWindowStays_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("expected");
        // which picks what the slot throws: 0 a kq::Error, whose message is shown as is; 1 a
        // std::exception, whose what() is shown; 2 an int, reported with a fixed text.
        QTest::newRow("kq::Error") << 0 << "Tabela ITENS não encontrada em C:\\KQ\\ESTOQUE";
        QTest::newRow("std::exception") << 1 << "bad things";
        QTest::newRow("anything else") << 2 << "Erro desconhecido.";
    }
    void guardedShowsTheErrorAndTheWindowStays() {
        QFETCH(int, which);
        QFETCH(QString, expected);
        ScriptedDialogs dialogs;
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("GO"), &window);
        int runs = 0;
        kq::ui::connectGuarded(button, &QPushButton::clicked, &window, dialogs, [&] {
            ++runs;
            if (which == 0) throw kq::Error(QStringLiteral("Tabela ITENS não encontrada em C:\\KQ\\ESTOQUE"));
            if (which == 1) throw std::runtime_error("bad things");
            throw 42;
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Two clicks check that the connection survives the first throw: both runs happen and each
        // one shows a single error.
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(runs, 2);
        QCOMPARE(dialogs.errors(), QStringList({expected, expected}));
        // The error leaves the window open.
        QVERIFY(window.isVisible());
    }
    void guardedPassesSignalArguments() {
        ScriptedDialogs dialogs;
        QLineEdit edit;
        QString seen;
        // The signal's QString argument must reach the lambda.
        kq::ui::connectGuarded(&edit, &QLineEdit::textChanged, &edit, dialogs,
                               [&](const QString& text) { seen = text; });
        edit.setText(QStringLiteral("ABC"));
        QCOMPARE(seen, QStringLiteral("ABC"));
        // A slot that does not throw shows no dialog.
        QVERIFY(dialogs.shown().isEmpty());
    }

    void scriptedAnswersInOrder() {
        ScriptedDialogs dialogs;
        // Answers are queued in order, each of one kind: yes to a question, text to an input, a
        // cancel, then a folder.
        dialogs.answerYes().answerInput(QStringLiteral("1234")).cancelInput().answerFolder(QStringLiteral("/tmp"));
        kq::ui::Dialogs& port = dialogs;
        QVERIFY(port.question(QStringLiteral("CONTINUAR?")));
        // value_or("-") makes a missing answer fail the comparison instead of crashing it.
        QCOMPARE(port.input(QStringLiteral("ZEZUZURIVEDAZ"), QStringLiteral("INFORME CODIGO CEST")).value_or("-"),
                 QStringLiteral("1234"));
        // The scripted cancel makes input return an empty optional.
        QVERIFY(!port.input(QStringLiteral("ZEZUZURIVEDAZ"), QStringLiteral("INFORME DESCRIÇÃO")));
        // information uses no queued answer but is still recorded.
        port.information(QStringLiteral("PROCESSADO COM SUCESSO"));
        QCOMPARE(port.folder(QStringLiteral("PASTA")).value_or("-"), QStringLiteral("/tmp"));
        // texts() records every dialog's prompt (the second argument for input), while messages()
        // records only the information ones.
        QCOMPARE(dialogs.texts(), QStringList({"CONTINUAR?", "INFORME CODIGO CEST", "INFORME DESCRIÇÃO",
                                               "PROCESSADO COM SUCESSO", "PASTA"}));
        QCOMPARE(dialogs.messages(), QStringList({"PROCESSADO COM SUCESSO"}));
        // Every queued answer has been used.
        QCOMPARE(dialogs.pendingAnswers(), 0);
    }
    void scriptedFailsOnUnscriptedDialog() {
        ScriptedDialogs dialogs;
        kq::ui::Dialogs& port = dialogs;
        // Continue lets the slot go on after the failure ScriptedDialogs raises for the unscripted
        // question; that question answers false.
        QEXPECT_FAIL("", "an unscripted question fails the test", Continue);
        const bool answer = port.question(QStringLiteral("APAGAR TUDO?"));
        QVERIFY(!answer);
    }
    void scriptedFailsOnAnswerOfAnotherKind() {
        ScriptedDialogs dialogs;
        dialogs.answerYes();
        kq::ui::Dialogs& port = dialogs;
        // The queued answer is for a question, so input fails and gives no text.
        QEXPECT_FAIL("", "the script expected a question", Continue);
        const auto text = port.input(QStringLiteral("T"), QStringLiteral("VALOR"));
        QVERIFY(!text);
        port.question(QStringLiteral("OK?"));
    }
};

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(TestUi)
#include "tst_ui.moc"
