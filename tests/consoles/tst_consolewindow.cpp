/*
 * Drives the Firebird and DBF console windows the way a user would: it fills the SQL field, clicks
 * buttons by object name and then checks the grid model, the status and caption labels, the
 * dialogs that ScriptedDialogs recorded, and the SqlHistory sections in the INI. initTestCase
 * creates one embedded Firebird database with 600 FORMA_PGTO rows and a ToolContext, and every
 * Firebird window test reuses both, so the table and the SQL_FDB history carry over from test to
 * test. The DBF tests build their own ITENS.DBF and a ToolContext around a FolderConnection. Tests
 * that expect an error clear the recorded dialogs at their end, so each later test counts errors
 * from zero.
 */
#include "FbTestDatabase.h"
#include "ScriptedDialogs.h"
#include "TestPaths.h"
#include "WindowControls.h"

#include "consoles/SqlHistory.h"
#include "sql/ScriptRunner.h"
#include "consoles/fConsoleDBF.h"
#include "consoles/fConsoleFDB.h"
#include "dbf/FolderConnection.h"
#include "dbf/TableCreator.h"
#include "settings/IniFile.h"
#include "ui/ToolContext.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using kq::consoles::TfrmConsoleFDB;
using kq::sql::Params;

namespace {

using kq::test::click;
using kq::test::control;

// Each helper finds a child widget by object name through control<T>.
QPlainTextEdit* sqlField(QWidget& w) { return control<QPlainTextEdit>(w, QStringLiteral("mmSQL")); }
QTableView* grid(QWidget& w) { return control<QTableView>(w, QStringLiteral("dbResultado")); }
QString statusText(QWidget& w) { return control<QLabel>(w, QStringLiteral("lbStatus"))->text(); }
QString resultCaption(QWidget& w) { return control<QLabel>(w, QStringLiteral("pnlRetorno"))->text(); }

// Picks `type` in the field-type menu that the builder's ADIC. buttons open.
void pickFieldType(QWidget& w, const QString& type) {
    // The menu is expected to be open after the button click; each action whose text matches is
    // triggered, then the menu is hidden so later clicks reach the window.
    auto* menu = control<QMenu>(w, QStringLiteral("pTipoCampo"));
    QVERIFY(menu->isVisible());
    for (QAction* action : menu->actions())
        if (action->text() == type) action->trigger();
    menu->hide();
}

}  // namespace

class TestConsoleWindow : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<kq::test::FbTestDatabases> databases_;
    std::unique_ptr<kq::firebird::FbConnection> db_;
    std::unique_ptr<kq::settings::IniFile> ini_;
    kq::test::ScriptedDialogs dialogs_;
    // Declared last, so it is destroyed first, before the connection, the INI and the dialogs it
    // was built from.
    std::unique_ptr<kq::ui::ToolContext> context_;

