/*
 * Tests two editors against DBF tables built fresh for each test: the product complement editor,
 * which looks up products by code and sets their active flag, and the entry-invoice item editor,
 * which edits CST and CFOP on an invoice's items. The library calls are tested directly on the
 * connection, and the windows are driven by keystrokes and clicks. `init` writes four tables and
 * connects, so every slot starts from the same rows. Dialog answers are queued on `run_->dialogs`
 * before the action that asks, and `cleanup` fails the test if any queued answer was left unused.
 * Results are checked by reading the files back with python3-dbfread.
 */
#include "WindowRun.h"
#include "WindowControls.h"

#include "base/Error.h"
#include "demo/DemoStockLayouts.h"
#include "maintenance/EntryInvoiceItems.h"
#include "maintenance/ProductComplement.h"
#include "maintenance/fAltNFEntrada.h"
#include "maintenance/fCadProdCompl.h"
#include "settings/IniFile.h"
#include "ui/ToolContext.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using kq::demo::Row;
using kq::test::column;
using kq::test::ScriptedDialogs;
namespace stock = kq::demo::stock;
namespace mt = kq::maintenance;

namespace {

// Stores the code in the form `productCodeForm` gives it, so lookups by typed code match the
// stored rows. An empty `active` leaves the flag blank, which the lookup shows as S.
Row product(const char* code, const char* description, const char* active) {
    return {{QStringLiteral("CODIG"), mt::productCodeForm(QString::fromUtf8(code))},
            {QStringLiteral("DESCR"), description}, {QStringLiteral("ATIVO"), active}};
}

Row invoice(const char* number, const char* cgc) { return {{QStringLiteral("NR_NF"), number}, {QStringLiteral("CGC1"), cgc}}; }

// Every item gets CST 000 and CFOP 1102, so any other value read back must come from a save.
Row item(const char* number, int seq, const char* code) {
    return {{QStringLiteral("NR_NF"), number}, {QStringLiteral("SEQ"), seq}, {QStringLiteral("CODIG"), code},
            {QStringLiteral("DESCR"), QStringLiteral("ITEM %1").arg(seq)}, {QStringLiteral("CST"), "000"},
            {QStringLiteral("CFOP"), "1102"}};
}

}  // namespace

// The product complement and entry-invoice item editors: their logic on DBF files the engine wrote, read back
// with python3-dbfread, and their windows offscreen, each with its own connection to the typed folder.
class TestMaintenanceEditors : public QObject {
    Q_OBJECT

    std::unique_ptr<kq::test::WindowRun> run_;

    // Reads the rows of a DBF file in the folder through python3-dbfread.
    QJsonArray read(const QString& file) const { return run_->read(file); }

