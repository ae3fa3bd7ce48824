/*
 * Opens the correction-letter, MDF-e and CT-e windows the way the main window does and checks
 * their frames, close buttons, tab pages, the status query and a wrong certificate password
 * against a local test authority. openWindow builds the requested window and sets two lookups that
 * the processMessages hook uses to find that window's progress widget and status button. Each time
 * a window processes pending events, the hook records whether the status button is enabled and
 * whether the window agreed to close, then the progress label or kHidden. init clears these
 * records; each test writes its own settings before opening a window.
 */
#include "AuthoritySetup.h"
#include "TestPaths.h"
#include "dbf/FolderConnection.h"
#include "fiscal/ResponseDisplay.h"
#include "fiscal/fCartaCorrecao.h"
#include "fiscal/fManCTe.h"
#include "fiscal/fManMDFE.h"
#include "fiscal/XmlResponseView.h"
#include "settings/IniFile.h"
#include "settings/ProgramPaths.h"
#include "ui/ScriptedDialogs.h"
#include "ui/ToolContext.h"

#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using kq::test::ScriptedDialogs;
using kq::test::AuthoritySetup;

namespace {

// The client PFX is generated with this password, so writeSettings with it lets the certificate
// open, and any other value is a wrong password.
const QString kPassword = QStringLiteral("S3nh@-do-A1");
// Recorded when the progress widget exists but is not visible, so a sequence such as label then
// kHidden shows it was shown and then taken away.
const QString kHidden = QStringLiteral("<hidden>");
// The memos wrongPassword fills with markers and then checks again.
const QStringList kMemos{QStringLiteral("MemoResp"), QStringLiteral("memoRespWS"), QStringLiteral("MemoDados")};

// Returns empty when the file cannot be opened, so a response file that was never written compares
// as empty.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A missing memo yields a "<no name>" text, so comparisons fail with a readable value rather than
// dereferencing null.
QString memoText(const QWidget& window, const QString& name) {
    const auto* memo = window.findChild<QPlainTextEdit*>(name);
    return memo ? memo->toPlainText() : QStringLiteral("<no %1>").arg(name);
}

}  // namespace

