/*
 * Tests PrincipalLogic, the main window's logic without any widgets, against an AppFixture
 * installation. The cases cover the start-up texts and connections, the BottomPanel's modes,
 * unlocking page 2 by access code or by login file, saving and reconnecting the DBF and Firebird
 * settings, the DBF close and reopen, the temporary connection and LaunchGuard. RecordingEngines
 * wraps the real connection factory, so a test can see which folders and Firebird targets were
 * tried and what the settings file held at each attempt. Each case calls formCreate first, because
 * that is where the connections are opened and the panel's texts are set.
 */
#include "AppFixture.h"
#include "app/BottomPanel.h"
#include "app/MainTexts.h"
#include "app/PrincipalLogic.h"
#include "firebird/FbConnection.h"
#include "settings/AppSettings.h"
#include "settings/ProgramPaths.h"

#include <QDir>
#include <QTest>

using kq::app::BottomPanel;
using kq::app::ConnectionFactory;
using kq::app::PanelMode;
using kq::app::PrincipalLogic;
using kq::test::AppFixture;

namespace {

// Section and key names in the settings file: the DBF folder sits at CaminhoDBF/cam, and the
// Firebird database and host sit at CaminhoFDB/cam and CaminhoFDB/host.
const QString kDbf = QStringLiteral("CaminhoDBF");
const QString kFdb = QStringLiteral("CaminhoFDB");
const QString kCam = QStringLiteral("cam");
const QString kHost = QStringLiteral("host");

// The real engines, noting each Firebird target and what the settings file held when it was tried.
struct RecordingEngines {
    struct Attempt {
        QString host;
        QString database;
        QString savedDatabase;
    };
    QList<Attempt> firebird;
    QStringList dbf;

    // Both lambdas capture this, and the Firebird one also captures settings by reference, so the
    // RecordingEngines object and the settings must outlive the logic that holds the factory.
    ConnectionFactory factory(kq::settings::IniFile& settings) {
        ConnectionFactory real = ConnectionFactory::engines(settings);
        ConnectionFactory recording;
        recording.dbf = [this, real](const QString& folder) {
            dbf << folder;
            return real.dbf(folder);
        };
        recording.firebird = [this, real, &settings](const QString& host, const QString& database) {
            firebird.append({host, database, settings.readString(kFdb, kCam, QStringLiteral("<none>"))});
            return real.firebird(host, database);
        };
        return recording;
    }
};

}  // namespace

class TestPrincipalLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void texts() {
        // The tag keeps the fixture's time only down to the minute, so its 27 seconds do not
        // appear in the text.
        QCOMPARE(kq::app::versionTag(AppFixture::programModified()), QStringLiteral("[V.2024-05-17 14:03]"));
        QCOMPARE(kq::app::toolboxTitle(QStringLiteral("[V.2024-05-17 14:03]")),
                 QStringLiteral("FERRAMENTAS KQ [V.2024-05-17 14:03]"));
        QCOMPARE(kq::app::connectionStateText(QStringLiteral("OK"), QStringLiteral("ERRO")),
                 QStringLiteral("CONEXÃO DBF.: OK/ CONEXÃO FDB.: ERRO"));
    }

    // The fixture has no CaminhoDBF entry, so this is a first start. The default folder is made
    // beforehand, so the DBF connection it writes and opens comes up OK.
    void firstStartWritesTheDefaultFolder() {
        AppFixture app;
        app.makeFolder(QStringLiteral("C:\\KQ\\ESTOQUE"));
        RecordingEngines engines;
        PrincipalLogic logic(app.settings(), engines.factory(app.settings()));
        logic.formCreate(AppFixture::programModified());

        // The default folder is saved in the Windows form, not as the local folder that the drive
        // map turns it into.
        QCOMPARE(app.settings().readString(kDbf, kCam), QStringLiteral("C:\\KQ\\ESTOQUE"));
        QCOMPARE(engines.dbf, QStringList{QStringLiteral("C:\\KQ\\ESTOQUE")});
        QCOMPARE(logic.connections().statusDBF(), QStringLiteral("OK"));
        QVERIFY(logic.connections().adConexao().isOpen());
        QCOMPARE(engines.firebird.size(), 1);
        QCOMPARE(engines.firebird[0].host, QStringLiteral("LOCALHOST"));
        QVERIFY(engines.firebird[0].database.startsWith(QStringLiteral("C:\\KQ\\ESTOQUE\\NFCE\\BD")));
        // The Firebird defaults are used, not written.
        QVERIFY(!app.settings().valueExists(kFdb, kCam));
        QCOMPARE(logic.versao(), QStringLiteral("[V.2024-05-17 14:03]"));
        QCOMPARE(logic.panel().view().title, QStringLiteral("FERRAMENTAS KQ [V.2024-05-17 14:03]"));
        QCOMPARE(logic.panel().view().hostLabel, kq::app::connectionStateText(logic.connections().statusDBF(),
                                                                             logic.connections().statusFDB()));
        QVERIFY(logic.panel().view().hostLabelVisible);
    }

    // An existing DBF entry marks a later start. Firebird is then read with empty defaults, so
    // both host and database reach the engine empty and the connection fails.
    void laterStartsReadFirebirdWithEmptyDefaults() {
        AppFixture app;
        app.settings().writeString(kDbf, kCam, QStringLiteral("C:\\NAO\\EXISTE"));
        RecordingEngines engines;
        PrincipalLogic logic(app.settings(), engines.factory(app.settings()));
        logic.formCreate(AppFixture::programModified());
        QCOMPARE(logic.connections().statusDBF(), QStringLiteral("ERRO"));
        QCOMPARE(logic.connections().statusFDB(), QStringLiteral("ERRO"));
        QCOMPARE(engines.firebird.size(), 1);
        QCOMPARE(engines.firebird[0].host, QString());
        QCOMPARE(engines.firebird[0].database, QString());
        QCOMPARE(logic.panel().view().hostLabel, QStringLiteral("CONEXÃO DBF.: ERRO/ CONEXÃO FDB.: ERRO"));
    }

    // Walks the panel from idle through a DBF edit, a Firebird edit and the code prompt, checking
    // which fields each mode shows.
    void bottomPanelModes() {
        BottomPanel panel(QStringLiteral("FERRAMENTAS KQ [V.X]"));
        panel.showState(QStringLiteral("STATE"));
        QCOMPARE(panel.mode(), PanelMode::Idle);

        panel.startDbfEdit(QStringLiteral("C:\\KQ\\ESTOQUE"));
        QCOMPARE(panel.view().title, QStringLiteral("CAM. DBF.: "));
        QCOMPARE(panel.view().pathText, QStringLiteral("C:\\KQ\\ESTOQUE"));
        QVERIFY(panel.view().pathVisible && !panel.view().pathMasked && !panel.view().hostVisible);
        QVERIFY(!panel.view().hostLabelVisible);
        QVERIFY(panel.view().buttonsVisible);
        QCOMPARE(panel.bdConf(), QStringLiteral("DBF"));
        // endEditing(false) ends an edit as "DESISTIR" does, and endEditing(true) ends it as
        // "CONFIRMAR" does.
        panel.endEditing(false);
        QCOMPARE(panel.view().title, QStringLiteral("FERRAMENTAS KQ [V.X]"));
        QVERIFY(!panel.view().pathVisible && !panel.view().buttonsVisible);
        // "DESISTIR" does not bring the state label back; the next "CONFIRMAR" does.
        QVERIFY(!panel.view().hostLabelVisible);

        panel.startFirebirdEdit(QStringLiteral("C:\\KQ\\ESTOQUE\\NFCE\\BD\\NFCE.FDB"), QStringLiteral("LOCALHOST"));
        QCOMPARE(panel.view().title, QStringLiteral("CAM. FDB.: "));
        QCOMPARE(panel.view().hostLabel, QStringLiteral("AJUSTE HOST FDB"));
        QVERIFY(panel.view().pathVisible && panel.view().hostVisible);
        QCOMPARE(panel.view().hostText, QStringLiteral("LOCALHOST"));
        QCOMPARE(panel.bdConf(), QStringLiteral("FDB"));
        panel.endEditing(true);
        QVERIFY(!panel.view().hostVisible);

        panel.startCodePrompt();
        QCOMPARE(panel.mode(), PanelMode::CodePrompt);
        QCOMPARE(panel.view().title, QStringLiteral("ACESSO KQ: "));
        QVERIFY(panel.view().pathMasked && panel.view().pathVisible && !panel.view().hostVisible);
        // The field keeps what it held.
        QCOMPARE(panel.view().pathText, QStringLiteral("C:\\KQ\\ESTOQUE\\NFCE\\BD\\NFCE.FDB"));
        // liberacao stays set while a code prompt is pending. Cancelling it leaves the flag set,
        // and only a confirmed prompt clears it.
        QVERIFY(panel.liberacao());
        panel.endEditing(false);
        QVERIFY(panel.liberacao());
        panel.startCodePrompt();
        panel.endEditing(true);
        QVERIFY(!panel.liberacao());
    }

    // Blanks around the code are accepted. Lower case is rejected here, because the upper-casing
    // happens in the window before the text reaches the logic.
    void accessCode_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exact") << "RADU4170@" << true;
        QTest::newRow("blanks around") << "  RADU4170@ " << true;
        QTest::newRow("lower case reaches here upper-cased only") << "radu4170@" << false;
        QTest::newRow("short") << "RADU4170" << false;
        QTest::newRow("empty") << "" << false;
    }
    void accessCode() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        AppFixture app;
        PrincipalLogic logic(app.settings(), ConnectionFactory::engines(app.settings()));
        logic.formCreate(AppFixture::programModified());
        logic.page2Shown();
        QCOMPARE(logic.panel().mode(), PanelMode::CodePrompt);
        // Confirm takes the typed text and the host field's text; a code prompt has no host, hence
        // the empty second argument.
        const auto outcome = logic.confirm(typed, QString());
        // An accepted code enables the panel, but the login-file buttons stay disabled since no
        // login file exists. A refused code returns the message and asks to go back to page 1.
        QCOMPARE(logic.lock().panelEnabled(), accepted);
        QVERIFY(!logic.lock().loginFileButtonsEnabled());
        QCOMPARE(outcome.message, accepted ? QString() : QStringLiteral("ACESSO AUTORIZADO AO SUPORTE ZENT"));
        QCOMPARE(outcome.showPage1, !accepted);
        QCOMPARE(logic.panel().mode(), PanelMode::Idle);
        QVERIFY(!logic.panel().liberacao());
        // Nothing was saved as a connection setting.
        QCOMPARE(app.settings().readString(kDbf, kCam), QStringLiteral("C:\\KQ\\ESTOQUE"));
    }

    // A loginKey of -1 means the file is scrambled with the key taken from the settings. The row
    // with 3 uses another key, so the stored code does not read back. A non-empty code is written
    // as Acesso/Codigo and takes the place of the default code.
    void loginFile_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("loginPass");
        QTest::addColumn<int>("loginKey");
        QTest::addColumn<bool>("unlocked");
        QTest::newRow("matches") << "" << "RADU4170@" << -1 << true;
        QTest::newRow("other password") << "" << "OUTRA" << -1 << false;
        QTest::newRow("scrambled with another key") << "" << "RADU4170@" << 3 << false;
        QTest::newRow("code from the settings") << "SUP0RTE#1" << "SUP0RTE#1" << -1 << true;
        QTest::newRow("default code no longer valid") << "SUP0RTE#1" << "RADU4170@" << -1 << false;
    }
    void loginFile() {
        QFETCH(QString, code);
        QFETCH(QString, loginPass);
        QFETCH(int, loginKey);
        QFETCH(bool, unlocked);
        AppFixture app;
        if (!code.isEmpty()) app.settings().writeString(QStringLiteral("Acesso"), QStringLiteral("Codigo"), code);
        // The key is read after the code entry is written, so the file is scrambled under the same
        // settings the logic will read.
        const int key = kq::settings::app::loginFileKey(app.settings());
        app.writeLoginFile(loginPass, loginKey < 0 ? key : loginKey);
        PrincipalLogic logic(app.settings(), ConnectionFactory::engines(app.settings()));
        logic.formCreate(AppFixture::programModified());
        QVERIFY(logic.loginFileExists());
        logic.page2Shown();
        QCOMPARE(logic.lock().loginFileButtonsEnabled(), unlocked);
        QCOMPARE(logic.lock().panelEnabled(), unlocked);
        // A matching login file unlocks the page as soon as it is shown, so no prompt appears;
        // otherwise the panel asks for the code.
        QCOMPARE(logic.panel().mode(), unlocked ? PanelMode::Idle : PanelMode::CodePrompt);
        logic.page2Left();
        // Leaving page 2 locks the panel again, even when the login file had unlocked it.
        QVERIFY(!logic.lock().panelEnabled());
    }
    // A login file that exists but has no LOGIN/PASS entry does not unlock the page, and the panel
    // falls back to asking for the code.
    void loginFileWithoutPassAsksForTheCode() {
        AppFixture app;
        kq::settings::IniFile(kq::settings::loginFilePath()).writeString(QStringLiteral("OUTRA"), QStringLiteral("X"),
                                                                          QStringLiteral("1"));
        PrincipalLogic logic(app.settings(), ConnectionFactory::engines(app.settings()));
        logic.formCreate(AppFixture::programModified());
        logic.page2Shown();
        QCOMPARE(logic.panel().mode(), PanelMode::CodePrompt);
    }

    // The fixture's default DBF folder is never made, so the start leaves DBF in ERRO.
    void saveAndReconnectDbf() {
        AppFixture app;
        PrincipalLogic logic(app.settings(), ConnectionFactory::engines(app.settings()));
        logic.formCreate(AppFixture::programModified());
        QCOMPARE(logic.connections().statusDBF(), QStringLiteral("ERRO"));

        logic.editDbf();
        QCOMPARE(logic.panel().view().pathText, QStringLiteral("C:\\KQ\\ESTOQUE"));
        // During a DBF edit the typed text is a folder. It is saved even though connecting then
        // fails, and the failure comes back as the message.
        auto outcome = logic.confirm(QStringLiteral("C:\\DADOS\\NOVOS"), QString());
        QCOMPARE(outcome.message, QStringLiteral("DBF - ERRO DE CONECAO"));
        QCOMPARE(app.settings().readString(kDbf, kCam), QStringLiteral("C:\\DADOS\\NOVOS"));
        QVERIFY(!logic.connections().adConexao().isOpen());
        QVERIFY(logic.panel().view().hostLabelVisible);
        QVERIFY(logic.panel().view().hostLabel.startsWith(QStringLiteral("CONEXÃO DBF.: ERRO/")));

        // The same path works once its folder exists, and the state label is redrawn with OK.
        app.makeFolder(QStringLiteral("C:\\DADOS\\NOVOS"));
        logic.editDbf();
        outcome = logic.confirm(QStringLiteral("C:\\DADOS\\NOVOS"), QString());
        QCOMPARE(outcome.message, QString());
        QCOMPARE(logic.connections().statusDBF(), QStringLiteral("OK"));
        QVERIFY(logic.connections().adConexao().isOpen());
        QVERIFY(logic.panel().view().hostLabel.startsWith(QStringLiteral("CONEXÃO DBF.: OK/")));
    }

    // Confirming a Firebird edit saves the path before trying it: the recorded attempt already
    // sees the new path in the settings file.
    void saveAndReconnectFirebirdWritesFirst() {
        AppFixture app;
        RecordingEngines engines;
        PrincipalLogic logic(app.settings(), engines.factory(app.settings()));
        logic.formCreate(AppFixture::programModified());

        logic.editFirebird();
        QVERIFY(logic.panel().view().pathText.startsWith(QStringLiteral("C:\\KQ\\ESTOQUE\\NFCE\\BD")));
        QCOMPARE(logic.panel().view().hostText, QStringLiteral("LOCALHOST"));
        const auto outcome = logic.confirm(QStringLiteral("C:\\FB\\NAOEXISTE.FDB"), QString());
        QCOMPARE(outcome.message, QStringLiteral("FDB - ERRO DE CONECAO"));
        QCOMPARE(logic.connections().statusFDB(), QStringLiteral("ERRO"));
        QVERIFY(!logic.connections().conexFDB().isOpen());
        QCOMPARE(engines.firebird.last().savedDatabase, QStringLiteral("C:\\FB\\NAOEXISTE.FDB"));
        QCOMPARE(app.settings().readString(kFdb, kHost, QStringLiteral("<none>")), QString());
        QVERIFY(logic.panel().view().hostLabel.endsWith(QStringLiteral("CONEXÃO FDB.: ERRO")));
    }

    // Creates a real database at the local folder that the default Firebird path stands for. The
    // test is skipped when the embedded engine cannot be loaded.
    void saveAndReconnectRealEmbeddedDatabase() {
        AppFixture app;
        const QString file = app.makeFolder(QStringLiteral("C:\\KQ\\ESTOQUE\\NFCE\\BD")) + QStringLiteral("/NFCE.FDB");
        kq::firebird::ConnectionSettings target;
        target.database = file;
        try {
            kq::firebird::FbConnection::createDatabase(target, QStringLiteral("WIN1252"));
        } catch (const std::exception& e) {
            QSKIP(qPrintable(QStringLiteral("no embedded Firebird engine: ") + QString::fromLocal8Bit(e.what())));
        }
        PrincipalLogic logic(app.settings(), ConnectionFactory::engines(app.settings()));
        logic.formCreate(AppFixture::programModified());
        logic.editFirebird();
        const auto outcome = logic.confirm(QStringLiteral("C:\\KQ\\ESTOQUE\\NFCE\\BD\\NFCE.FDB"), QString());
        QCOMPARE(outcome.message, QString());
        QCOMPARE(logic.connections().statusFDB(), QStringLiteral("OK"));
        kq::sql::Connection& fdb = logic.connections().conexFDB();
        QVERIFY(fdb.isOpen());
        auto rows = fdb.query(QStringLiteral("SELECT 1 FROM RDB$DATABASE"), {});
        kq::sql::Row row;
        QVERIFY(rows->fetch(row));
        fdb.close();
    }

    // Cancelling the code prompt leaves liberacao set. The next confirm still follows the DBF
    // edit: it saves the path and does not send the user to page 1, as a refused code would.
    void cancelledCodePromptDoesNotHijackTheNextEdit() {
        AppFixture app;
        PrincipalLogic logic(app.settings(), ConnectionFactory::engines(app.settings()));
        logic.formCreate(AppFixture::programModified());
        logic.page2Shown();
        logic.cancel(QString(), QString());
        QVERIFY(logic.panel().liberacao());
        logic.editDbf();
        const auto outcome = logic.confirm(QStringLiteral("C:\\OUTRA"), QString());
        QCOMPARE(outcome.message, QStringLiteral("DBF - ERRO DE CONECAO"));
        QVERIFY(!outcome.showPage1);
        QCOMPARE(app.settings().readString(kDbf, kCam), QStringLiteral("C:\\OUTRA"));
    }

    // closeDbf leaves the status at OK. Only reopenDbf tests the folder again, and it sets ERRO
    // once the folder has been removed.
    void closeAndReopenDbf() {
        AppFixture app;
        app.makeFolder(QStringLiteral("C:\\KQ\\ESTOQUE"));
        PrincipalLogic logic(app.settings(), ConnectionFactory::engines(app.settings()));
        logic.formCreate(AppFixture::programModified());
        QVERIFY(logic.connections().adConexao().isOpen());
        logic.closeDbf();
        QVERIFY(!logic.connections().adConexao().isOpen());
        QCOMPARE(logic.connections().statusDBF(), QStringLiteral("OK"));
        logic.reopenDbf();
        QVERIFY(logic.connections().adConexao().isOpen());
        QCOMPARE(logic.connections().statusDBF(), QStringLiteral("OK"));
        // Reopening a folder that has gone sets the state, without a message.
        logic.closeDbf();
        // "c/KQ/ESTOQUE" is where the fixture's drive map puts C:\KQ\ESTOQUE.
        QDir(app.path(QStringLiteral("c/KQ/ESTOQUE"))).removeRecursively();
        logic.reopenDbf();
        QCOMPARE(logic.connections().statusDBF(), QStringLiteral("ERRO"));
    }

    void temporaryConnection() {
        AppFixture app;
        PrincipalLogic logic(app.settings(), ConnectionFactory::engines(app.settings()));
        logic.formCreate(AppFixture::programModified());
        // The lower-case path reaches the folder made from the upper-case one once that folder
        // exists, and pointTemp answers whether the temporary connection opened.
        QVERIFY(!logic.pointTemp(QStringLiteral("C:\\kq\\orbel")));
        QVERIFY(!logic.connections().adConexTemp().isOpen());
        app.makeFolder(QStringLiteral("C:\\KQ\\ORBEL"));
        QVERIFY(logic.pointTemp(QStringLiteral("C:\\kq\\orbel")));
        QVERIFY(logic.connections().adConexTemp().isOpen());
    }

    // A hold keeps the guard busy for as long as it lives. Releasing the nested second hold leaves
    // the guard busy, which ends only when the first hold is released.
    void launchGuard() {
        kq::app::LaunchGuard guard;
        QVERIFY(!guard.busy());
        {
            auto first = guard.hold();
            QVERIFY(guard.busy());
            {
                auto second = guard.hold();
            }
            QVERIFY(guard.busy());
        }
        QVERIFY(!guard.busy());
    }
};

QTEST_GUILESS_MAIN(TestPrincipalLogic)
#include "tst_principal_logic.moc"