    // Shows `window` with its connection field pointed at the test folder (or `folder`).
    void open(QWidget& window, const QString& folder = {}) {
        // The field is filled before `show`, so the window connects to this path and not to its
        // built-in default path.
        kq::test::control<QLineEdit>(window, "edDadosConex")->setText(folder.isEmpty() ? run_->folder.path() : folder);
        window.show();
        // A failed QVERIFY here returns only from this helper. The failure is still recorded, but
        // the calling test keeps running.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Types `text` into the field and leaves it with Tab.
    static void typeAndLeave(QWidget& window, const char* field, const QString& text) {
        auto* edit = kq::test::control<QLineEdit>(window, field);
        edit->setFocus();
        // Selecting everything first makes the typed text replace what the field held rather than
        // add to it.
        edit->selectAll();
        // With nothing to type, Delete clears the selection, so an empty `text` empties the field.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
        // Tab takes focus away from the field, and that is what makes the window run its lookup or
        // check for the field.
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    static QString text(QWidget& window, const char* field) { return kq::test::control<QLineEdit>(window, field)->text(); }

private Q_SLOTS:
    void init() {
        run_ = std::make_unique<kq::test::WindowRun>();
        // ITENS has five rows in this order: 123 with a blank flag, 7 inactive, 8 and 9 active,
        // and a second row for 9. The blank flag and the repeated code are cases the tests rely
        // on.
        run_->folder.write(QStringLiteral("ITENS"), stock::items(),
                       {product("123", "  PARAFUSO  ", ""), product("7", "PORCA", "N"), product("8", "ARRUELA", "S"),
                        product("9", "BUCHA", "S"), product("9", "BUCHA (DUPLICADA)", "S")});
        // Invoice 000200 has two headers with different tax numbers, so looking it up by number
        // finds no single invoice.
        run_->folder.write(QStringLiteral("ARQ_ENT"), stock::invoiceHeaders(),
                       {invoice("000100", "11111111000111"), invoice("000200", "22222222000122"),
                        invoice("000200", "33333333000133"), invoice("000300", "44444444000144")});
        // The items of invoice 000100 are rows one and three of the file, with another invoice's
        // item between them. Saves must therefore match on invoice and sequence, not on position.
        run_->folder.write(QStringLiteral("ARQ_ENT1"), stock::invoiceItems(),
                       {item("000100", 1, "1"), item("000300", 1, "3"), item("000100", 2, "2"), item("000200", 1, "5")});
        // Two people share the tax number of invoice 000100. The lookup must pick 00007, the first
        // of them.
        run_->folder.write(QStringLiteral("arqcli"), stock::people(),
                       {{{QStringLiteral("CODIGO"), "00007"}, {QStringLiteral("COMERC"), "FORNECEDOR UM"},
                         {QStringLiteral("CGC"), "11111111000111"}},
                        {{QStringLiteral("CODIGO"), "00008"}, {QStringLiteral("COMERC"), "OUTRO"},
                         {QStringLiteral("CGC"), "11111111000111"}}});
        run_->connect();
    }
    void cleanup() {
        // A queued answer that no dialog used means the code asked fewer questions than the test
        // expected.
        QCOMPARE(run_->dialogs.pendingAnswers(), 0);
        run_.reset();
    }

    void productCodeForm_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("form");
        // Codes are trimmed and padded on the left with blanks to 13 characters. For example,
        // "123" becomes 10 blanks plus "123", and "  45 " trims to "45" and becomes 11 blanks plus
        // "45".
        QTest::newRow("short code") << "123" << QString(10, u' ') + "123";
        QTest::newRow("blanks around") << "  45 " << QString(11, u' ') + "45";
        QTest::newRow("thirteen characters") << "7891234567895" << "7891234567895";
        // Once trimmed, a code longer than 13 characters is kept whole and not cut.
        QTest::newRow("longer code unchanged") << " 789123456789512 " << "789123456789512";
    }
    void productCodeForm() {
        QFETCH(QString, typed);
        QFETCH(QString, form);
        QCOMPARE(mt::productCodeForm(typed), form);
    }

    void findProduct_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("active");
        QTest::newRow("empty flag shows S") << "123" << true << "PARAFUSO" << "S";
        QTest::newRow("inactive") << "7" << true << "PORCA" << "N";
        QTest::newRow("absent") << "70" << false << "" << "";
        // Code 9 is in two rows, and the lookup reports that as no product at all rather than
        // picking one.
        QTest::newRow("two rows of one code") << "9" << false << "" << "";
    }
    void findProduct() {
        QFETCH(QString, code);
        QFETCH(bool, found);
        QFETCH(QString, description);
        QFETCH(QString, active);
        const auto product = mt::findProductActive(*run_->db, code);
        QCOMPARE(product.has_value(), found);
        if (!found) return;
        QCOMPARE(product->description, description);
        QCOMPARE(product->active, active);
    }

