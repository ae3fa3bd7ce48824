#include "AppFixture.h"
#include "ScriptedDialogs.h"
#include "TestPaths.h"
#include "app/fPrincipal.h"
#include "base/Error.h"
#include "settings/AppSettings.h"
#include "ui/UpperLineEdit.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using kq::app::ButtonPage;
using kq::app::ButtonSpec;
using kq::app::ConnectionFactory;
using kq::app::TfrmPrincipal;
using kq::test::AppFixture;
using kq::test::ScriptedDialogs;

namespace {

// A tool window that closes itself once shown, after running `whileOpen` (which may press other buttons).
struct ToolProbe {
    int created = 0;
    std::function<void()> whileOpen;
    bool failToCreate = false;

    kq::app::ToolFactory factory() {
        return [this](QWidget* owner, kq::ui::ToolContext&) -> std::unique_ptr<QDialog> {
            if (failToCreate) throw kq::Error(QStringLiteral("Tabela ARQ_INV não encontrada"));
            ++created;
            auto window = std::make_unique<QDialog>(owner);
            QDialog* raw = window.get();
            QTimer::singleShot(0, raw, [this, raw] {
                if (whileOpen) whileOpen();
                raw->accept();
            });
            return window;
        };
    }
};

std::vector<ButtonSpec> withFactories(const QHash<QString, ToolProbe*>& probes) {
    std::vector<ButtonSpec> table = kq::app::toolButtons();
    for (auto& entry : table)
        if (ToolProbe* probe = probes.value(entry.objectName)) entry.factory = probe->factory();
    return table;
}

class Fixture {
public:
    explicit Fixture(const QHash<QString, ToolProbe*>& probes = {}, bool withLoginFile = false) {
        if (withLoginFile)
            app.writeLoginFile(QStringLiteral("RADU4170@"), kq::settings::app::loginFileKey(app.settings()));
        window = std::make_unique<TfrmPrincipal>(app.settings(), dialogs, ConnectionFactory::engines(app.settings()),
                                                 withFactories(probes));
        window->show();
    }

