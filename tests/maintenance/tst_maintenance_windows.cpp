/*
 * Tests the maintenance windows and the main window's commands, offscreen, on a folder written
 * again for each test. `init` builds tables whose results are easy to tell apart and puts them
 * into a `ToolContext` shared by every window and command. `ScriptedDialogs` records each message
 * and serves queued answers, and `cleanup` fails any test that leaves an answer unused. Each test
 * drives one window or command, then checks the messages shown and the tables read back through
 * python3-dbfread.
 */
#include "MaintenanceFixture.h"
#include "ScriptedDialogs.h"
#include "WindowControls.h"

#include "dbf/TableCreator.h"
#include "demo/DemoStockLayouts.h"
#include "maintenance/MainCommands.h"
#include "maintenance/fAjSeqInv.h"
#include "maintenance/fFilancaNaoGerado.h"
#include "maintenance/fReprocessaProd.h"
#include "settings/IniFile.h"
#include "ui/MaskedDateEdit.h"
#include "ui/ToolContext.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using kq::demo::Row;
using kq::test::column;
using kq::test::ScriptedDialogs;
namespace stock = kq::demo::stock;

// The maintenance windows and the main window's commands, offscreen, on a DBF folder, answered by a script.
class TestMaintenanceWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<kq::test::MaintenanceFolder> folder_;
    std::unique_ptr<kq::dbf::FolderConnection> db_;
    std::unique_ptr<kq::settings::IniFile> ini_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<kq::ui::ToolContext> context_;

    // A read error is only logged, so the comparison that follows fails on the rows that are
    // missing.
    QJsonArray read(const QString& file) {
        QString error;
        const QJsonArray rows = folder_->dbfread(file, &error);
        if (!error.isEmpty()) qWarning("python3-dbfread: %s", qPrintable(error));
        return rows;
    }