// The three fiscal windows opened as the main window opens them, with a settings file in a program folder
// of their own and the test authority on 127.0.0.1 in place of the tax authorities.
class TestFiscalWindows : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString programFolder_;
    std::unique_ptr<AuthoritySetup> setup_;
    QString clientPfx_;
    kq::dbf::FolderConnection noDatabase_;
    std::unique_ptr<kq::settings::IniFile> ini_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<kq::ui::ToolContext> context_;
    // Each entry is either the label text or kHidden.
    QStringList progressSeen_;  // the progress window's line each time pending messages are processed
    // Set by openWindow; for the MDF-e window it returns null, so no progress is recorded for it.
    std::function<QWidget*()> progressWindowOf_;
    QList<bool> statusButtonEnabledSeen_;  // the status button's state each time pending messages are processed
    std::function<QWidget*()> statusButtonOf_;
    // Once true it stays true, because the hook's || skips further close attempts.
    bool closedDuringQuery_ = false;  // whether the window closed when asked to while its query ran

    // Points the settings at the test authority: its certificate, state SP, homologation, and the published
    // schemas of the document when they are beside the project.
    void writeSettings(const QString& password, const QString& schemaFolder) {
        // Removing the file first keeps keys from an earlier test out of the next one.
        QFile::remove(ini_->path());
        ini_->writeString(QStringLiteral("Certificado"), QStringLiteral("Caminho"), clientPfx_);
        ini_->writeString(QStringLiteral("Certificado"), QStringLiteral("Senha"), password);
        ini_->writeString(QStringLiteral("WebService"), QStringLiteral("UF"), QStringLiteral("SP"));
        ini_->writeInteger(QStringLiteral("WebService"), QStringLiteral("Ambiente"), 1);
        ini_->writeString(QStringLiteral("WebService"), QStringLiteral("TimeOut"), QStringLiteral("10000"));
        ini_->writeString(QStringLiteral("Geral"), QStringLiteral("PathSchemas"), schemaFolder);
        // Logs go to a folder inside the temporary directory.
        ini_->writeString(QStringLiteral("Geral"), QStringLiteral("PathSalvar"), dir_.filePath(QStringLiteral("logs")));
    }

    // "N" gives the correction letter, "C" the CT-e window and any other value the MDF-e window;
    // the lookups capture the raw pointer of the window the returned unique_ptr owns.
    std::unique_ptr<QDialog> openWindow(const QString& which) {
        if (which == QLatin1String("N")) {
            auto window = std::make_unique<kq::fiscal::TfrmCartaCorrecao>(*context_);
            auto* raw = window.get();
            progressWindowOf_ = [raw] { return raw->findChild<QWidget*>(QStringLiteral("frmStatusNFe")); };
            statusButtonOf_ = [raw] { return raw->findChild<QWidget*>(QStringLiteral("Button1")); };
            return window;
        }
        if (which == QLatin1String("C")) {
            auto window = std::make_unique<kq::fiscal::TfrmManCTe>(*context_);
            auto* raw = window.get();
            progressWindowOf_ = [raw] { return raw->findChild<QWidget*>(QStringLiteral("frmStatusCTe")); };
            statusButtonOf_ = [raw] { return raw->findChild<QWidget*>(QStringLiteral("btStatus")); };
            return window;
        }
        progressWindowOf_ = [] { return nullptr; };
        statusButtonOf_ = [] { return nullptr; };
        return std::make_unique<kq::fiscal::TfrmManMDFE>(*context_);
    }

    // "C" maps to the CT-e schemas and every other letter, the manifest included, to the NF-e
    // ones; callers treat an empty result as schemas not present.
    static QString schemaFolderFor(const QString& which) {
        return kq::test::sharedFile(which == QLatin1String("C") ? QStringLiteral("fiscal/schemas/cte/PL_CTe_400")
                                                                : QStringLiteral("fiscal/schemas/nfe/PL_009_V4"));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        programFolder_ = dir_.filePath(QStringLiteral("programa"));
        QVERIFY(QDir().mkpath(programFolder_));
        kq::settings::setProgramFilePath(programFolder_ + QStringLiteral("/KQFerramentas.exe"));

        QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("pki"))));
        AuthoritySetup::Options options;
        // The PKI protects the client PFX with kPassword instead of its default password.
        options.password = kPassword;
        options.schemaRoot = kq::test::sharedFile(QStringLiteral("fiscal/schemas"));
        setup_ = std::make_unique<AuthoritySetup>(dir_.filePath(QStringLiteral("pki")), options);
        clientPfx_ = setup_->clientPfx();
        // The authorities' addresses and the roots of their servers, beside the program.
        setup_->installInProgramFolder(programFolder_);
        // The correction letter validates against "Schemas/NFe" of the program folder.
        const QString nfeSchemas = schemaFolderFor(QStringLiteral("N"));
        // The link is made only when the NF-e schemas were found beside the project.
        if (!nfeSchemas.isEmpty()) {
            QVERIFY(QDir().mkpath(programFolder_ + QStringLiteral("/Schemas")));
            QVERIFY(QFile::link(nfeSchemas, programFolder_ + QStringLiteral("/Schemas/NFe")));
        }

        // Created after setProgramFilePath, so the settings file is the one inside the temporary
        // program folder.
        ini_ = std::make_unique<kq::settings::IniFile>(kq::settings::programSettingsPath());
        context_ = std::make_unique<kq::ui::ToolContext>(
            kq::ui::ToolContext{noDatabase_, noDatabase_, noDatabase_, *ini_, dialogs_});
        context_->processMessages = [this] {
            if (QWidget* button = statusButtonOf_ ? statusButtonOf_() : nullptr) {
                statusButtonEnabledSeen_ << button->isEnabled();
                // close() returns true only when the window accepted closing; statusQuery expects
                // it refused every time a query is running.
                closedDuringQuery_ = closedDuringQuery_ || button->window()->close();
            }
            const QWidget* progress = progressWindowOf_ ? progressWindowOf_() : nullptr;
            if (!progress) return;
            // lblStatus is looked up only while the progress widget is visible; otherwise kHidden
            // is recorded.
            progressSeen_ << (progress->isVisible() ? progress->findChild<QWidget*>(QStringLiteral("lblStatus"))
                                                          ->property("text")
                                                          .toString()
                                                    : kHidden);
        };
    }
    void cleanupTestCase() { kq::settings::setProgramFilePath({}); }
    // The lookups are not reset here; each test sets them by calling openWindow.
    void init() {
        progressSeen_.clear();
        statusButtonEnabledSeen_.clear();
        closedDuringQuery_ = false;
        dialogs_.clearShown();
    }

    // What each window shows when it opens.
    void frames_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("borderless");
        QTest::addColumn<QStringList>("disabledButtons");
        QTest::addColumn<QString>("statusButton");
        QTest::addColumn<QString>("png");
        // The caption is compared exactly as the window shows it.
        QTest::newRow("correction letter") << "N" << "CARTA DE COREÇÃO" << false
                                           << QStringList() << "CONSULTA STATUS" << "fCartaCorrecao.png";
        // The manifest's two send buttons start disabled with a tooltip saying why, and it has no
        // status button to require.
        QTest::newRow("manifest") << "M" << "ENVIO MANIFESTO MDFE" << false
                                  << QStringList{"btnCriarEnviar", "btEncManifesto"} << QString() << "fManMDFE.png";
        // Only the CT-e window is frameless.
        QTest::newRow("CT-e") << "C" << "MANIFESTO CTE (DESACORDO)" << true << QStringList() << "STATUS CTe"
                              << "fManCTe.png";
    }
    void frames() {
        QFETCH(QString, which);
        QFETCH(QString, caption);
        QFETCH(bool, borderless);
        QFETCH(QStringList, disabledButtons);
        QFETCH(QString, statusButton);
        QFETCH(QString, png);
        // Schemas are chosen by window; an empty folder is accepted, since opening does not
        // validate.
        writeSettings(kPassword, schemaFolderFor(which));
        const std::unique_ptr<QDialog> window = openWindow(which);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(window->windowFlags().testFlag(Qt::FramelessWindowHint), borderless);
        for (const QString& name : disabledButtons) {
            const auto* button = window->findChild<QPushButton*>(name);
            QVERIFY2(button, qPrintable(name));
            QVERIFY2(!button->isEnabled() && !button->toolTip().isEmpty(), qPrintable(name));
        }
        // An empty statusButton needs no match; otherwise some enabled button must carry that
        // caption.
        bool statusFound = statusButton.isEmpty();
        for (const QPushButton* button : window->findChildren<QPushButton*>())
            statusFound = statusFound || (button->text() == statusButton && button->isEnabled());
        QVERIFY(statusFound);
        QVERIFY(dialogs_.errors().isEmpty());
        const QString buildDir = kq::test::buildDir();
        // The screenshot is saved only when a build directory is known.
        if (!buildDir.isEmpty()) QVERIFY(window->grab().save(QDir(buildDir).filePath(png)));
    }

    // "FECHAR" closes the manifest and the CT-e windows (the CT-e one has no frame to close it by).
    void closeButton_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("buttonName");
        QTest::newRow("manifest") << "M" << "Button1";
        QTest::newRow("CT-e") << "C" << "btClose";
    }
    void closeButton() {
        QFETCH(QString, which);
        QFETCH(QString, buttonName);
        writeSettings(kPassword, QString());
        const std::unique_ptr<QDialog> window = openWindow(which);
        window->show();
        auto* button = window->findChild<QPushButton*>(buttonName);
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("FECHAR"));
        button->click();
        QVERIFY(!window->isVisible());
        // Closing by FECHAR leaves the dialog result Rejected.
        QCOMPARE(window->result(), int(QDialog::Rejected));
    }

    void correctionLetterPages() {
        writeSettings(kPassword, QString());
        const std::unique_ptr<QDialog> window = openWindow(QStringLiteral("N"));
        const auto* pages = window->findChild<QTabWidget*>(QStringLiteral("pgRespostas"));
        QVERIFY(pages);
        QStringList titles;
        // Tab titles in order; the window opens on "Log".
        for (int i = 0; i < pages->count(); ++i) titles << pages->tabText(i);
        QCOMPARE(titles, (QStringList{"Respostas", "XML Resposta", "Log", "NFe", "Retorno Completo WS", "Dados",
                                      "RetornoConsulta NFe 2.01"}));
        QCOMPARE(pages->tabText(pages->currentIndex()), QStringLiteral("Log"));
        // A QTabWidget page sits inside an internal stacked widget, so the viewer's grandparent is
        // the tab widget, meaning the viewer is a page.
        QCOMPARE(window->findChild<QWidget*>(QStringLiteral("WBResposta"))->parentWidget()->parentWidget(), pages);
    }

    // The status query clicked on each window: the memos, temp.xml, the viewer and the progress window.
    void statusQuery_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("showsCompleteReturn");
        // The correction letter shows the complete return in the viewer, the CT-e window only the
        // response body.
        QTest::newRow("correction letter") << "N" << "Button1" << "/NFe/NFeStatusServico4" << true;
        QTest::newRow("CT-e") << "C" << "btStatus" << "/CTe/CTeStatusServicoV4" << false;
    }
    void statusQuery() {
        QFETCH(QString, which);
        QFETCH(QString, buttonName);
        QFETCH(QString, path);
        QFETCH(bool, showsCompleteReturn);
        if (schemaFolderFor(which).isEmpty()) QSKIP("the published schemas are not beside the project");
        writeSettings(kPassword, schemaFolderFor(which));
        // Removing temp.xml first proves the query wrote it.
        QFile::remove(kq::fiscal::responseFilePath());
        const std::unique_ptr<QDialog> window = openWindow(which);
        window->show();
        // Counting requests first proves exactly one query went out.
        const int before = setup_->authority().requests().size();

        window->findChild<QPushButton*>(buttonName)->click();

        QCOMPARE(dialogs_.errors(), QStringList());
        QCOMPARE(setup_->authority().requests().size(), before + 1);
        QCOMPARE(setup_->authority().requests().constLast().path, path);
        // Exactly two processMessages calls: once with the label shown, once after it was hidden.
        QCOMPARE(progressSeen_, (QStringList{"Verificando Status do servico...", kHidden}));
        // No second query can start, and the window cannot close, while it is repainted during the first.
        QCOMPARE(statusButtonEnabledSeen_, (QList<bool>{false, false}));
        QVERIFY(!closedDuringQuery_);
        QVERIFY(window->isVisible());
        QVERIFY(window->findChild<QPushButton*>(buttonName)->isEnabled());

        const QString body = memoText(*window, QStringLiteral("MemoResp"));
        const QString complete = memoText(*window, QStringLiteral("memoRespWS"));
        QVERIFY2(body.startsWith(QStringLiteral("<retConsStatServ")), qPrintable(body));
        QVERIFY2(complete.contains(QStringLiteral("Envelope")) && complete.contains(QStringLiteral("<cStat>107</cStat>")),
                 qPrintable(complete));

        const QStringList dados = memoText(*window, QStringLiteral("MemoDados")).split(QLatin1Char('\n'));
        QCOMPARE(dados.size(), 11);
        QCOMPARE(dados.mid(0, 3), (QStringList{QString(), "Status Serviço", "tpAmb: 2"}));
        QCOMPARE(dados[4], QStringLiteral("cStat: 107"));
        QCOMPARE(dados[5], QStringLiteral("xMotivo: Servico em Operacao"));
        QCOMPARE(dados[6], QStringLiteral("cUF: 35"));
        QVERIFY2(QRegularExpression(QStringLiteral("^dhRecbto: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$")).match(dados[7]).hasMatch(),
                 qPrintable(dados[7]));

        // Picks which text the window wrote to temp.xml and showed in the viewer.
        const QByteArray shown = (showsCompleteReturn ? complete : body).toUtf8();
        QCOMPARE(readAll(kq::fiscal::responseFilePath()), kq::fiscal::utf8Document(shown));
        const auto* viewer = window->findChild<kq::fiscal::XmlResponseView*>(QStringLiteral("WBResposta"));
        QCOMPARE(viewer->shownFile(), kq::fiscal::responseFilePath());
        QCOMPARE(viewer->toPlainText(), kq::fiscal::indentedXml(kq::fiscal::utf8Document(shown)));
        // Only the correction letter has pgRespostas; after the query it switches to the XML page.
        if (const auto* pages = window->findChild<QTabWidget*>(QStringLiteral("pgRespostas")))
            QCOMPARE(pages->tabText(pages->currentIndex()), QStringLiteral("XML Resposta"));
        QVERIFY2(memoText(*window, QStringLiteral("memoLog")).contains(QStringLiteral("12345678000195")),
                 qPrintable(memoText(*window, QStringLiteral("memoLog"))));

        // A second query adds its lines to MemoDados and replaces the other memos.
        progressSeen_.clear();
        // A second click queries again; MemoDados grows from 11 to 22 lines because the new 11 are
        // appended.
        window->findChild<QPushButton*>(buttonName)->click();
        QCOMPARE(memoText(*window, QStringLiteral("MemoDados")).split(QLatin1Char('\n')).size(), 22);
        QCOMPARE(progressSeen_, (QStringList{"Verificando Status do servico...", kHidden}));
    }

    // A wrong certificate password reaches the error box; the memos keep what they showed and the
    // progress window goes away.
    void wrongPassword_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("buttonName");
        QTest::newRow("correction letter") << "N" << "Button1";
        QTest::newRow("CT-e") << "C" << "btStatus";
    }
    void wrongPassword() {
        QFETCH(QString, which);
        QFETCH(QString, buttonName);
        if (schemaFolderFor(which).isEmpty()) QSKIP("the published schemas are not beside the project");
        // Only the password differs, so the failure comes from opening the certificate.
        writeSettings(QStringLiteral("senha-errada"), schemaFolderFor(which));
        const std::unique_ptr<QDialog> window = openWindow(which);
        window->show();
        for (const QString& name : kMemos)
            window->findChild<QPlainTextEdit*>(name)->setPlainText(QStringLiteral("anterior ") + name);
        const int before = setup_->authority().requests().size();

        window->findChild<QPushButton*>(buttonName)->click();

        QCOMPARE(dialogs_.errors().size(), 1);
        QVERIFY2(dialogs_.errors().constFirst().contains(QStringLiteral("a1.pfx")), qPrintable(dialogs_.errors().constFirst()));
        for (const QString& name : kMemos) QCOMPARE(memoText(*window, name), QStringLiteral("anterior ") + name);
        // The wrong password stops the query before any request reaches the authority.
        QCOMPARE(setup_->authority().requests().size(), before);
        // Even on failure the progress label is shown and then hidden.
        QCOMPARE(progressSeen_, (QStringList{"Verificando Status do servico...", kHidden}));
        QVERIFY(window->isVisible());
    }
};

QTEST_MAIN(TestFiscalWindows)
#include "tst_fiscal_windows.moc"
