/*
 * Drives the real TfrmPrincipal window, with ScriptedDialogs recording message boxes instead of
 * showing them and ToolProbe factories taking the place of chosen tool windows. Fixture builds an
 * AppFixture installation, optionally writes a login file with the accepted code, and puts the
 * probes' factories into the table from toolButtons before building and showing the window. Its
 * helpers find controls by object name and type a code into edCamDBF. The cases check the frame
 * and the button grid, the tray menu, unlocking page 2, bottom-panel edits, one-tool-at-a-time
 * launching, freeing of tool windows, and how closing differs with and without the login file.
 */
#include "AppFixture.h"
#include "ScriptedDialogs.h"
#include "TestPaths.h"
#include "WindowControls.h"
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
#include <QWindow>

using kq::app::ButtonPage;
using kq::app::ButtonSpec;
using kq::app::ConnectionFactory;
using kq::app::TfrmPrincipal;
using kq::test::AppFixture;
using kq::test::ScriptedDialogs;

namespace {

// A tool window that closes itself once shown, after running `whileOpen` (which may press other buttons).
struct ToolProbe {
    // Counts only factory calls that returned a window; a call made to fail does not count.
    int created = 0;
    std::function<void()> whileOpen;
    bool failToCreate = false;

    kq::app::ToolFactory factory() {
        return [this](QWidget* owner, kq::ui::ToolContext&) -> std::unique_ptr<QDialog> {
            // Throws before counting and before building a window, so the main window's error
            // handling gets a kq::Error to show.
            if (failToCreate) throw kq::Error(QStringLiteral("Tabela ARQ_INV não encontrada"));
            ++created;
            auto window = std::make_unique<QDialog>(owner);
            QDialog* raw = window.get();
            // The single shot runs once the dialog's event loop is turning, that is while it is
            // shown. With raw as context it is dropped if the dialog is destroyed first; whileOpen
            // then runs with the tool still open.
            QTimer::singleShot(0, raw, [this, raw] {
                if (whileOpen) whileOpen();
                raw->accept();
            });
            return window;
        };
    }
};

// probes.value gives nullptr for names with no probe, so those buttons keep the factory from
// toolButtons.
std::vector<ButtonSpec> withFactories(const QHash<QString, ToolProbe*>& probes) {
    std::vector<ButtonSpec> table = kq::app::toolButtons();
    for (auto& entry : table)
        if (ToolProbe* probe = probes.value(entry.objectName)) entry.factory = probe->factory();
    return table;
}

class Fixture {
public:
    explicit Fixture(const QHash<QString, ToolProbe*>& probes = {}, bool withLoginFile = false) {
        // Written before the window is built, so the window finds the login file from its start.
        if (withLoginFile)
            app.writeLoginFile(QStringLiteral("RADU4170@"), kq::settings::app::loginFileKey(app.settings()));
        window = std::make_unique<TfrmPrincipal>(app.settings(), dialogs, ConnectionFactory::engines(app.settings()),
                                                 withFactories(probes));
        window->show();
    }