private Q_SLOTS:
    void init() {
        folder_ = std::make_unique<kq::test::MaintenanceFolder>();
        const auto product = [](const char* code, int year, const char* cgc) {
            return Row{{QStringLiteral("CODIG"), code}, {QStringLiteral("DTCOM"), QDate(year, 1, 1)},
                       {QStringLiteral("CGC"), cgc}, {QStringLiteral("QUANT"), 1}};
        };
        // Product 1 is in two rows, which gives the duplicates command something to remove and
        // gives the balance two rows to write.
        folder_->write(QStringLiteral("ITENS"), stock::items(),
                       {product("1", 2020, "X"), product("1", 2021, "X"), product("2", 2021, "Y")});
        // Product 1 has 5 in and 2 out, so its balance is 3. Product 2 has no movements.
        folder_->write(QStringLiteral("FILANCA"), stock::movements(),
                       {{{QStringLiteral("CODIG"), "1"}, {QStringLiteral("OPERA"), "E"}, {QStringLiteral("QUANT"), 5}},
                        {{QStringLiteral("CODIG"), "1"}, {QStringLiteral("OPERA"), "S"}, {QStringLiteral("QUANT"), 2}}});
        folder_->write(QStringLiteral("ARQ_ENT1"), stock::invoiceItems(),
                       {{{QStringLiteral("NR_NF"), "9"}, {QStringLiteral("O1"), "N"}}});
        // The only row has an empty CODIN, which the inventory window fills.
        folder_->write(QStringLiteral("arq_inv"), QStringLiteral("DISC C40, CODIN C6"), {{{QStringLiteral("DISC"), "A"}}});
        folder_->write(QStringLiteral("ORDEM"), QStringLiteral("DISC C40"), {{{QStringLiteral("DISC"), "A"}}});
        // ORDEM.ATU starts empty, so a row in it after the copy command can only come from the
        // copy.
        kq::dbf::createTable(folder_->file(QStringLiteral("ORDEM.ATU")), kq::dbf::TableFormat::DBase3,
                             kq::demo::fieldSpecs(QStringLiteral("DISC C40")), 0x03);
        // One exit item, dated 2024-05-06 with no movement, for the FILANCA window to find.
        folder_->write(QStringLiteral("ARQ_SAI1"), stock::invoiceItems(),
                       {{{QStringLiteral("NR_NF"), "7"}, {QStringLiteral("CODIG"), "2"}, {QStringLiteral("DTEN"), QDate(2024, 5, 6)}}});
        folder_->write(QStringLiteral("arq_sai"), stock::invoiceHeaders(), {{{QStringLiteral("NR_NF"), "7"}}});
        db_ = folder_->connect();
        ini_ = std::make_unique<kq::settings::IniFile>(folder_->file(QStringLiteral("zeZuzurivedaz.ini")));
        dialogs_ = std::make_unique<ScriptedDialogs>();
        // The same connection is passed in all three connection slots, with an empty callback as
        // the last member.
        context_ = std::make_unique<kq::ui::ToolContext>(kq::ui::ToolContext{*db_, *db_, *db_, *ini_, *dialogs_, [] {}});
    }
    void cleanup() {
        QCOMPARE(dialogs_->pendingAnswers(), 0);
        // The context holds references to the connection and the dialogs, so it is destroyed
        // before them, and the connection before the folder.
        context_.reset();
        db_.reset();
        folder_.reset();
    }

    void reprocessWindowWritesBalances() {
        kq::maintenance::TfrmReprocessaProd window(*context_);
        QCOMPARE(window.windowTitle(), QStringLiteral("REPROCESSA PRODUTOS"));
        window.show();
        kq::test::click(window, "btGerar");
        QCOMPARE(dialogs_->messages(), QStringList{QStringLiteral("Reprocessamento Finalizado!!")});
        // Both rows of product 1 get 5 - 2 = 3. Product 2 gets 0.
        QCOMPARE(column(read(QStringLiteral("ITENS.dbf")), QStringLiteral("QUANT")), QStringLiteral("3|3|0"));
        // The finishing message does not close the window. Only btFechar does.
        QVERIFY(window.isVisible());
        kq::test::click(window, "btFechar");
        QVERIFY(!window.isVisible());
    }

    void inventoryWindow_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("codin");
        // A name that is only blanks counts as empty.
        QTest::newRow("empty") << "   " << "Informe nome do Arquivo" << "";
        QTest::newRow("path refused") << "../ordem" << "Erro.: NOME DE TABELA INVÁLIDO" << "";
        QTest::newRow("absent table") << "outra" << "Erro.: TABELA OUTRA NÃO ENCONTRADA" << "";
        QTest::newRow("numbered") << "ordem" << "ATUALIZADO COM SUCESSO!" << "1";
    }
    void inventoryWindow() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, codin);
        kq::maintenance::TfrmAjSeqInv window(*context_);
        window.show();
        auto* field = kq::test::control<QLineEdit>(window, "edArquivo");
        QCOMPARE(field->maxLength(), 30);
        QTest::keyClicks(field, typed);
        kq::test::control<QPushButton>(window, "btAjustar")->setFocus();
        kq::test::click(window, "btAjustar");
        QCOMPARE(dialogs_->messages().size(), 1);
        QVERIFY2(dialogs_->messages().first().startsWith(message), qPrintable(dialogs_->messages().first()));
        // After an empty name, focus returns to the field.
        if (typed.trimmed().isEmpty()) QCOMPARE(window.focusWidget(), field);
        // Only the "ordem" row changes the table, writing 1 into CODIN.
        QCOMPARE(column(read(QStringLiteral("arq_inv.dbf")), QStringLiteral("CODIN")), codin);
    }

    // The boxes exclude each other once clicked; neither ticked, or a date half typed, stops the run.
    void filancaWindow_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("codes");
        QTest::newRow("no kind") << QStringList{} << "" << "DEVE ESCOLHER ENTRADA OU SAIDA" << "1|1";
        // Clicking chEntrada and then chSaida leaves only chSaida ticked. The unmoved 2024-05-06
        // exit item gets a movement for product 2.
        QTest::newRow("exits") << QStringList{"chEntrada", "chSaida"} << "" << "PROCESSO FINALIZADO!" << "1|1|2";
        // The date 07/05/2024 is after the item's 2024-05-06, so nothing is written.
        QTest::newRow("exits from a later date") << QStringList{"chSaida"} << "07052024" << "PROCESSO FINALIZADO!" << "1|1";
        // The message quotes the date as the mask shows it, with blanks for the year.
        QTest::newRow("date half typed") << QStringList{"chSaida"} << "0705" << "\"07/05/    \" NÃO É UMA DATA VÁLIDA"
                                         << "1|1";
    }
    void filancaWindow() {
        QFETCH(QStringList, clicks);
        QFETCH(QString, date);
        QFETCH(QString, message);
        QFETCH(QString, codes);
        kq::maintenance::TfrmFilancaNaoGerado window(*context_);
        window.show();
        auto* entries = kq::test::control<QCheckBox>(window, "chEntrada");
        auto* exits = kq::test::control<QCheckBox>(window, "chSaida");
        QVERIFY(!entries->isChecked() && !exits->isChecked());
        for (const QString& box : clicks) {
            // Each click must tick the clicked box and clear the other one.
            QTest::mouseClick(kq::test::control<QCheckBox>(window, box), Qt::LeftButton, {}, QPoint(5, 5));
            QCOMPARE(entries->isChecked(), box == QStringLiteral("chEntrada"));
            QCOMPARE(exits->isChecked(), box == QStringLiteral("chSaida"));
        }
        auto* field = kq::test::control<QLineEdit>(window, "edDtInicial");
        field->setFocus();
        // The cursor goes to the start of the mask, so the digits fill it from day to year.
        field->home(false);
        QTest::keyClicks(field, date);
        kq::test::click(window, "btGerar");
        QCOMPARE(dialogs_->messages().size(), 1);
        QVERIFY2(dialogs_->messages().first().contains(message), qPrintable(dialogs_->messages().first()));
        QCOMPARE(column(read(QStringLiteral("FILANCA.dbf")), QStringLiteral("CODIG")), codes);
        kq::test::click(window, "btLimpar");
        // btLimpar leaves the date field holding no date.
        QVERIFY(!kq::test::control<kq::ui::MaskedDateEdit>(window, "edDtInicial")->date());
    }

    void duplicatesCommand() {
        // Product 1's second row is removed, leaving one row per code.
        kq::maintenance::pExcluiProdDuplicados(nullptr, *context_);
        QCOMPARE(dialogs_->messages(), QStringList{QStringLiteral("EXCLUIDO PRODUTOS DUPLICADOS COM SUCESSO\r"
                                                                  "FAVOR FECHAR ESTE PROGRAMA E ORGANIZAR TABELAS")});
        QCOMPARE(column(read(QStringLiteral("ITENS.dbf")), QStringLiteral("CODIG")), QStringLiteral("1|2"));
    }

    void copyCommand_data() {
        QTest::addColumn<bool>("answered");
        QTest::newRow("cancelled") << false;
        QTest::newRow("table named") << true;
    }
    void copyCommand() {
        QFETCH(bool, answered);
        if (answered)
            dialogs_->answerInput(QStringLiteral("ORDEM"));
        else
            dialogs_->cancelInput();
        kq::maintenance::spCopiaDBFClick(nullptr, *context_);
        QCOMPARE(dialogs_->texts(ScriptedDialogs::Kind::Input), QStringList{QString()});
        QCOMPARE(dialogs_->shown().first().title, QStringLiteral("INFORME NOME DA TABELA:"));
        QCOMPARE(dialogs_->messages(), answered ? QStringList{QStringLiteral("COPIA CONCLUIDA")} : QStringList{});
        // With ORDEM named, its one row is copied into ORDEM.ATU. Cancelling writes nothing and
        // shows no message.
        QCOMPARE(read(QStringLiteral("ORDEM.ATU")).size(), answered ? 1 : 0);
    }

    void notesCommand_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("o1");
        QTest::newRow("no") << false << "N";
        QTest::newRow("yes") << true << "S";
    }
    void notesCommand() {
        QFETCH(bool, yes);
        QFETCH(QString, o1);
        if (yes)
            dialogs_->answerYes();
        else
            dialogs_->answerNo();
        kq::maintenance::spAtNotasImportacaoXMLClick(nullptr, *context_);
        QCOMPARE(dialogs_->shown().first().title, QStringLiteral("Atenção"));
        QCOMPARE(dialogs_->messages(), yes ? QStringList{QStringLiteral("NOTAS AJUSTADAS PARA IMPORTADA!")} : QStringList{});
        // Answering yes sets O1 of the one item to S. Answering no leaves it as N.
        QCOMPARE(column(read(QStringLiteral("ARQ_ENT1.dbf")), QStringLiteral("O1")), o1);
    }
};

QTEST_MAIN(TestMaintenanceWindows)
#include "tst_maintenance_windows.moc"