    void entryInvoice_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("supplier");
        QTest::newRow("one invoice, first supplier of its tax number") << "000100" << true << "00007 FORNECEDOR UM";
        // The invoice is found, but no person has its tax number, so both supplier fields are
        // empty and the joined string is one blank.
        QTest::newRow("supplier absent") << "000300" << true << " ";
        QTest::newRow("two suppliers' invoices of one number") << "000200" << false << "";
        QTest::newRow("absent") << "999999" << false << "";
    }
    void entryInvoice() {
        QFETCH(QString, number);
        QFETCH(bool, found);
        QFETCH(QString, supplier);
        const auto invoice = mt::findEntryInvoice(*run_->db, number);
        QCOMPARE(invoice.has_value(), found);
        // The supplier's code and name are joined with a blank, the same way the window test joins
        // its two fields.
        if (found) QCOMPARE(invoice->supplierCode + u' ' + invoice->supplierName, supplier);
    }

    // Only the items of the invoice whose sequence number matches change; an item whose number is no number
    // changes nothing.
    void saveEntryItems() {
        QList<mt::EntryItem> items = mt::loadEntryItems(*run_->db, QStringLiteral("000100"));
        // Only the two items of 000100 load, in file order, with sequences 1 and 2.
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[1].seq, QStringLiteral("2"));
        items[0].cst = QStringLiteral("060");
        items[0].cfop = QStringLiteral("1403");
        // The appended item's sequence is "X", which matches no stored item, so it must neither
        // write nor count.
        items.append({QStringLiteral("X"), QString(), QStringLiteral("999"), QStringLiteral("9999"), QStringLiteral("A")});
        // The result counts the items written: the two matching items, including item 2 whose
        // values did not change.
        QCOMPARE(mt::saveEntryItems(*run_->db, QStringLiteral("000100"), items), 2);
        const QJsonArray rows = read(QStringLiteral("ARQ_ENT1.dbf"));
        // Only the first file row, which is 000100 item 1, changes. The 000300 row between the two
        // 000100 rows keeps 000.
        QCOMPARE(column(rows, QStringLiteral("CST")), QStringLiteral("060|000|000|000"));
        QCOMPARE(column(rows, QStringLiteral("CFOP")), QStringLiteral("1403|1102|1102|1102"));
    }

    // A suite program keeps the third product locked: switching all products waits, fails naming the lock,
    // and leaves every flag as it was.
    void allProductsStayOnALockedRecord() {
        kq::test::LockHolder holder(run_->folder.file(QStringLiteral("ITENS.dbf")), 1000000000ull + 3);  // the Clipper offset of record 3
        // Without the helper's lock there is nothing to test, so the slot is skipped rather than
        // failed.
        if (!holder.ready()) QSKIP("python3 could not take the lock");
        try {
            // A connection of its own with the argument 500, separate from `run_->db`. The update
            // has to meet the lock held by the other process.
            mt::setAllProductsActive(*run_->folder.connect(500), false);
            QFAIL("the statement wrote around a locked record");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("bloqueado por outro programa")), qPrintable(e.message()));
        }
        // All five flags read back as they were, including the blank flag of the first row.
        // Nothing was written around the locked record.
        QCOMPARE(column(read(QStringLiteral("ITENS.dbf")), QStringLiteral("ATIVO")), QStringLiteral("|N|S|S|S"));
    }

    void productWindowCode_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shownCode");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QStringList>("messages");
        // The field shows the stored 13-character form of the code, the description is trimmed,
        // and the blank flag is shown as S.
        QTest::newRow("code padded, empty flag shows S") << "123" << QString(10, u' ') + "123" << "PARAFUSO" << "S"
                                                         << QStringList{};
        // A code that is not found is still shown padded, and the other fields stay empty.
        QTest::newRow("absent") << "70" << QString(11, u' ') + "70" << "" << "" << QStringList{"PRODUTO NÃO CADASTRADO"};
        QTest::newRow("empty clears") << "" << "" << "" << "" << QStringList{};
    }
    void productWindowCode() {
        QFETCH(QString, typed);
        QFETCH(QString, shownCode);
        QFETCH(QString, description);
        QFETCH(QString, active);
        QFETCH(QStringList, messages);
        mt::TfrmCadProdCompl window(*run_->context);
        // Before `open` the field holds the window's default path, which `open` then replaces with
        // the test folder.
        QCOMPARE(text(window, "edDadosConex"), QStringLiteral("C:\\KQ\\ESTOQUE\\"));
        open(window);
        typeAndLeave(window, "edCodProd", typed);
        QCOMPARE(text(window, "edCodProd"), shownCode);
        QCOMPARE(text(window, "edDescProd"), description);
        QCOMPARE(text(window, "edAtivoProd"), active);
        QCOMPARE(run_->dialogs.messages(), messages);
        // "DESC. PRODUTO" takes no focus: Tab goes on to "ATIVO".
        const char* focused = messages.isEmpty() ? "edAtivoProd" : "edCodProd";
        QCOMPARE(window.focusWidget(), kq::test::control<QWidget>(window, focused));
    }

    // "GRAVAR" writes only S or N to the one product; an empty flag writes nothing; a flag typed in lower case is
    // upper case in the field.
    void productWindowSave_data() {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("active");
        // Product 8 is the third row. Its flag "n" is stored as N and the other rows are
        // untouched.
        QTest::newRow("deactivated") << "n" << QStringList{} << "|N|N|S|S";
        // The refused flag stays in the field, so GRAVAR checks it again and refuses it a second
        // time.
        QTest::newRow("invalid flag kept in the field") << "X" << QStringList{"VALOR INALIDO\rDEVE SER S OU N"}
                                                        << "|N|S|S|S";
        QTest::newRow("empty flag writes nothing") << "" << QStringList{} << "|N|S|S|S";
    }
    void productWindowSave() {
        QFETCH(QString, flag);
        QFETCH(QStringList, messages);
        QFETCH(QString, active);
        mt::TfrmCadProdCompl window(*run_->context);
        open(window);
        typeAndLeave(window, "edCodProd", QStringLiteral("8"));
        typeAndLeave(window, "edAtivoProd", flag);
        QCOMPARE(run_->dialogs.messages(), messages);
        if (!messages.isEmpty()) QCOMPARE(window.focusWidget(), kq::test::control<QWidget>(window, "edAtivoProd"));
        kq::test::click(window, "btGravar");
        // The invalid flag is refused again by "GRAVAR" and never reaches the table.
        QCOMPARE(run_->dialogs.messages().size(), messages.size() * 2);
        QCOMPARE(column(read(QStringLiteral("ITENS.dbf")), QStringLiteral("ATIVO")), active);
    }

    void productWindowAll_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("active");
        const QString unchanged = "|N|S|S|S";
        QTest::newRow("activate all") << "btAtivaProd" << "" << true << "DESEJA REALMENTE ATIVAR TODOS PRODUTOS"
                                      << "S|S|S|S|S";
        QTest::newRow("deactivate all") << "btDesativaProd" << "" << true
                                        << "DESEJA REALMENTE DESATIVAR TODOS PRODUTOS" << "N|N|N|N|N";
        QTest::newRow("answered no") << "btAtivaProd" << "" << false << "DESEJA REALMENTE ATIVAR TODOS PRODUTOS"
                                     << unchanged;
        // With a code in the field, the buttons that act on all products do nothing and ask
        // nothing. No answer is queued, which is what `cleanup` checks.
        QTest::newRow("code typed: nothing") << "btAtivaProd" << "123" << false << "" << unchanged;
    }
    void productWindowAll() {
        QFETCH(QString, button);
        QFETCH(QString, code);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        QFETCH(QString, active);
        mt::TfrmCadProdCompl window(*run_->context);
        open(window);
        if (!code.isEmpty()) typeAndLeave(window, "edCodProd", code);
        // The answer has to be queued before the click, because the dialog asks during the click.
        if (!question.isEmpty()) yes ? run_->dialogs.answerYes() : run_->dialogs.answerNo();
        kq::test::click(window, button);
        QCOMPARE(run_->dialogs.texts(ScriptedDialogs::Kind::Question), question.isEmpty() ? QStringList{} : QStringList{question});
        // `shown()` lists every dialog shown, and the question must be the last one.
        if (!question.isEmpty()) QCOMPARE(run_->dialogs.shown().last().title, QStringLiteral("Atenção"));
        QCOMPARE(run_->dialogs.messages(), QStringList{});
        QCOMPARE(column(read(QStringLiteral("ITENS.dbf")), QStringLiteral("ATIVO")), active);
    }

    // A folder that does not open is told once, and the operation stops.
    void connectionFailure_data() {
        QTest::addColumn<bool>("entryEditor");
        QTest::newRow("product complement") << false;
        QTest::newRow("entry items") << true;
    }
    void connectionFailure() {
        QFETCH(bool, entryEditor);
        std::unique_ptr<QWidget> window;
        if (entryEditor)
            window = std::make_unique<mt::TfrmAltNFEntrada>(*run_->context);
        else
            window = std::make_unique<mt::TfrmCadProdCompl>(*run_->context);
        // The path names a folder that does not exist in the test folder, so connecting fails.
        open(*window, run_->folder.file(QStringLiteral("ausente")));
        // The connection is opened only when the lookup runs, when focus leaves the first field.
        typeAndLeave(*window, entryEditor ? "edNF_Entrada" : "edCodProd", entryEditor ? "000100" : "123");
        QCOMPARE(run_->dialogs.errors(), QStringList{QStringLiteral("ERRO AO CONECTAR NO BANCO DE DADOS")});
        // The connection error is the only dialog. No "not found" message follows it.
        QCOMPARE(run_->dialogs.messages().size(), 1);
        // The code is left as typed, not padded, because no lookup ran.
        if (!entryEditor) QCOMPARE(text(*window, "edCodProd"), QStringLiteral("123"));
    }

    void entryWindowInvoice_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<int>("items");
        QTest::newRow("found") << "000100" << QStringList{} << "00007 FORNECEDOR UM" << 2;
        // When the number is refused, the supplier fields stay empty (the joined string is one
        // blank) and the grid is empty.
        QTest::newRow("two suppliers") << "000200" << QStringList{"NOTA NÃO ENCONTRADA"} << " " << 0;
        QTest::newRow("absent") << "123" << QStringList{"NOTA NÃO ENCONTRADA"} << " " << 0;
    }
    void entryWindowInvoice() {
        QFETCH(QString, number);
        QFETCH(QStringList, messages);
        QFETCH(QString, supplier);
        QFETCH(int, items);
        mt::TfrmAltNFEntrada window(*run_->context);
        open(window);
        typeAndLeave(window, "edNF_Entrada", number);
        QCOMPARE(run_->dialogs.messages(), messages);
        QCOMPARE(text(window, "edCodFornec") + u' ' + text(window, "edNomeFornec"), supplier);
        auto* grid = kq::test::control<QTableView>(window, "dbgItens");
        QCOMPARE(grid->model()->rowCount(), items);
        // After a refusal, focus returns to the number field.
        if (!messages.isEmpty()) QCOMPARE(window.focusWidget(), kq::test::control<QWidget>(window, "edNF_Entrada"));
    }

    // The grid edits CST and CFOP only; "GRAVAR" writes them to the invoice's items and reads them again.
    void entryWindowSave() {
        mt::TfrmAltNFEntrada window(*run_->context);
        open(window);
        typeAndLeave(window, "edNF_Entrada", QStringLiteral("000100"));
        QAbstractItemModel* grid = kq::test::control<QTableView>(window, "dbgItens")->model();
        // The columns are sequence, description, CST and CFOP, and only the last two take edits.
        QCOMPARE(grid->headerData(1, Qt::Horizontal).toString(), QStringLiteral("DESCRIÇÃO"));
        QVERIFY(!grid->setData(grid->index(0, 0), QStringLiteral("X")));
        QVERIFY(!(grid->flags(grid->index(0, 1)) & Qt::ItemIsEditable));
        // The edit is accepted, but the grid keeps only 4 characters of "06012", as the next check
        // shows.
        QVERIFY(grid->setData(grid->index(0, 2), QStringLiteral("06012")));
        // Grid row 1 is 000100 item 2, which is the third row in the file.
        QVERIFY(grid->setData(grid->index(1, 3), QStringLiteral("1403")));
        QCOMPARE(grid->data(grid->index(0, 2)).toString(), QStringLiteral("0601"));
        kq::test::click(window, "btGravar");
        QCOMPARE(run_->dialogs.messages(), QStringList{});
        const QJsonArray rows = read(QStringLiteral("ARQ_ENT1.dbf"));
        QCOMPARE(column(rows, QStringLiteral("CST")), QStringLiteral("060|000|000|000"));
        // The CFOP change lands on the third file row, the item matched by invoice and sequence.
        QCOMPARE(column(rows, QStringLiteral("CFOP")), QStringLiteral("1102|1102|1403|1102"));
        // After saving, the grid reads the items again and now shows the 3-character CST that was
        // stored.
        QCOMPARE(grid->data(grid->index(0, 2)).toString(), QStringLiteral("060"));
        kq::test::click(window, "btGravaTabela");
        // btGravaTabela empties the number field and the grid.
        QCOMPARE(text(window, "edNF_Entrada"), QString());
        QCOMPARE(grid->rowCount(), 0);
    }

    // The items shown belong to the invoice found last: once another number is refused they are gone, and
    // "GRAVAR" writes nothing to the number the field holds.
    void entryWindowRefusedNumberWritesNothing() {
        mt::TfrmAltNFEntrada window(*run_->context);
        open(window);
        typeAndLeave(window, "edNF_Entrada", QStringLiteral("000100"));
        QAbstractItemModel* grid = kq::test::control<QTableView>(window, "dbgItens")->model();
        // An edit that must be lost once the next number is refused.
        QVERIFY(grid->setData(grid->index(0, 2), QStringLiteral("090")));
        typeAndLeave(window, "edNF_Entrada", QStringLiteral("000200"));
        // The refused number clears the items of the invoice found before it.
        QCOMPARE(grid->rowCount(), 0);
        kq::test::click(window, "btGravar");
        QCOMPARE(column(read(QStringLiteral("ARQ_ENT1.dbf")), QStringLiteral("CST")), QStringLiteral("000|000|000|000"));
        // GRAVAR adds no message of its own, so the refusal is the only dialog shown.
        QCOMPARE(run_->dialogs.messages(), QStringList{QStringLiteral("NOTA NÃO ENCONTRADA")});
    }

    // Enter moves to the next field, as Tab does.
    void enterMovesOn() {
        mt::TfrmCadProdCompl window(*run_->context);
        open(window);
        auto* code = kq::test::control<QLineEdit>(window, "edCodProd");
        code->setFocus();
        QTest::keyClicks(code, QStringLiteral("7"));
        QTest::keyClick(code, Qt::Key_Return);
        // Return triggers the lookup and moves focus past the description to the flag field, the
        // same way Tab does.
        QCOMPARE(window.focusWidget(), kq::test::control<QWidget>(window, "edAtivoProd"));
        QCOMPARE(text(window, "edAtivoProd"), QStringLiteral("N"));
    }
};

QTEST_MAIN(TestMaintenanceEditors)
#include "tst_maintenance_editors.moc"
