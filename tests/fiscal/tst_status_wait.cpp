/*
 * Drives the CT-e window's status button against local servers. initTestCase skips the test unless
 * the CT-e schemas are found. Otherwise it builds a certificate authority in a temporary folder
 * and installs it into a program folder. init rewrites the program's settings file before each
 * test. answerFrom rewrites the endpoint table file, so requests go either to the authority's
 * server or to SilentServer, which accepts connections but never replies. The first test uses a
 * timer that fires during the request to check repainting, the progress line and dropped keys. The
 * second checks that the query runs with unsaved panel values and with a missing schema folder.
 */
#include "AuthoritySetup.h"
#include "TestPaths.h"
#include "dbf/FolderConnection.h"
#include "dfe/EndpointTable.h"
#include "fiscal/DfeStatusWindow.h"
#include "fiscal/fManCTe.h"
#include "settings/IniFile.h"
#include "settings/ProgramPaths.h"
#include "ui/ScriptedDialogs.h"
#include "ui/ToolContext.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using kq::test::AuthoritySetup;

namespace {

// A server on 127.0.0.1 that takes connections (the system completes them) and never answers.
class SilentServer {
public:
    // sin_port stays zero from the value initialisation, so the system picks a free port and
    // getsockname reads it back. listen lets the system complete connections without any accept.
    // If any step fails, port_ stays 0, which initTestCase checks.
    SilentServer() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(socket_, 8) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    // Closes the descriptor only if the socket was created.
    ~SilentServer() {
        if (socket_ >= 0) ::close(socket_);
    }
    // Not copyable, so two objects never close the same descriptor.
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    quint16 port() const { return port_; }

private:
    int socket_ = -1;
    quint16 port_ = 0;
};

// Keys typed as a keyboard types them: through the window system to the window's focused field.
void typeThroughTheWindowSystem(QWidget& window, const char* keys) {
    // Sends each character until the terminating NUL to the window's QWindow. The key then travels
    // the window-system path to the focused field rather than straight to a widget.
    for (const char* key = keys; *key; ++key) QTest::keyClick(window.windowHandle(), *key);
}

// Counts the paints of the progress window.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // Counts only paints aimed at a DfeStatusWindow. Returning false lets every event, paints
    // included, reach its target. Installed on qApp, it sees all widgets' events.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<kq::fiscal::DfeStatusWindow*>(watched)) ++paints;
        return false;
    }
};

}  // namespace

// The status query of a fiscal window against a server that takes the connection and never answers: the
// window is painted and the progress window shown while the request waits, and what the user types meanwhile
// is dropped.
class TestStatusWait : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Built in initTestCase, after the pki folder exists.
    std::unique_ptr<AuthoritySetup> setup_;
    SilentServer silent_;
    kq::dbf::FolderConnection noDatabase_;
    std::unique_ptr<kq::settings::IniFile> ini_;
    kq::test::ScriptedDialogs dialogs_;
    // Path of the endpoint table file inside the program folder; answerFrom rewrites it.
    QString tablePath_;
    QString schemas_;

    // Points every address of the program's endpoint table at the server on `port`.
    void answerFrom(quint16 port) {
        QString table = setup_->authority().endpointTable();
        table.replace(QStringLiteral("127.0.0.1:%1/").arg(setup_->authority().port()),
                      QStringLiteral("127.0.0.1:%1/").arg(port));
        QFile file(tablePath_);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(table.toUtf8());
    }