    void click(const QString& name) {
        QPushButton* b = window->button(name);
        QVERIFY2(b, qPrintable(name));
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void typeCode(const QString& code) {
        window->edCamDBF->clear();
        QTest::keyClicks(window->edCamDBF, code);
        QTest::mouseClick(window->spConfCamDBF, Qt::LeftButton);
    }
    void unlockByCode() {
        window->pgPrincipal->setCurrentIndex(1);
        typeCode(QStringLiteral("RADU4170@"));
    }

    AppFixture app;
    ScriptedDialogs dialogs;
    std::unique_ptr<TfrmPrincipal> window;
};

QFont buttonFont(const QPushButton* b) { return b->font(); }
// Enabled as far as the button itself goes (the support page's panel may still be locked).
bool enabledOnItsPage(const QPushButton* b) { return b->isEnabledTo(b->parentWidget()); }

}  // namespace

class TestPrincipalWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowFrame() {
        Fixture f;
        QCOMPARE(f.window->size(), QSize(809, 539));
        QCOMPARE(f.window->minimumSize(), f.window->maximumSize());
        QCOMPARE(f.window->windowTitle(), QStringLiteral("KQ Ferramentas"));
        const Qt::WindowFlags flags = f.window->windowFlags();
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowSystemMenuHint)));
        QCOMPARE(f.window->pgPrincipal->tabText(0), QStringLiteral("PAG. 01 (USUARIO)"));
        QCOMPARE(f.window->pgPrincipal->tabText(1), QStringLiteral("PAG. 02 (ZENT)"));
        QCOMPARE(f.window->pgPrincipal->currentIndex(), 0);
        QVERIFY(!f.window->pnlPg02->isEnabled());
        QCOMPARE(f.window->lbAjusDBF->text(), QStringLiteral("FERRAMENTAS KQ [V.2024-05-17 14:03]"));
        QCOMPARE(f.window->lbAjusteHost->text(), QStringLiteral("CONEXÃO DBF.: ERRO/ CONEXÃO FDB.: ERRO"));
        QVERIFY(!f.window->edCamDBF->isVisible() && !f.window->edHostFDB->isVisible());
        QVERIFY(!f.window->spConfCamDBF->isVisible() && !f.window->spDesisCamDBF->isVisible());
        QVERIFY(f.window->spFechar->isVisible());
    }

    void buttonsAtTheirCells() {
        ToolProbe probe;
        Fixture f({{QStringLiteral("spConsoleDBF"), &probe}});
        for (const ButtonSpec& entry : kq::app::toolButtons()) {
            QPushButton* b = f.window->button(entry.objectName);
            QVERIFY2(b, qPrintable(entry.objectName));
            QCOMPARE(b->text(), entry.caption);
            QVERIFY(b->font().bold());
            if (entry.page == ButtonPage::Migration) {
                QCOMPARE(b->parentWidget(), f.window->pnlMigra);
                QCOMPARE(b->size(), QSize(265, 22));
                QCOMPARE(b->y(), (entry.row - 1) * 22);
                QCOMPARE(buttonFont(b).pointSize(), 15);
                QVERIFY(QFontMetrics(b->font()).horizontalAdvance(b->text()) < b->width());
                continue;
            }
            QCOMPARE(b->parentWidget(), entry.page == ButtonPage::User ? f.window->tbsPg01 : f.window->pnlPg02);
            QCOMPARE(b->size(), QSize(265, 49));
            // 19 points, or as large as fits where a caption would be cut.
            QVERIFY(buttonFont(b).pointSize() <= 19 && buttonFont(b).pointSize() >= 16);
            QVERIFY(QFontMetrics(b->font()).horizontalAdvance(b->text()) < b->width());
            QCOMPARE(b->x() - (entry.column - 1) * 265, b->parentWidget()->findChildren<QPushButton*>().first()->x());
            QCOMPARE((b->y() - 2) / 49 + 1, entry.row);
        }
        // A tool whose window exists is enabled; one still to be built keeps its caption, disabled.
        QVERIFY(enabledOnItsPage(f.window->button(QStringLiteral("spConsoleDBF"))));
        QVERIFY(!enabledOnItsPage(f.window->button(QStringLiteral("spCopiaDBF"))));
        QVERIFY(!f.window->button(QStringLiteral("spRemotCliente"))->isEnabled());
        QVERIFY(!enabledOnItsPage(f.window->button(QStringLiteral("spAcessoSup"))));
        QVERIFY(enabledOnItsPage(f.window->button(QStringLiteral("spMigra"))));
        QVERIFY(!enabledOnItsPage(f.window->button(QStringLiteral("spTaskBar"))));

        const auto blanks = [](QWidget* page) {
            int count = 0;
            for (QPushButton* b : page->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
                if (b->text().isEmpty()) {
                    ++count;
                    if (b->isEnabled() || b->size() != QSize(265, 49)) return -1;
                }
            return count;
        };
        QCOMPARE(blanks(f.window->tbsPg01), 14);
        QCOMPARE(blanks(f.window->pnlPg02), 27 - 19);
        int migrationBlanks = 0;
        for (QPushButton* b : f.window->pnlMigra->findChildren<QPushButton*>())
            if (b->text().isEmpty()) {
                ++migrationBlanks;
                QVERIFY(!b->isEnabled());
            }
        QCOMPARE(migrationBlanks, 16);
    }

    void trayMenuInOrder() {
        Fixture f;
        QStringList items;
        for (QAction* a : f.window->pMenuTray->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items, QStringList({"XHARBOUR", "CONSOLE DBF", "CONSOLE FDB", "-", "GERADOR DE VERSÃO", "-",
                                     "FECHA CONEXAO BD", "REINICIA CONEXÃO BD", "-", "FINALIZAR PROGRAMA"}));
        QVERIFY(!f.window->TrayIcon->isVisible());
    }

    void codeTypedInLowerCaseUnlocks() {
        Fixture f;
        f.window->pgPrincipal->setCurrentIndex(1);
        QCOMPARE(f.window->lbAjusDBF->text(), QStringLiteral("ACESSO KQ: "));
        QVERIFY(f.window->edCamDBF->isVisible());
        QCOMPARE(f.window->edCamDBF->echoMode(), QLineEdit::Password);
        QCOMPARE(f.window->edCamDBF->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter), int('#'));
        QVERIFY(f.window->spConfCamDBF->isVisible() && f.window->spDesisCamDBF->isVisible());
        f.typeCode(QStringLiteral("  radu4170@ "));
        QVERIFY(f.window->pnlPg02->isEnabled());
        QVERIFY(!enabledOnItsPage(f.window->button(QStringLiteral("spTaskBar"))));
        QVERIFY(!f.window->edCamDBF->isVisible());
        QCOMPARE(f.window->lbAjusDBF->text(), QStringLiteral("FERRAMENTAS KQ [V.2024-05-17 14:03]"));
        QVERIFY(f.dialogs.shown().isEmpty());

        // Leaving the page locks it; coming back asks again.
        f.window->pgPrincipal->setCurrentIndex(0);
        QVERIFY(!f.window->pnlPg02->isEnabled());
        f.window->pgPrincipal->setCurrentIndex(1);
        QVERIFY(!f.window->pnlPg02->isEnabled());
        QCOMPARE(f.window->lbAjusDBF->text(), QStringLiteral("ACESSO KQ: "));
    }

    void wrongCodeReturnsToPage1() {
        Fixture f;
        f.window->pgPrincipal->setCurrentIndex(1);
        f.typeCode(QStringLiteral("RADU"));
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("ACESSO AUTORIZADO AO SUPORTE ZENT")});
        QCOMPARE(f.window->pgPrincipal->currentIndex(), 0);
        QVERIFY(!f.window->pnlPg02->isEnabled());
        QVERIFY(!f.window->edCamDBF->isVisible());
    }

    void loginFileUnlocksWithoutAsking() {
        ToolProbe generator;
        Fixture f({{QStringLiteral("spGeradoVersao"), &generator}}, true);
        f.window->pgPrincipal->setCurrentIndex(1);
        QVERIFY(f.window->pnlPg02->isEnabled());
        QVERIFY(!f.window->edCamDBF->isVisible());
        QVERIFY(enabledOnItsPage(f.window->button(QStringLiteral("spTaskBar"))));
        QVERIFY(f.window->button(QStringLiteral("spGeradoVersao"))->isEnabled());
        // "AMBIENTE XHARBOUR" has no command yet: it stays disabled.
        QVERIFY(!f.window->button(QStringLiteral("spRegDelphiXHarbour"))->isEnabled());
        f.click(QStringLiteral("spGeradoVersao"));
        QCOMPARE(generator.created, 1);
    }

    void guardedLaunchersFromTheTray() {
        ToolProbe consoleDbf, consoleFdb, generator;
        Fixture f({{QStringLiteral("spConsoleDBF"), &consoleDbf},
                   {QStringLiteral("spConsoleFDB"), &consoleFdb},
                   {QStringLiteral("spGeradoVersao"), &generator}});
        consoleDbf.whileOpen = [&] {
            f.window->trayAction(QStringLiteral("C2"))->trigger();
            f.window->trayAction(QStringLiteral("G1"))->trigger();
            f.window->trayAction(QStringLiteral("C1"))->trigger();
        };
        f.window->trayAction(QStringLiteral("C1"))->trigger();
        QCOMPARE(consoleDbf.created, 1);
        QCOMPARE(consoleFdb.created, 0);
        QCOMPARE(generator.created, 0);
        // Once the console is closed the others open again.
        f.window->trayAction(QStringLiteral("C2"))->trigger();
        QCOMPARE(consoleFdb.created, 1);
        QVERIFY(!f.window->trayAction(QStringLiteral("X1"))->isEnabled());
        QVERIFY(f.dialogs.shown().isEmpty());
    }

    void realConsoleOpensModallyAndIsFreed() {
        Fixture f;
        QString opened;
        QTimer::singleShot(50, f.window.get(), [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        f.window->trayAction(QStringLiteral("C1"))->trigger();
        QCOMPARE(opened, QStringLiteral("kq::consoles::TfrmConsoleDBF"));
        QCOMPARE(f.window->findChildren<QDialog*>().size(), 0);
    }

    void errorWhileCreatingAToolIsShownAndTheWindowStays() {
        ToolProbe cte;
        cte.failToCreate = true;
        Fixture f({{QStringLiteral("spManCTe"), &cte}});
        f.click(QStringLiteral("spManCTe"));
        QCOMPARE(f.dialogs.errors(), QStringList{QStringLiteral("Tabela ARQ_INV não encontrada")});
        QVERIFY(f.window->isVisible());
        cte.failToCreate = false;
        f.click(QStringLiteral("spManCTe"));
        QCOMPARE(cte.created, 1);
        // The CT-e window stays owned by the main window after a normal close.
        QCOMPARE(f.window->findChildren<QDialog*>().size(), 1);
    }

    void toolWindowIsFreedAfterClosing() {
        ToolProbe inss;
        Fixture f({{QStringLiteral("spCalcInss"), &inss}});
        f.click(QStringLiteral("spCalcInss"));
        f.click(QStringLiteral("spCalcInss"));
        QCOMPARE(inss.created, 2);
        QCOMPARE(f.window->findChildren<QDialog*>().size(), 0);
    }

    void migrationLauncher() {
        ToolProbe hx;
        Fixture f({{QStringLiteral("spMigraHX"), &hx}});
        f.unlockByCode();
        f.click(QStringLiteral("spMigra"));
        QVERIFY(f.window->pnlMigra->isVisible());
        QCOMPARE(f.window->pnlMigra->width(), 265);
        bool panelHiddenWhileOpen = false;
        QString promptWhileOpen;
        hx.whileOpen = [&] {
            panelHiddenWhileOpen = !f.window->pnlMigra->isVisible();
            promptWhileOpen = f.window->lbAjusDBF->text();
        };
        f.click(QStringLiteral("spMigraHX"));
        QCOMPARE(hx.created, 1);
        QVERIFY(panelHiddenWhileOpen);
        QCOMPARE(promptWhileOpen, QStringLiteral("ACESSO KQ: "));
        QVERIFY(!f.window->pnlMigra->isVisible());

        f.click(QStringLiteral("spMigra"));
        f.click(QStringLiteral("spCancMigra"));
        QVERIFY(!f.window->pnlMigra->isVisible());
        QCOMPARE(f.window->lbAjusDBF->text(), QStringLiteral("ACESSO KQ: "));
    }

    void orbelLauncherConnectsFirst() {
        ToolProbe seq;
        Fixture f({{QStringLiteral("spSeqInventario"), &seq}});
        bool tempOpen = false;
        seq.whileOpen = [&] { tempOpen = f.window->context().adConexTemp.isOpen(); };
        f.click(QStringLiteral("spSeqInventario"));
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("ERRO AO CONECTAR")});
        QCOMPARE(seq.created, 0);
        f.app.makeFolder(QStringLiteral("C:\\KQ\\ORBEL"));
        f.click(QStringLiteral("spSeqInventario"));
        QCOMPARE(seq.created, 1);
        QVERIFY(tempOpen);
    }

    void bottomPanelEdits() {
        Fixture f;
        f.unlockByCode();
        f.click(QStringLiteral("spConfAcessoDBF"));
        QCOMPARE(f.window->lbAjusDBF->text(), QStringLiteral("CAM. DBF.: "));
        QCOMPARE(f.window->edCamDBF->text(), QStringLiteral("C:\\KQ\\ESTOQUE"));
        QCOMPARE(f.window->edCamDBF->echoMode(), QLineEdit::Normal);
        QVERIFY(!f.window->lbAjusteHost->isVisible());
        QTest::mouseClick(f.window->spDesisCamDBF, Qt::LeftButton);
        QVERIFY(!f.window->lbAjusteHost->isVisible());
        QVERIFY(!f.window->edCamDBF->isVisible());

        f.click(QStringLiteral("spConfFDB"));
        QCOMPARE(f.window->lbAjusDBF->text(), QStringLiteral("CAM. FDB.: "));
        QCOMPARE(f.window->lbAjusteHost->text(), QStringLiteral("AJUSTE HOST FDB"));
        QVERIFY(f.window->edHostFDB->isVisible());
        QCOMPARE(f.window->edHostFDB->text(), QStringLiteral("LOCALHOST"));
        f.window->edCamDBF->clear();
        QTest::keyClicks(f.window->edCamDBF, QStringLiteral("c:\\fb\\nada.fdb"));
        f.window->edHostFDB->clear();
        QTest::mouseClick(f.window->spConfCamDBF, Qt::LeftButton);
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("FDB - ERRO DE CONECAO")});
        QCOMPARE(f.app.settings().readString(QStringLiteral("CaminhoFDB"), QStringLiteral("cam")),
                 QStringLiteral("C:\\FB\\NADA.FDB"));
        QVERIFY(f.window->lbAjusteHost->isVisible());
        QCOMPARE(f.window->lbAjusteHost->text(), QStringLiteral("CONEXÃO DBF.: ERRO/ CONEXÃO FDB.: ERRO"));
        QVERIFY(!f.window->edHostFDB->isVisible());
    }

    void fecharWithoutLoginFileCloses() {
        Fixture f;
        QSignalSpy closed(f.window.get(), &TfrmPrincipal::closed);
        QVERIFY(f.window->isVisible());
        QTest::mouseClick(f.window->spFechar, Qt::LeftButton);
        QVERIFY(!f.window->isVisible());
        QCOMPARE(closed.size(), 1);
    }

    void finalizarProgramaEndsEvenFromTheTray() {
        Fixture f({}, true);
        QSignalSpy closed(f.window.get(), &TfrmPrincipal::closed);
        QTest::mouseClick(f.window->spFechar, Qt::LeftButton);
        QCOMPARE(closed.size(), 0);
        f.window->trayAction(QStringLiteral("F1"))->trigger();
        QCOMPARE(closed.size(), 1);
        QVERIFY(!f.window->isVisible());
    }

    void fecharWithLoginFileHides() {
        Fixture f({}, true);
        QTest::mouseClick(f.window->spFechar, Qt::LeftButton);
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            QVERIFY(f.window->hiddenInTray());
            QVERIFY(!f.window->isVisible());
            QVERIFY(f.window->TrayIcon->isVisible());
        } else {
            // No notification area: the window goes to the task bar, where it can be brought back.
            QVERIFY(f.window->isMinimized());
            QVERIFY(!f.window->hiddenInTray());
        }
        f.window->TrayIconDblClick();
        QVERIFY(f.window->isVisible());
        QVERIFY(!f.window->isMinimized());
        QVERIFY(!f.window->TrayIcon->isVisible());
    }

    void startsInTheTrayWithTheLoginFile() {
        AppFixture app;
        app.writeLoginFile(QStringLiteral("X"), 7);
        ScriptedDialogs dialogs;
        TfrmPrincipal window(app.settings(), dialogs, ConnectionFactory::engines(app.settings()));
        window.showAtStart();
        QVERIFY(window.hiddenInTray() || window.isMinimized());
    }

    void trayClosesAndReopensTheDbfConnection() {
        Fixture f;
        f.app.makeFolder(QStringLiteral("C:\\KQ\\ESTOQUE"));
        f.window->trayAction(QStringLiteral("R1"))->trigger();
        QVERIFY(f.window->context().adConexao.isOpen());
        QCOMPARE(f.window->logic().connections().statusDBF(), QStringLiteral("OK"));
        // The state label is not redrawn by the tray.
        QCOMPARE(f.window->lbAjusteHost->text(), QStringLiteral("CONEXÃO DBF.: ERRO/ CONEXÃO FDB.: ERRO"));
        f.window->trayAction(QStringLiteral("F2"))->trigger();
        QVERIFY(!f.window->context().adConexao.isOpen());
    }

    void renderPages() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        const QString dir = kq::test::buildDir();
        QVERIFY(f.window->grab().save(dir + QStringLiteral("/principal_pag01.png")));
        f.unlockByCode();
        QVERIFY(f.window->grab().save(dir + QStringLiteral("/principal_pag02.png")));
        f.click(QStringLiteral("spMigra"));
        f.click(QStringLiteral("spConfFDB"));
        QVERIFY(f.window->grab().save(dir + QStringLiteral("/principal_pag02_migra.png")));
    }
};

QTEST_MAIN(TestPrincipalWindow)
#include "tst_principal_window.moc"