    template <typename T>
    T* get(const char* name) const {
        return kq::test::control<T>(*window, QString::fromLatin1(name));
    }
    QPushButton* button(const QString& name) const { return kq::test::control<QPushButton>(*window, name); }
    QAction* action(const QString& name) const { return kq::test::control<QAction>(*window, name); }
    void click(const QString& name) { kq::test::click(*window, name); }
    // Clears the field first, since the prompt keeps what it held before, then presses "CONFIRMAR"
    // (spConfCamDBF).
    void typeCode(const QString& code) {
        get<QLineEdit>("edCamDBF")->clear();
        QTest::keyClicks(get<QLineEdit>("edCamDBF"), code);
        QTest::mouseClick(get<QPushButton>("spConfCamDBF"), Qt::LeftButton);
    }
    // Showing page 2 without a login file puts the bottom panel into the code prompt.
    void unlockByCode() {
        get<QTabWidget>("pgPrincipal")->setCurrentIndex(1);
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
        // Equal minimum and maximum sizes keep the window from being resized.
        QCOMPARE(f.window->size(), QSize(809, 539));
        QCOMPARE(f.window->minimumSize(), f.window->maximumSize());
        QCOMPARE(f.window->windowTitle(), QStringLiteral("KQ Ferramentas"));
        const Qt::WindowFlags flags = f.window->windowFlags();
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowSystemMenuHint)));
        QCOMPARE(f.get<QTabWidget>("pgPrincipal")->tabText(0), QStringLiteral("PAG. 01 (USUARIO)"));
        QCOMPARE(f.get<QTabWidget>("pgPrincipal")->tabText(1), QStringLiteral("PAG. 02 (ZENT)"));
        QCOMPARE(f.get<QTabWidget>("pgPrincipal")->currentIndex(), 0);
        QVERIFY(!f.get<QWidget>("pnlPg02")->isEnabled());
        QCOMPARE(f.get<QLabel>("lbAjusDBF")->text(), QStringLiteral("FERRAMENTAS KQ [V.2024-05-17 14:03]"));
        // Both connections fail at start: the fixture has neither the DBF folder nor a Firebird
        // database.
        QCOMPARE(f.get<QLabel>("lbAjusteHost")->text(), QStringLiteral("CONEXÃO DBF.: ERRO/ CONEXÃO FDB.: ERRO"));
        QVERIFY(!f.get<QLineEdit>("edCamDBF")->isVisible() && !f.get<QLineEdit>("edHostFDB")->isVisible());
        QVERIFY(!f.get<QPushButton>("spConfCamDBF")->isVisible() && !f.get<QPushButton>("spDesisCamDBF")->isVisible());
        QVERIFY(f.get<QPushButton>("spFechar")->isVisible());
    }

    // Checks every entry of the button table against the cell it says. Migration buttons are
    // 265×22 and stack at (row − 1) × 22 in pnlMigra. The others are 265×49 in a grid of 265-wide
    // columns, with row r starting at y = 2 + (r − 1) × 49, so row 3 covers y 100 to 148.
    void buttonsAtTheirCells() {
        ToolProbe probe;
        Fixture f({{QStringLiteral("spConsoleDBF"), &probe}});
        for (const ButtonSpec& entry : kq::app::toolButtons()) {
            QPushButton* b = f.button(entry.objectName);
            QVERIFY2(b, qPrintable(entry.objectName));
            QCOMPARE(b->text(), entry.caption);
            QVERIFY(b->font().bold());
            if (entry.page == ButtonPage::Migration) {
                QCOMPARE(b->parentWidget(), f.get<QWidget>("pnlMigra"));
                QCOMPARE(b->size(), QSize(265, 22));
                QCOMPARE(b->y(), (entry.row - 1) * 22);
                QCOMPARE(buttonFont(b).pointSize(), 15);
                QVERIFY(QFontMetrics(b->font()).horizontalAdvance(b->text()) < b->width());
                continue;
            }
            QCOMPARE(b->parentWidget(), entry.page == ButtonPage::User ? f.get<QWidget>("tbsPg01") : f.get<QWidget>("pnlPg02"));
            QCOMPARE(b->size(), QSize(265, 49));
            // 19 points, or as large as fits where a caption would be cut.
            QVERIFY(buttonFont(b).pointSize() <= 19 && buttonFont(b).pointSize() >= 16);
            QVERIFY(QFontMetrics(b->font()).horizontalAdvance(b->text()) < b->width());
            // The first child button's x is taken as column 1's offset, and each column sits 265
            // further right.
            QCOMPARE(b->x() - (entry.column - 1) * 265, b->parentWidget()->findChildren<QPushButton*>().first()->x());
            QCOMPARE((b->y() - 2) / 49 + 1, entry.row);
        }
        // A tool whose window or command exists is enabled.
        QVERIFY(enabledOnItsPage(f.button(QStringLiteral("spConsoleDBF"))));
        QVERIFY(enabledOnItsPage(f.button(QStringLiteral("spCopiaDBF"))));
        QVERIFY(enabledOnItsPage(f.button(QStringLiteral("spXlsPaises"))));
        // This button is disabled outright, not just through its locked page.
        QVERIFY(!f.button(QStringLiteral("spRemotCliente"))->isEnabled());
        // Without a login file these page-2 buttons stay disabled even on their own page.
        QVERIFY(!enabledOnItsPage(f.button(QStringLiteral("spAcessoSup"))));
        QVERIFY(enabledOnItsPage(f.button(QStringLiteral("spMigra"))));
        QVERIFY(!enabledOnItsPage(f.button(QStringLiteral("spTaskBar"))));

        // Counts the empty-caption filler buttons and gives -1 if any is enabled or not 265×49, so
        // a wrong filler fails the count comparison.
        const auto blanks = [](QWidget* page) {
            int count = 0;
            for (QPushButton* b : page->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
                if (b->text().isEmpty()) {
                    ++count;
                    if (b->isEnabled() || b->size() != QSize(265, 49)) return -1;
                }
            return count;
        };
        QCOMPARE(blanks(f.get<QWidget>("tbsPg01")), 14);
        // Page 2 is expected to hold 27 − 19, that is 8, fillers.
        QCOMPARE(blanks(f.get<QWidget>("pnlPg02")), 27 - 19);
        int migrationBlanks = 0;
        // Filler migration buttons are counted and must be disabled; their size is not checked.
        for (QPushButton* b : f.get<QWidget>("pnlMigra")->findChildren<QPushButton*>())
            if (b->text().isEmpty()) {
                ++migrationBlanks;
                QVERIFY(!b->isEnabled());
            }
        QCOMPARE(migrationBlanks, 16);
    }

    // A tool whose window is not built yet says so on its disabled button; the others carry no such hint.
    void toolsNotBuiltSayIt() {
        Fixture f;
        const QString hint = QStringLiteral("Esta ferramenta ainda não está disponível nesta versão.");
        for (const ButtonSpec& entry : kq::app::toolButtons()) {
            const QPushButton* b = f.button(entry.objectName);
            // Pending means a Tool-role entry with no action, and only pending buttons carry the
            // hint.
            const bool pending = entry.role == kq::app::ButtonRole::Tool && !entry.hasAction();
            QCOMPARE(b->toolTip(), pending ? hint : QString());
            if (pending) QVERIFY2(!b->isEnabled(), qPrintable(entry.objectName));
        }
    }

    void trayMenuInOrder() {
        Fixture f;
        QStringList items;
        // Separators are listed as "-" so their places in the menu are compared too.
        for (QAction* a : f.get<QMenu>("pMenuTray")->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items, QStringList({"XHARBOUR", "CONSOLE DBF", "CONSOLE FDB", "-", "GERADOR DE VERSÃO", "-",
                                     "FECHA CONEXAO BD", "REINICIA CONEXÃO BD", "-", "FINALIZAR PROGRAMA"}));
        // The tray icon stays hidden while the window is shown.
        QVERIFY(!f.get<QSystemTrayIcon>("TrayIcon")->isVisible());
    }

    void codeTypedInLowerCaseUnlocks() {
        Fixture f;
        f.get<QTabWidget>("pgPrincipal")->setCurrentIndex(1);
        QCOMPARE(f.get<QLabel>("lbAjusDBF")->text(), QStringLiteral("ACESSO KQ: "));
        QVERIFY(f.get<QLineEdit>("edCamDBF")->isVisible());
        QCOMPARE(f.get<QLineEdit>("edCamDBF")->echoMode(), QLineEdit::Password);
        // The password field masks with '#' through its style.
        QCOMPARE(f.get<QLineEdit>("edCamDBF")->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter), int('#'));
        QVERIFY(f.get<QPushButton>("spConfCamDBF")->isVisible() && f.get<QPushButton>("spDesisCamDBF")->isVisible());
        // Lower case and blanks are accepted here, because the field upper-cases what is typed
        // before the logic trims and checks it.
        f.typeCode(QStringLiteral("  radu4170@ "));
        QVERIFY(f.get<QWidget>("pnlPg02")->isEnabled());
        // Unlocking by code does not enable spTaskBar; only the login file does.
        QVERIFY(!enabledOnItsPage(f.button(QStringLiteral("spTaskBar"))));
        QVERIFY(!f.get<QLineEdit>("edCamDBF")->isVisible());
        QCOMPARE(f.get<QLabel>("lbAjusDBF")->text(), QStringLiteral("FERRAMENTAS KQ [V.2024-05-17 14:03]"));
        // A right code shows no dialog at all.
        QVERIFY(f.dialogs.shown().isEmpty());

        // Leaving the page locks it; coming back asks again.
        f.get<QTabWidget>("pgPrincipal")->setCurrentIndex(0);
        QVERIFY(!f.get<QWidget>("pnlPg02")->isEnabled());
        f.get<QTabWidget>("pgPrincipal")->setCurrentIndex(1);
        QVERIFY(!f.get<QWidget>("pnlPg02")->isEnabled());
        QCOMPARE(f.get<QLabel>("lbAjusDBF")->text(), QStringLiteral("ACESSO KQ: "));
    }

    void wrongCodeReturnsToPage1() {
        Fixture f;
        f.get<QTabWidget>("pgPrincipal")->setCurrentIndex(1);
        f.typeCode(QStringLiteral("RADU"));
        // A wrong code gives exactly one warning and sends the user back to page 1 with the page
        // still locked.
        QCOMPARE(f.dialogs.texts(ScriptedDialogs::Kind::Warning), QStringList{QStringLiteral("ACESSO AUTORIZADO AO SUPORTE ZENT")});
        QCOMPARE(f.dialogs.messages().size(), 1);
        QCOMPARE(f.get<QTabWidget>("pgPrincipal")->currentIndex(), 0);
        QVERIFY(!f.get<QWidget>("pnlPg02")->isEnabled());
        QVERIFY(!f.get<QLineEdit>("edCamDBF")->isVisible());
    }

    // Enter in the code field confirms, as "CONFIRMAR" does.
    void enterConfirmsTheCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("unlocked");
        QTest::newRow("right code") << "radu4170@" << true;
        QTest::newRow("wrong code") << "radu" << false;
    }
    void enterConfirmsTheCode() {
        QFETCH(QString, code);
        QFETCH(bool, unlocked);
        Fixture f;
        f.get<QTabWidget>("pgPrincipal")->setCurrentIndex(1);
        QLineEdit* field = f.get<QLineEdit>("edCamDBF");
        field->clear();
        QTest::keyClicks(field, code);
        // Return in the code field does what the "CONFIRMAR" click in typeCode does.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(f.get<QWidget>("pnlPg02")->isEnabled(), unlocked);
        QCOMPARE(f.get<QTabWidget>("pgPrincipal")->currentIndex(), unlocked ? 1 : 0);
        QCOMPARE(f.dialogs.texts(ScriptedDialogs::Kind::Warning).size(), unlocked ? 0 : 1);
        QVERIFY(!field->isVisible());
    }

    // While editing a connection setting Enter confirms nothing: the user leaves with "CONFIRMAR".
    void enterInAConnectionEditSavesNothing() {
        Fixture f;
        f.unlockByCode();
        f.click(QStringLiteral("spConfAcessoDBF"));
        // The field stays open and no dialog appears, so nothing was confirmed or saved.
        QTest::keyClick(f.get<QLineEdit>("edCamDBF"), Qt::Key_Return);
        QVERIFY(f.get<QLineEdit>("edCamDBF")->isVisible());
        QVERIFY(f.dialogs.shown().isEmpty());
    }

    // A login file with the accepted code unlocks page 2 as soon as it is shown, with no prompt,
    // and enables spTaskBar and the login-file buttons.
    void loginFileUnlocksWithoutAsking() {
        ToolProbe generator;
        Fixture f({{QStringLiteral("spGeradoVersao"), &generator}}, true);
        f.get<QTabWidget>("pgPrincipal")->setCurrentIndex(1);
        QVERIFY(f.get<QWidget>("pnlPg02")->isEnabled());
        QVERIFY(!f.get<QLineEdit>("edCamDBF")->isVisible());
        QVERIFY(enabledOnItsPage(f.button(QStringLiteral("spTaskBar"))));
        QVERIFY(f.button(QStringLiteral("spGeradoVersao"))->isEnabled());
        QVERIFY(f.button(QStringLiteral("spRegDelphiXHarbour"))->isEnabled());
        f.click(QStringLiteral("spGeradoVersao"));
        QCOMPARE(generator.created, 1);
        // "ESCONDER (TASK BAR)" from this page hides the window where it can be brought back.
        f.click(QStringLiteral("spTaskBar"));
        QVERIFY(f.window->hiddenInTray() || f.window->isMinimized());
        // The window goes to the tray when the system has one, and otherwise it is only minimized.
        QCOMPARE(f.window->hiddenInTray(), QSystemTrayIcon::isSystemTrayAvailable());
        // Double-clicking the tray icon brings the window back and out of the minimized state.
        Q_EMIT f.get<QSystemTrayIcon>("TrayIcon")->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(f.window->isVisible());
        QVERIFY(!f.window->isMinimized());
    }

    void guardedLaunchersFromTheTray() {
        ToolProbe consoleDbf, consoleFdb, generator;
        Fixture f({{QStringLiteral("spConsoleDBF"), &consoleDbf},
                   {QStringLiteral("spConsoleFDB"), &consoleFdb},
                   {QStringLiteral("spGeradoVersao"), &generator}});
        // While the DBF console is open, this triggers the FDB console, the generator and the DBF
        // console again; none of them may open.
        consoleDbf.whileOpen = [&] {
            f.action(QStringLiteral("C2"))->trigger();
            f.action(QStringLiteral("G1"))->trigger();
            f.action(QStringLiteral("C1"))->trigger();
        };
        f.action(QStringLiteral("C1"))->trigger();
        QCOMPARE(consoleDbf.created, 1);
        QCOMPARE(consoleFdb.created, 0);
        QCOMPARE(generator.created, 0);
        // Once the console is closed the others open again.
        f.action(QStringLiteral("C2"))->trigger();
        QCOMPARE(consoleFdb.created, 1);
        // The tray's items, like the version generator's, are not locked by the login file.
        QVERIFY(f.action(QStringLiteral("X1"))->isEnabled());
        QVERIFY(f.dialogs.shown().isEmpty());
    }

    // No probe is given, so the real DBF console opens modally. After 50 ms the timer closes
    // whatever modal widget is active and records its class.
    void realConsoleOpensModallyAndIsFreed() {
        Fixture f;
        QString opened;
        QTimer::singleShot(50, f.window.get(), [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        f.action(QStringLiteral("C1"))->trigger();
        QCOMPARE(opened, QStringLiteral("kq::consoles::TfrmConsoleDBF"));
        // The console leaves no QDialog behind under the main window, so it was deleted on close.
        QCOMPARE(f.window->findChildren<QDialog*>().size(), 0);
    }

    void errorWhileCreatingAToolIsShownAndTheWindowStays() {
        ToolProbe cte;
        cte.failToCreate = true;
        Fixture f({{QStringLiteral("spManCTe"), &cte}});
        f.click(QStringLiteral("spManCTe"));
        // The factory's error text is shown as an error dialog, and the main window stays open.
        QCOMPARE(f.dialogs.errors(), QStringList{QStringLiteral("Tabela ARQ_INV não encontrada")});
        QVERIFY(f.window->isVisible());
        cte.failToCreate = false;
        f.click(QStringLiteral("spManCTe"));
        // Once creation succeeds, the next click opens the window normally.
        QCOMPARE(cte.created, 1);
        // The CT-e window stays owned by the main window after a normal close.
        QCOMPARE(f.window->findChildren<QDialog*>().size(), 1);
    }

    void toolWindowIsFreedAfterClosing() {
        ToolProbe inss;
        Fixture f({{QStringLiteral("spCalcInss"), &inss}});
        f.click(QStringLiteral("spCalcInss"));
        f.click(QStringLiteral("spCalcInss"));
        // Each click builds a new window and none is left afterwards, so a tool window is freed,
        // not kept for reuse.
        QCOMPARE(inss.created, 2);
        QCOMPARE(f.window->findChildren<QDialog*>().size(), 0);
    }

    void migrationLauncher() {
        ToolProbe hx;
        Fixture f({{QStringLiteral("spMigraHX"), &hx}});
        f.unlockByCode();
        // spMigra opens the 265-wide migration panel on the unlocked page.
        f.click(QStringLiteral("spMigra"));
        QVERIFY(f.get<QWidget>("pnlMigra")->isVisible());
        QCOMPARE(f.get<QWidget>("pnlMigra")->width(), 265);
        bool panelHiddenWhileOpen = false;
        QString promptWhileOpen;
        hx.whileOpen = [&] {
            panelHiddenWhileOpen = !f.get<QWidget>("pnlMigra")->isVisible();
            promptWhileOpen = f.get<QLabel>("lbAjusDBF")->text();
        };
        f.click(QStringLiteral("spMigraHX"));
        QCOMPARE(hx.created, 1);
        // While the HX window is open the panel is hidden and the bottom label shows the code
        // prompt, and the panel stays hidden after the window closes.
        QVERIFY(panelHiddenWhileOpen);
        QCOMPARE(promptWhileOpen, QStringLiteral("ACESSO KQ: "));
        QVERIFY(!f.get<QWidget>("pnlMigra")->isVisible());

        f.click(QStringLiteral("spMigra"));
        // spCancMigra closes the panel without a tool and leaves the code prompt showing.
        f.click(QStringLiteral("spCancMigra"));
        QVERIFY(!f.get<QWidget>("pnlMigra")->isVisible());
        QCOMPARE(f.get<QLabel>("lbAjusDBF")->text(), QStringLiteral("ACESSO KQ: "));
    }

    void orbelLauncherConnectsFirst() {
        ToolProbe seq;
        Fixture f({{QStringLiteral("spSeqInventario"), &seq}});
        bool tempOpen = false;
        seq.whileOpen = [&] { tempOpen = f.window->context().adConexTemp.isOpen(); };
        f.click(QStringLiteral("spSeqInventario"));
        // Without the ORBEL folder the temporary connection fails: the user sees one message and
        // no window is built.
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("ERRO AO CONECTAR")});
        QCOMPARE(seq.created, 0);
        f.app.makeFolder(QStringLiteral("C:\\KQ\\ORBEL"));
        f.click(QStringLiteral("spSeqInventario"));
        QCOMPARE(seq.created, 1);
        // The temporary connection is opened before the tool window is built, so it is already
        // open while that window is shown.
        QVERIFY(tempOpen);
    }

    void bottomPanelEdits() {
        Fixture f;
        f.unlockByCode();
        f.click(QStringLiteral("spConfAcessoDBF"));
        QCOMPARE(f.get<QLabel>("lbAjusDBF")->text(), QStringLiteral("CAM. DBF.: "));
        QCOMPARE(f.get<QLineEdit>("edCamDBF")->text(), QStringLiteral("C:\\KQ\\ESTOQUE"));
        QCOMPARE(f.get<QLineEdit>("edCamDBF")->echoMode(), QLineEdit::Normal);
        // A DBF edit hides the state label, and cancelling with "DESISTIR" does not bring it back.
        QVERIFY(!f.get<QLabel>("lbAjusteHost")->isVisible());
        QTest::mouseClick(f.get<QPushButton>("spDesisCamDBF"), Qt::LeftButton);
        QVERIFY(!f.get<QLabel>("lbAjusteHost")->isVisible());
        QVERIFY(!f.get<QLineEdit>("edCamDBF")->isVisible());

        f.click(QStringLiteral("spConfFDB"));
        QCOMPARE(f.get<QLabel>("lbAjusDBF")->text(), QStringLiteral("CAM. FDB.: "));
        QCOMPARE(f.get<QLabel>("lbAjusteHost")->text(), QStringLiteral("AJUSTE HOST FDB"));
        QVERIFY(f.get<QLineEdit>("edHostFDB")->isVisible());
        QCOMPARE(f.get<QLineEdit>("edHostFDB")->text(), QStringLiteral("LOCALHOST"));
        f.get<QLineEdit>("edCamDBF")->clear();
        // The lower-case path is saved upper-cased, because the field upper-cases what is typed.
        QTest::keyClicks(f.get<QLineEdit>("edCamDBF"), QStringLiteral("c:\\fb\\nada.fdb"));
        f.get<QLineEdit>("edHostFDB")->clear();
        QTest::mouseClick(f.get<QPushButton>("spConfCamDBF"), Qt::LeftButton);
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("FDB - ERRO DE CONECAO")});
        QCOMPARE(f.app.settings().readString(QStringLiteral("CaminhoFDB"), QStringLiteral("cam")),
                 QStringLiteral("C:\\FB\\NADA.FDB"));
        // A confirmed edit brings the state label back with both states.
        QVERIFY(f.get<QLabel>("lbAjusteHost")->isVisible());
        QCOMPARE(f.get<QLabel>("lbAjusteHost")->text(), QStringLiteral("CONEXÃO DBF.: ERRO/ CONEXÃO FDB.: ERRO"));
        // The host field is shown only during a Firebird edit.
        QVERIFY(!f.get<QLineEdit>("edHostFDB")->isVisible());
    }

    void fecharWithoutLoginFileCloses() {
        Fixture f;
        QSignalSpy closed(f.window.get(), &TfrmPrincipal::closed);
        QVERIFY(f.window->isVisible());
        // Without a login file "FECHAR" really closes the window, and closed is emitted once.
        QTest::mouseClick(f.get<QPushButton>("spFechar"), Qt::LeftButton);
        QVERIFY(!f.window->isVisible());
        QCOMPARE(closed.size(), 1);
    }

    void finalizarProgramaEndsEvenFromTheTray() {
        Fixture f({}, true);
        QSignalSpy closed(f.window.get(), &TfrmPrincipal::closed);
        // With the login file "FECHAR" does not end the program; only the tray's F1 action does.
        QTest::mouseClick(f.get<QPushButton>("spFechar"), Qt::LeftButton);
        QCOMPARE(closed.size(), 0);
        f.action(QStringLiteral("F1"))->trigger();
        QCOMPARE(closed.size(), 1);
        QVERIFY(!f.window->isVisible());
    }

    void fecharWithLoginFileHides() {
        Fixture f({}, true);
        QTest::mouseClick(f.get<QPushButton>("spFechar"), Qt::LeftButton);
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            QVERIFY(f.window->hiddenInTray());
            QVERIFY(!f.window->isVisible());
            // The tray icon is shown only while the window is hidden in the tray.
            QVERIFY(f.get<QSystemTrayIcon>("TrayIcon")->isVisible());
        } else {
            // No notification area: the window goes to the task bar, where it can be brought back.
            QVERIFY(f.window->isMinimized());
            QVERIFY(!f.window->hiddenInTray());
        }
        Q_EMIT f.get<QSystemTrayIcon>("TrayIcon")->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(f.window->isVisible());
        QVERIFY(!f.window->isMinimized());
        // Restoring the window hides the tray icon again.
        QVERIFY(!f.get<QSystemTrayIcon>("TrayIcon")->isVisible());
    }

    // The window manager's close box does what "FECHAR" does: with the login file it hides to the tray.
    void closeBoxDoesWhatFecharDoes_data() {
        QTest::addColumn<bool>("loginFile");
        QTest::newRow("login file") << true;
        QTest::newRow("no login file") << false;
    }
    void closeBoxDoesWhatFecharDoes() {
        QFETCH(bool, loginFile);
        Fixture f({}, loginFile);
        QSignalSpy closed(f.window.get(), &TfrmPrincipal::closed);
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        // Closing through the window handle sends the same close event that the window manager's
        // close box sends.
        f.window->windowHandle()->close();
        QCOMPARE(closed.size(), loginFile ? 0 : 1);
        QVERIFY(!f.window->isVisible() || f.window->isMinimized());
        if (!loginFile) return;
        QCOMPARE(f.window->hiddenInTray(), QSystemTrayIcon::isSystemTrayAvailable());
        // "FINALIZAR PROGRAMA" still ends it.
        f.action(QStringLiteral("F1"))->trigger();
        QCOMPARE(closed.size(), 1);
    }

    // A tool window blocks the main window only: the tray icon (a window of its own) and the tray menu keep
    // answering, so "FINALIZAR PROGRAMA" is reachable while a console opened from the tray is open.
    void trayStaysUsableWhileAToolIsOpen() {
        ToolProbe console;
        Fixture f({{QStringLiteral("spConsoleDBF"), &console}}, true);
        QSignalSpy closed(f.window.get(), &TfrmPrincipal::closed);
        // A separate top-level window stands in for the tray icon's own window, to show that
        // clicks reach other windows while the tool is open.
        QWidget trayStandIn;
        auto* trayButton = new QPushButton(QStringLiteral("tray"), &trayStandIn);
        QSignalSpy trayClicks(trayButton, &QPushButton::clicked);
        trayStandIn.show();
        QVERIFY(QTest::qWaitForWindowExposed(&trayStandIn));
        console.whileOpen = [&] {
            QTest::mouseClick(trayStandIn.windowHandle(), Qt::LeftButton, {}, trayButton->geometry().center());
            QMenu* menu = f.get<QMenu>("pMenuTray");
            menu->popup(QPoint(10, 10));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            QAction* finalizar = f.action(QStringLiteral("F1"));
            // F1 is clicked through the tray menu while the console is still open, and it ends the
            // program: closed is counted once.
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(finalizar).center());
        };
        f.action(QStringLiteral("C1"))->trigger();
        QCOMPARE(console.created, 1);
        QCOMPARE(trayClicks.size(), 1);
        QCOMPARE(closed.size(), 1);
    }

    void startsInTheTrayWithTheLoginFile() {
        AppFixture app;
        // Any login file counts here: the code and key do not match the settings, yet the window
        // still starts hidden or minimized.
        app.writeLoginFile(QStringLiteral("X"), 7);
        ScriptedDialogs dialogs;
        TfrmPrincipal window(app.settings(), dialogs, ConnectionFactory::engines(app.settings()));
        window.showAtStart();
        QVERIFY(window.hiddenInTray() || window.isMinimized());
    }

    void trayClosesAndReopensTheDbfConnection() {
        Fixture f;
        f.app.makeFolder(QStringLiteral("C:\\KQ\\ESTOQUE"));
        // R1 reopens the DBF connection once its folder exists, and F2 closes it again.
        f.action(QStringLiteral("R1"))->trigger();
        QVERIFY(f.window->context().adConexao.isOpen());
        QCOMPARE(f.window->logic().connections().statusDBF(), QStringLiteral("OK"));
        // The state label is not redrawn by the tray.
        QCOMPARE(f.get<QLabel>("lbAjusteHost")->text(), QStringLiteral("CONEXÃO DBF.: ERRO/ CONEXÃO FDB.: ERRO"));
        f.action(QStringLiteral("F2"))->trigger();
        QVERIFY(!f.window->context().adConexao.isOpen());
    }

    // Saves screenshots of page 1, of the unlocked page 2, and of page 2 with the migration panel
    // and a Firebird edit open, into the build folder.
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