private Q_SLOTS:
    void initTestCase() {
        const QString schemas = kq::test::sharedFile(QStringLiteral("fiscal/schemas/cte/PL_CTe_400"));
        if (schemas.isEmpty()) QSKIP("the published schemas are not beside the project");
        QVERIFY(dir_.isValid());
        const QString programFolder = dir_.filePath(QStringLiteral("programa"));
        QVERIFY(QDir().mkpath(programFolder));
        QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("pki"))));
        // Set before the settings file is opened, so programSettingsPath() and the installed table
        // land in the temporary program folder.
        kq::settings::setProgramFilePath(programFolder + QStringLiteral("/KQFerramentas.exe"));
        setup_ = std::make_unique<AuthoritySetup>(dir_.filePath(QStringLiteral("pki")), AuthoritySetup::Options{});
        setup_->installInProgramFolder(programFolder);
        tablePath_ = programFolder + QLatin1Char('/') + QString::fromLatin1(kq::dfe::EndpointTable::kFileName);
        QVERIFY(silent_.port() != 0);
        schemas_ = schemas;

        ini_ = std::make_unique<kq::settings::IniFile>(kq::settings::programSettingsPath());
    }
    void cleanupTestCase() { kq::settings::setProgramFilePath({}); }
    void init() {
        // Deleting the file first means every test starts from exactly these keys, with no
        // leftovers from the previous test.
        QFile::remove(ini_->path());
        ini_->writeString(QStringLiteral("Certificado"), QStringLiteral("Caminho"), setup_->clientPfx());
        ini_->writeString(QStringLiteral("Certificado"), QStringLiteral("Senha"), setup_->password());
        ini_->writeString(QStringLiteral("WebService"), QStringLiteral("UF"), QStringLiteral("SP"));
        ini_->writeInteger(QStringLiteral("WebService"), QStringLiteral("Ambiente"), 1);
        ini_->writeString(QStringLiteral("WebService"), QStringLiteral("TimeOut"), QStringLiteral("1500"));
        ini_->writeString(QStringLiteral("Geral"), QStringLiteral("PathSchemas"), schemas_);
        dialogs_.clearShown();
    }

    void paintedAndDeafWhileWaiting() {
        answerFrom(silent_.port());
        kq::ui::ToolContext context{noDatabase_, noDatabase_, noDatabase_, *ini_, dialogs_};
        kq::fiscal::TfrmManCTe window(context);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The target is the first visible, enabled, editable line edit. It gets focus so that
        // window-level key clicks reach it.
        QLineEdit* field = nullptr;
        for (QLineEdit* edit : window.findChildren<QLineEdit*>())
            if (!field && edit->isVisible() && edit->isEnabled() && !edit->isReadOnly()) field = edit;
        QVERIFY(field);
        field->setFocus();
        const QString typedBefore = field->text();
        PaintCounter counter;
        qApp->installEventFilter(&counter);

        bool ranWhileWaiting = false;
        QString progressLine;
        int paintsWhileWaiting = 0;
        // The click below returns only when the request has ended. The timer can therefore only
        // fire from events processed while the request waits, and ranWhileWaiting proves it did.
        QTimer::singleShot(400, &window, [&] {
            ranWhileWaiting = true;
            for (const auto* progress : window.findChildren<kq::fiscal::DfeStatusWindow*>())
                if (progress->isVisible()) progressLine = progress->statusLine();
            paintsWhileWaiting = counter.paints;
            typeThroughTheWindowSystem(window, "xyz");
        });
        window.findChild<QPushButton*>(QStringLiteral("btStatus"))->click();
        // Flushes anything still queued after the request. Keys kept for later would be delivered
        // here and show up in the comparison below.
        QCoreApplication::processEvents();
        qApp->removeEventFilter(&counter);

        QVERIFY(ranWhileWaiting);
        QCOMPARE(progressLine, QStringLiteral("Verificando Status do servico..."));
        QVERIFY(paintsWhileWaiting > 0);
        // The keys typed during the request were dropped, not kept for afterwards.
        QCOMPARE(field->text(), typedBefore);
        // The silent server never answers, so the request ends in exactly one reported error.
        QCOMPARE(dialogs_.errors().size(), 1);
        // Typed once the request ended, the same keys reach the field.
        typeThroughTheWindowSystem(window, "xyz");
        QCoreApplication::processEvents();
        QVERIFY2(field->text().contains(QStringLiteral("XYZ"), Qt::CaseInsensitive), qPrintable(field->text()));
    }

    // The query uses what the settings panel shows, saved or not, and goes without the schema check when the
    // schema folder is missing, saying so once in the log.
    void queryTakesThePanelAsShown_data() {
        QTest::addColumn<bool>("certificateSaved");
        QTest::addColumn<bool>("schemaFolderThere");
        QTest::newRow("all saved") << true << true;
        QTest::newRow("certificate picked, not saved") << false << true;
        QTest::newRow("schema folder missing") << true << false;
    }
    void queryTakesThePanelAsShown() {
        QFETCH(bool, certificateSaved);
        QFETCH(bool, schemaFolderThere);
        // Here the authority's server answers, so the query should succeed and be recorded.
        answerFrom(setup_->authority().port());
        const QString missing = dir_.filePath(QStringLiteral("sem-schemas"));
        // Clears the saved certificate and puts the same values into the panel's fields instead,
        // so only what is shown can make the query work.
        if (!certificateSaved) {
            ini_->writeString(QStringLiteral("Certificado"), QStringLiteral("Caminho"), QString());
            ini_->writeString(QStringLiteral("Certificado"), QStringLiteral("Senha"), QString());
        }
        if (!schemaFolderThere) ini_->writeString(QStringLiteral("Geral"), QStringLiteral("PathSchemas"), missing);
        kq::ui::ToolContext context{noDatabase_, noDatabase_, noDatabase_, *ini_, dialogs_};
        kq::fiscal::TfrmManCTe window(context);
        window.show();
        if (!certificateSaved) {
            window.findChild<QLineEdit*>(QStringLiteral("edtCaminho"))->setText(setup_->clientPfx());
            window.findChild<QLineEdit*>(QStringLiteral("edtSenha"))->setText(setup_->password());
        }
        // Counting before the click isolates this query's request from earlier tests' requests.
        const int before = setup_->authority().requests().size();

        window.findChild<QPushButton*>(QStringLiteral("btStatus"))->click();

        QCOMPARE(dialogs_.errors(), QStringList{});
        QCOMPARE(setup_->authority().requests().size(), before + 1);
        const QStringList log = window.findChild<QPlainTextEdit*>(QStringLiteral("memoLog"))->toPlainText().split(u'\n');
        // Exactly one such log line is expected when the folder is missing, and it must name that
        // folder.
        const QStringList schemaLines = log.filter(QStringLiteral("Pasta de schemas não encontrada"));
        QCOMPARE(schemaLines.size(), schemaFolderThere ? 0 : 1);
        if (!schemaFolderThere) QVERIFY2(schemaLines.first().contains(missing), qPrintable(schemaLines.first()));
        // What was only typed stays unsaved.
        QCOMPARE(ini_->readString(QStringLiteral("Certificado"), QStringLiteral("Caminho"), QString()).isEmpty(),
                 !certificateSaved);
    }
};

QTEST_MAIN(TestStatusWait)
#include "tst_status_wait.moc"