private Q_SLOTS:
    void initTestCase() {
        kq::test::usePrivateFirebirdLock();
        databases_ = std::make_unique<kq::test::FbTestDatabases>();
        auto settings = databases_->create(QStringLiteral("embedded"));
        // A failed create stops the whole test case here, before open would dereference it.
        QVERIFY(settings);
        db_ = kq::test::FbTestDatabases::open(*settings);
        db_->execute("CREATE TABLE FORMA_PGTO (COD INTEGER, DESCRICAO VARCHAR(40), VALOR NUMERIC(15,2))", {});
        for (int i = 1; i <= 600; ++i) {
            Params p;
            p.set("C", i);
            // Row 1 carries accented text, checked later to come back unchanged and to size column
            // 1.
            p.set("D", i == 1 ? QStringLiteral("CARTÃO DE DÉBITO") : QStringLiteral("FORMA %1").arg(i));
            // The value is i*125 with two decimals, so row 1 holds 1.25 and row 600 holds 750.00.
            p.set("V", kq::Decimal(i * 125, 2));
            db_->execute("INSERT INTO FORMA_PGTO VALUES (:C, :D, :V)", p);
        }
        ini_ = std::make_unique<kq::settings::IniFile>(dir_.filePath("zeZuzurivedaz.ini"));
        context_ = std::make_unique<kq::ui::ToolContext>(
            kq::ui::ToolContext{*db_, *db_, *db_, *ini_, dialogs_});
    }

    void queryCommandAndFailure() {
        TfrmConsoleFDB w(*context_);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("ZEZUZURIVEDAZ [CONSOLE FDB]"));

        sqlField(w)->setPlainText("SELECT COD, DESCRICAO, VALOR, CAST('10:30:00' AS TIME) AS HORA\n"
                                  "FROM FORMA_PGTO ORDER BY COD");
        click(w, QStringLiteral("btExecutar"));
        QVERIFY(dialogs_.errors().isEmpty());
        QAbstractItemModel* model = grid(w)->model();
        // Only part of the 600 rows is read at first; the rest come as the grid fetches more.
        QVERIFY(model->rowCount() > 0 && model->rowCount() < 600);  // the first batch, not the whole result
        QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("CARTÃO DE DÉBITO"));
        // Column 2 is row 1's VALOR, 125 at two decimals, shown with a comma as decimal separator.
        QCOMPARE(model->data(model->index(0, 2)).toString(), QStringLiteral("1,25"));
        QCOMPARE(resultCaption(w), QStringLiteral("RESULTADO SQL"));
        QVERIFY(statusText(w).contains(QLatin1String("registro(s) lido(s)")));
        QVERIFY(!kq::test::buildDir().isEmpty());
        // The window is saved as a picture in the build directory, which the line above requires
        // to be known.
        w.grab().save(kq::test::buildDir() + QStringLiteral("/console_fdb.png"));

        sqlField(w)->setPlainText("UPDATE FORMA_PGTO SET VALOR = VALOR + 1 WHERE COD <= 3");
        click(w, QStringLiteral("btExecutar"));
        QCOMPARE(grid(w)->model()->rowCount(), 0);
        // Only the leading count text is compared; COD <= 3 touches rows 1, 2 and 3, which stay
        // raised for later tests.
        QCOMPARE(statusText(w).left(24), QStringLiteral("3 registro(s) afetado(s)"));

        // The history is read before the failing statement so it can be shown unchanged
        // afterwards: a failed statement is not stored.
        const QStringList before = kq::consoles::SqlHistory(*ini_, "SQL_FDB").entries();
        sqlField(w)->setPlainText("SELECT * FROM TABELA_QUE_NAO_EXISTE");
        click(w, QStringLiteral("btExecutar"));
        QCOMPARE(dialogs_.errors().size(), 1);
        QVERIFY2(dialogs_.errors().first().contains(QLatin1String("TABELA_QUE_NAO_EXISTE")),
                 qPrintable(dialogs_.errors().first()));
        QCOMPARE(kq::consoles::SqlHistory(*ini_, "SQL_FDB").entries(), before);
        QCOMPARE(grid(w)->model()->rowCount(), 0);  // the window keeps what it showed
        QCOMPARE(statusText(w), QStringLiteral("ERRO: o comando falhou."));  // not the last success's count
        // Clears the recorded error so later tests start counting from zero.
        dialogs_.clearShown();
    }

    // Columns as wide as what they show, within a limit, and numbers right-aligned.
    void resultColumnsFitTheirContents() {
        TfrmConsoleFDB w(*context_);
        w.show();
        // A 300-character literal column checks the width limit: its section stays narrower than
        // the text and at most 500 pixels wide.
        sqlField(w)->setPlainText("SELECT COD, DESCRICAO, VALOR, CAST('" + QString(300, u'X') +
                                  "' AS VARCHAR(300)) AS LONGO FROM FORMA_PGTO ORDER BY COD");
        click(w, QStringLiteral("btExecutar"));
        QVERIFY2(dialogs_.errors().isEmpty(), qPrintable(dialogs_.errors().join('\n')));
        const QHeaderView* header = grid(w)->horizontalHeader();
        const QFontMetrics metrics(grid(w)->font());
        // Column 1 must fit the widest value read, the accented text of row 1.
        QVERIFY(header->sectionSize(1) >= metrics.horizontalAdvance(QStringLiteral("CARTÃO DE DÉBITO")));
        QVERIFY(header->sectionSize(3) < metrics.horizontalAdvance(QString(300, u'X')));
        QVERIFY(header->sectionSize(3) <= 500);
        const QAbstractItemModel* model = grid(w)->model();
        const auto alignment = [&](int column) {
            return Qt::Alignment(model->data(model->index(0, column), Qt::TextAlignmentRole).toInt());
        };
        QVERIFY(alignment(0) & Qt::AlignRight);  // INTEGER
        QVERIFY(alignment(2) & Qt::AlignRight);  // NUMERIC
        QVERIFY(!(alignment(1) & Qt::AlignRight));
    }

    // A query that fails while its rows are read says so instead of showing a short grid as if complete.
    void failureWhileReadingRows_data() {
        QTest::addColumn<int>("failingCode");
        // With 5 the failure comes inside the first rows read on execute; with 400 it comes only
        // once fetchMore reads past them.
        QTest::newRow("in the first rows") << 5;
        QTest::newRow("while scrolling") << 400;
    }
    void failureWhileReadingRows() {
        QFETCH(int, failingCode);
        TfrmConsoleFDB w(*context_);
        w.show();
        // The expression divides by zero at the row whose COD equals failingCode, so reading fails
        // there.
        sqlField(w)->setPlainText(QStringLiteral("SELECT COD, 1 / (COD - %1) AS X FROM FORMA_PGTO").arg(failingCode));
        click(w, QStringLiteral("btExecutar"));
        QAbstractItemModel* model = grid(w)->model();
        while (model->canFetchMore({})) model->fetchMore({});  // as the grid does when scrolled to the end
        // QTRY_COMPARE retries while processing events until it holds or times out, so an error
        // reported after the fetch still counts.
        QTRY_COMPARE(dialogs_.errors().size(), 1);
        QVERIFY2(dialogs_.errors().first().contains(QLatin1String("A leitura dos registros falhou")),
                 qPrintable(dialogs_.errors().first()));
        // The rows read before the failing one stay in the grid: with 400, 399 rows.
        QCOMPARE(model->rowCount(), failingCode - 1);
        QVERIFY2(statusText(w).contains(QLatin1String("ERRO")), qPrintable(statusText(w)));
        dialogs_.clearShown();
    }

    // Tab moves to the next field; Ctrl+Tab types a tab.
    void tabInTheMultiLineFields_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("SQL") << "mmSQL";
        QTest::newRow("CAMPOS") << "mmCampos";
    }
    void tabInTheMultiLineFields() {
        QFETCH(QString, field);
        TfrmConsoleFDB w(*context_);
        w.show();
        // Keyboard focus needs an active window, so the test waits for one before setting focus.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* memo = control<QPlainTextEdit>(w, field);
        memo->setPlainText(QStringLiteral("SELECT"));
        memo->setFocus();
        QVERIFY(memo->hasFocus());
        QTest::keyClick(memo, Qt::Key_Tab);
        QCOMPARE(memo->toPlainText(), QStringLiteral("SELECT"));
        QVERIFY(!memo->hasFocus());
        memo->setFocus();
        // The cursor goes to the end so the typed tab lands after SELECT.
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(memo->toPlainText(), QStringLiteral("SELECT\t"));
        QVERIFY(memo->hasFocus());
    }

    // A script on the Firebird console: a routine's body keeps its ";" and ":" (its own variables).
    void firebirdScriptWithRoutineBody() {
        TfrmConsoleFDB w(*context_);
        w.show();
        sqlField(w)->setPlainText("EXECUTE BLOCK AS\nDECLARE VARIABLE N INTEGER;\nBEGIN\n  N = 2;\n"
                                  "  UPDATE FORMA_PGTO SET VALOR = VALOR WHERE COD <= :N;\nEND;\n"
                                  "SELECT COD FROM FORMA_PGTO WHERE COD <= 3;");
        click(w, QStringLiteral("btExecutar"));
        QVERIFY2(dialogs_.errors().isEmpty(), qPrintable(dialogs_.errors().join('\n')));
        // Only the last statement's rows are shown, COD 1 to 3.
        QCOMPARE(grid(w)->model()->rowCount(), 3);
        // The EXECUTE BLOCK with its inner ";" counts as one command, so the script has two.
        QVERIFY2(statusText(w).startsWith(QLatin1String("Script de 2 comandos")), qPrintable(statusText(w)));
        QVERIFY2(statusText(w).contains(QLatin1String("3 registro(s) lido(s)")), qPrintable(statusText(w)));
    }

    void historyRecall() {
        TfrmConsoleFDB w(*context_);
        w.show();
        // The history is shared with earlier tests through ini_, so counts are taken relative to
        // what is already there.
        const int already = kq::consoles::SqlHistory(*ini_, "SQL_FDB").entries().size();
        sqlField(w)->setPlainText("SELECT COUNT(*) FROM FORMA_PGTO");
        click(w, QStringLiteral("btExecutar"));
        click(w, QStringLiteral("btHistorico"));
        QCOMPARE(resultCaption(w), QStringLiteral("HISTORICO SQL"));
        QAbstractItemModel* model = grid(w)->model();
        QCOMPARE(model->rowCount(), already + 1);
        // Column 0 shows the entry's number padded to eight digits; with two entries before, the
        // new row is index 2 and shows 00000003.
        QCOMPARE(model->data(model->index(already, 0)).toString(), QStringLiteral("%1").arg(already + 1, 8, 10, QLatin1Char('0')));
        // The field is emptied so the check below proves that the double click filled it.
        sqlField(w)->clear();
        const QModelIndex recalled = model->index(already, 1);
        // Scrolling first makes visualRect give a real position; the single click selects the cell
        // before the double click recalls it.
        grid(w)->scrollTo(recalled);
        const QPoint cell = grid(w)->visualRect(recalled).center();
        QTest::mouseClick(grid(w)->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid(w)->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(sqlField(w)->toPlainText(), QStringLiteral("SELECT COUNT(*) FROM FORMA_PGTO"));
    }

    void builderWritesTheStatement() {
        TfrmConsoleFDB w(*context_);
        w.show();
        control<QLineEdit>(w, QStringLiteral("edTabela"))->setText("FORMA_PGTO");
        control<QPlainTextEdit>(w, QStringLiteral("mmCampos"))->setPlainText("COD");
        control<QLineEdit>(w, QStringLiteral("edCondCampo"))->setText("DESCRICAO");
        control<QComboBox>(w, QStringLiteral("cbOpWhere"))->setCurrentText("LIKE");
        control<QLineEdit>(w, QStringLiteral("edCondValor"))->setText("FORMA 1");
        click(w, QStringLiteral("btAddCond"));
        // Adding a condition opens the field-type menu; TEXTO makes the value quoted and, for
        // LIKE, wrapped in "%".
        pickFieldType(w, QStringLiteral("TEXTO"));
        click(w, QStringLiteral("btGerarSQL"));
        QCOMPARE(sqlField(w)->toPlainText(), QStringLiteral(" SELECT COD FROM FORMA_PGTO WHERE DESCRICAO LIKE '%FORMA 1%'"));
        // Row 1 has the accented description, so plain "FORMA 1" is not among the matches.
        click(w, QStringLiteral("btExecutar"));
        QCOMPARE(grid(w)->model()->rowCount(), 110);  // 10..19 and 100..199
        click(w, QStringLiteral("btLimpar"));
        QVERIFY(control<QLineEdit>(w, QStringLiteral("edTabela"))->text().isEmpty());
        QVERIFY(!sqlField(w)->toPlainText().isEmpty());  // the SQL field stays
    }

    void dbfConsole() {
        const QString folder = dir_.filePath("ESTOQUE");
        QVERIFY(QDir().mkpath(folder));
        // ITENS gets a 13-character CODIG, a 40-character DESCRI, and QUANT, numeric with 12
        // digits and 3 decimals.
        kq::dbf::createTable(folder + "/ITENS.DBF", kq::dbf::TableFormat::DBase3,
                             {{"CODIG", 'C', 13}, {"DESCRI", 'C', 40}, {"QUANT", 'N', 12, 3}}, 0x03);
        kq::dbf::FolderConnection dbf(kq::dbf::FolderConnection::connectionString(folder));
        dbf.open();
        for (int i = 1; i <= 300; ++i) {
            Params p;
            // Codes are right-aligned in 13 characters, the full CODIG width.
            p.set("C", QStringLiteral("%1").arg(i, 13));
            p.set("D", i == 7 ? QStringLiteral("PARAFUSO 3:4 AÇO") : QStringLiteral("ITEM %1").arg(i));
            // The value is i*1000+500 at three decimals, so item 7 holds 7.500, shown as "7,500".
            p.set("Q", kq::Decimal(i * 1000 + 500, 3));
            dbf.execute("INSERT INTO ITENS (CODIG, DESCRI, QUANT) VALUES (:C, :D, :Q)", p);
        }
        // The folder connection fills the first two slots and the Firebird database the third; the
        // INI is the one the Firebird tests use.
        kq::ui::ToolContext context{dbf, dbf, *db_, *ini_, dialogs_};
        kq::consoles::TfrmConsoleDBF w(context);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("ZEZUZURIVEDAZ [CONSOLE DBF]"));

        // A ":" in the user's text is no parameter.
        sqlField(w)->setPlainText("SELECT CODIG, DESCRI, QUANT FROM ITENS WHERE DESCRI = 'PARAFUSO 3:4 AÇO'");
        click(w, QStringLiteral("btExecutar"));
        QVERIFY2(dialogs_.errors().isEmpty(), qPrintable(dialogs_.errors().join('\n')));
        QCOMPARE(grid(w)->model()->rowCount(), 1);
        QCOMPARE(grid(w)->model()->data(grid(w)->model()->index(0, 2)).toString(), QStringLiteral("7,500"));
        w.grab().save(kq::test::buildDir() + QStringLiteral("/console_dbf.png"));

        sqlField(w)->setPlainText("DELETE FROM ITENS WHERE QUANT > 290");
        click(w, QStringLiteral("btExecutar"));
        // QUANT is i plus one half, so QUANT > 290 picks items 290 to 300: 11 rows.
        QCOMPARE(statusText(w).left(25), QStringLiteral("11 registro(s) afetado(s)"));

        sqlField(w)->setPlainText("SELECT NAOEXISTE FROM ITENS");
        click(w, QStringLiteral("btExecutar"));
        QCOMPARE(dialogs_.errors().size(), 1);
        dialogs_.clearShown();

        // Only the two statements that ran, the SELECT and the DELETE, are stored in SQL_DBF; the
        // failing one is not.
        const QStringList history = kq::consoles::SqlHistory(*ini_, "SQL_DBF").entries();
        QCOMPARE(history.size(), 2);
        QCOMPARE(history.last(), QStringLiteral("DELETE FROM ITENS WHERE QUANT > 290"));
    }

    // Scripts on the DBF console: what ran is summed up in the status line, a failing statement stops the
    // script and a transaction it left open is undone, and the user is told.
    void dbfScripts_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("status");   // the status line's start
        QTest::addColumn<QString>("error");    // a part of the error box; empty when none
        QTest::addColumn<QString>("warning");  // the warning shown; empty when none
        QTest::addColumn<int>("gridRows");
        QTest::addColumn<int>("raised");       // rows whose QUANT the script left raised
        QTest::addColumn<int>("left");         // rows left in the table
        QTest::addColumn<bool>("stored");      // the script went to the history
        // "*" starts a comment line and "&&" a trailing comment; the ";" inside 'X;Y' does not
        // split the SELECT, so the script has 4 commands.
        QTest::newRow("committed, rows last")
            << "* sobe as quantidades\nBEGIN TRANSACTION;\nUPDATE ITENS SET QUANT = QUANT + 10; && todas\n"
               "END TRANSACTION;\nSELECT CODIG, QUANT FROM ITENS WHERE DESCRI <> 'X;Y' ORDER BY CODIG;"
            << "Script de 4 comandos: 3 registro(s) afetado(s), 1 transação confirmada; 3 registro(s) lido(s) em "
            << "" << "" << 3 << 3 << 3 << true;
        // The last statement counts without a closing ";"; nothing selects, so the grid stays
        // empty.
        QTest::newRow("commands only") << "UPDATE ITENS SET QUANT = QUANT + 10 WHERE CODIG = '1';\n"
                                          "DELETE FROM ITENS WHERE CODIG = '3'"
                                       << "Script de 2 comandos: 2 registro(s) afetado(s) em " << "" << "" << 0 << 1
                                       << 2 << true;
        // The first UPDATE raised all three rows, but the rollback leaves none raised and keeps
        // the script out of the history.
        QTest::newRow("failing statement leaves nothing of the script")
            << "BEGIN;\nUPDATE ITENS SET QUANT = QUANT + 10;\nUPDATE NAOEXISTE SET X = 1;\nCOMMIT"
            << "ERRO no comando 3 de 4 do script. Antes dele: 3 registro(s) afetado(s). A transação aberta pelo "
               "script foi desfeita."
            << "O comando 3 do script falhou" << "" << 0 << 0 << 3 << false;
        // With no COMMIT the DELETE is undone at the end, all 3 rows remain, the rollback notice
        // comes as a warning, and the script is still stored.
        QTest::newRow("transaction left open")
            << "BEGIN; DELETE FROM ITENS"
            << "Script de 2 comandos: 3 registro(s) afetado(s), transação sem COMMIT desfeita no fim em " << ""
            << kq::sql::ScriptRunner::rollbackNotice() << 0 << 0 << 3 << true;
        // Only comments and an empty statement: nothing runs and nothing is stored.
        QTest::newRow("comments only") << "* nada\n&& nada\n;" << "Nenhum comando a executar" << "" << "" << 0
                                       << 0 << 3 << false;
    }
    void dbfScripts() {
        QFETCH(QString, script);
        QFETCH(QString, status);
        QFETCH(QString, error);
        QFETCH(QString, warning);
        QFETCH(int, gridRows);
        QFETCH(int, raised);
        QFETCH(int, left);
        QFETCH(bool, stored);
        // Each data row gets a fresh folder, table and INI, so every script starts from the same
        // three rows and an empty history.
        QTemporaryDir folder;
        kq::dbf::createTable(folder.filePath("ITENS.DBF"), kq::dbf::TableFormat::DBase3,
                             {{"CODIG", 'C', 13}, {"DESCRI", 'C', 40}, {"QUANT", 'N', 12, 3}}, 0x03);
        kq::dbf::FolderConnection dbf(kq::dbf::FolderConnection::connectionString(folder.path()));
        dbf.open();
        // QUANT equals the code, 1 to 3, so only rows the script raised by 10 have QUANT above 10.
        for (int i = 1; i <= 3; ++i)
            dbf.execute(QStringLiteral("INSERT INTO ITENS (CODIG, DESCRI, QUANT) VALUES ('%1', 'ITEM', %1)").arg(i), {});
        kq::settings::IniFile ini(folder.filePath("zeZuzurivedaz.ini"));
        kq::ui::ToolContext context{dbf, dbf, *db_, ini, dialogs_};
        kq::consoles::TfrmConsoleDBF w(context);
        w.show();

        sqlField(w)->setPlainText(script);
        click(w, QStringLiteral("btExecutar"));
        QVERIFY2(statusText(w).startsWith(status), qPrintable(statusText(w)));
        QCOMPARE(dialogs_.errors().size(), error.isEmpty() ? 0 : 1);
        if (!error.isEmpty()) QVERIFY2(dialogs_.errors().first().contains(error), qPrintable(dialogs_.errors().first()));
        QCOMPARE(dialogs_.texts(kq::test::ScriptedDialogs::Kind::Warning),
                 warning.isEmpty() ? QStringList() : QStringList{warning});
        QCOMPARE(grid(w)->model()->rowCount(), gridRows);
        QCOMPARE(kq::consoles::SqlHistory(ini, "SQL_DBF").entries(), stored ? QStringList{script} : QStringList());
        // Both checks compare the number of rows each SELECT returns.
        QCOMPARE(dbf.execute(QStringLiteral("SELECT CODIG FROM ITENS WHERE QUANT > 10"), {}), std::int64_t(raised));
        QCOMPARE(dbf.execute(QStringLiteral("SELECT CODIG FROM ITENS"), {}), std::int64_t(left));
        dialogs_.clearShown();
    }
};

QTEST_MAIN(TestConsoleWindow)
#include "tst_consolewindow.moc"
