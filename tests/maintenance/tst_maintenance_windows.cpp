#include "WindowRun.h"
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

    std::unique_ptr<kq::test::WindowRun> run_;

    QJsonArray read(const QString& file) const { return run_->read(file); }

private Q_SLOTS:
    void init() {
        run_ = std::make_unique<kq::test::WindowRun>();
        const auto product = [](const char* code, int year, const char* cgc) {
            return Row{{QStringLiteral("CODIG"), code}, {QStringLiteral("DTCOM"), QDate(year, 1, 1)},
                       {QStringLiteral("CGC"), cgc}, {QStringLiteral("QUANT"), 1}};
        };
        run_->folder.write(QStringLiteral("ITENS"), stock::items(),
                       {product("1", 2020, "X"), product("1", 2021, "X"), product("2", 2021, "Y")});
        run_->folder.write(QStringLiteral("FILANCA"), stock::movements(),
                       {{{QStringLiteral("CODIG"), "1"}, {QStringLiteral("OPERA"), "E"}, {QStringLiteral("QUANT"), 5}},
                        {{QStringLiteral("CODIG"), "1"}, {QStringLiteral("OPERA"), "S"}, {QStringLiteral("QUANT"), 2}}});
        run_->folder.write(QStringLiteral("ARQ_ENT1"), stock::invoiceItems(),
                       {{{QStringLiteral("NR_NF"), "9"}, {QStringLiteral("O1"), "N"}}});
        run_->folder.write(QStringLiteral("arq_inv"), QStringLiteral("DISC C40, CODIN C6"), {{{QStringLiteral("DISC"), "A"}}});
        run_->folder.write(QStringLiteral("ORDEM"), QStringLiteral("DISC C40"), {{{QStringLiteral("DISC"), "A"}}});
        kq::dbf::createTable(run_->folder.file(QStringLiteral("ORDEM.ATU")), kq::dbf::TableFormat::DBase3,
                             kq::demo::fieldSpecs(QStringLiteral("DISC C40")), 0x03);
        run_->folder.write(QStringLiteral("ARQ_SAI1"), stock::invoiceItems(),
                       {{{QStringLiteral("NR_NF"), "7"}, {QStringLiteral("CODIG"), "2"}, {QStringLiteral("DTEN"), QDate(2024, 5, 6)}}});
        run_->folder.write(QStringLiteral("arq_sai"), stock::invoiceHeaders(), {{{QStringLiteral("NR_NF"), "7"}}});
        run_->connect();
    }
    void cleanup() {
        QCOMPARE(run_->dialogs.pendingAnswers(), 0);
        run_.reset();
    }

    void reprocessWindowWritesBalances() {
        kq::maintenance::TfrmReprocessaProd window(*run_->context);
        QCOMPARE(window.windowTitle(), QStringLiteral("REPROCESSA PRODUTOS"));
        window.show();
        kq::test::click(window, "btGerar");
        QCOMPARE(run_->dialogs.messages(), QStringList{QStringLiteral("Reprocessamento Finalizado!!")});
        QCOMPARE(column(read(QStringLiteral("ITENS.dbf")), QStringLiteral("QUANT")), QStringLiteral("3|3|0"));
        QVERIFY(window.isVisible());
        kq::test::click(window, "btFechar");
        QVERIFY(!window.isVisible());
    }

    void inventoryWindow_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("codin");
        QTest::newRow("empty") << "   " << "Informe nome do Arquivo" << "";
        QTest::newRow("path refused") << "../ordem" << "Erro.: NOME DE TABELA INVÁLIDO" << "";
        QTest::newRow("absent table") << "outra" << "Erro.: TABELA OUTRA NÃO ENCONTRADA" << "";
        QTest::newRow("numbered") << "ordem" << "ATUALIZADO COM SUCESSO!" << "1";
    }
    void inventoryWindow() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, codin);
        kq::maintenance::TfrmAjSeqInv window(*run_->context);
        window.show();
        auto* field = kq::test::control<QLineEdit>(window, "edArquivo");
        QCOMPARE(field->maxLength(), 30);
        QTest::keyClicks(field, typed);
        kq::test::control<QPushButton>(window, "btAjustar")->setFocus();
        kq::test::click(window, "btAjustar");
        QCOMPARE(run_->dialogs.messages().size(), 1);
        QVERIFY2(run_->dialogs.messages().first().startsWith(message), qPrintable(run_->dialogs.messages().first()));
        if (typed.trimmed().isEmpty()) QCOMPARE(window.focusWidget(), field);
        QCOMPARE(column(read(QStringLiteral("arq_inv.dbf")), QStringLiteral("CODIN")), codin);
    }

    // The boxes exclude each other once clicked; neither ticked, or a date half typed, stops the run.
    void filancaWindow_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("codes");
        QTest::newRow("no kind") << QStringList{} << "" << "DEVE ESCOLHER ENTRADA OU SAIDA" << "1|1";
        QTest::newRow("exits") << QStringList{"chEntrada", "chSaida"} << "" << "PROCESSO FINALIZADO!" << "1|1|2";
        QTest::newRow("exits from a later date") << QStringList{"chSaida"} << "07052024" << "PROCESSO FINALIZADO!" << "1|1";
        QTest::newRow("date half typed") << QStringList{"chSaida"} << "0705" << "\"07/05/    \" NÃO É UMA DATA VÁLIDA"
                                         << "1|1";
    }
    void filancaWindow() {
        QFETCH(QStringList, clicks);
        QFETCH(QString, date);
        QFETCH(QString, message);
        QFETCH(QString, codes);
        kq::maintenance::TfrmFilancaNaoGerado window(*run_->context);
        window.show();
        auto* entries = kq::test::control<QCheckBox>(window, "chEntrada");
        auto* exits = kq::test::control<QCheckBox>(window, "chSaida");
        QVERIFY(!entries->isChecked() && !exits->isChecked());
        for (const QString& box : clicks) {
            QTest::mouseClick(kq::test::control<QCheckBox>(window, box), Qt::LeftButton, {}, QPoint(5, 5));
            QCOMPARE(entries->isChecked(), box == QStringLiteral("chEntrada"));
            QCOMPARE(exits->isChecked(), box == QStringLiteral("chSaida"));
        }
        auto* field = kq::test::control<QLineEdit>(window, "edDtInicial");
        field->setFocus();
        field->home(false);
        QTest::keyClicks(field, date);
        kq::test::click(window, "btGerar");
        QCOMPARE(run_->dialogs.messages().size(), 1);
        QVERIFY2(run_->dialogs.messages().first().contains(message), qPrintable(run_->dialogs.messages().first()));
        QCOMPARE(column(read(QStringLiteral("FILANCA.dbf")), QStringLiteral("CODIG")), codes);
        kq::test::click(window, "btLimpar");
        QVERIFY(!kq::test::control<kq::ui::MaskedDateEdit>(window, "edDtInicial")->date());
    }

    void duplicatesCommand() {
        kq::maintenance::pExcluiProdDuplicados(nullptr, *run_->context);
        QCOMPARE(run_->dialogs.messages(), QStringList{QStringLiteral("EXCLUIDO PRODUTOS DUPLICADOS COM SUCESSO\r"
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
            run_->dialogs.answerInput(QStringLiteral("ORDEM"));
        else
            run_->dialogs.cancelInput();
        kq::maintenance::spCopiaDBFClick(nullptr, *run_->context);
        QCOMPARE(run_->dialogs.texts(ScriptedDialogs::Kind::Input), QStringList{QString()});
        QCOMPARE(run_->dialogs.shown().first().title, QStringLiteral("INFORME NOME DA TABELA:"));
        QCOMPARE(run_->dialogs.messages(), answered ? QStringList{QStringLiteral("COPIA CONCLUIDA")} : QStringList{});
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
            run_->dialogs.answerYes();
        else
            run_->dialogs.answerNo();
        kq::maintenance::spAtNotasImportacaoXMLClick(nullptr, *run_->context);
        QCOMPARE(run_->dialogs.shown().first().title, QStringLiteral("Atenção"));
        QCOMPARE(run_->dialogs.messages(), yes ? QStringList{QStringLiteral("NOTAS AJUSTADAS PARA IMPORTADA!")} : QStringList{});
        QCOMPARE(column(read(QStringLiteral("ARQ_ENT1.dbf")), QStringLiteral("O1")), o1);
    }
};

QTEST_MAIN(TestMaintenanceWindows)
#include "tst_maintenance_windows.moc"
