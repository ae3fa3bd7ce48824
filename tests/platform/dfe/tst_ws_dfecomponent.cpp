/*
 * Tests DfeComponent the way the fiscal windows use it. configure fills the Configuracoes fields,
 * and client() exposes settings taken from them. A status query against the test authority reports
 * its stages to a status handler and writes log lines, and neither the log nor the errors may
 * contain the certificate or proxy password. The last two tests fix which HTTP and XML signing
 * libraries the component accepts. prepare builds the test PKI under dir_/pki and points the
 * program path at dir_, so the files that installInProgramFolder puts there, the CA bundle among
 * them, are found; cleanupTestCase clears that path again.
 */
#include "AuthoritySetup.h"
#include "TestPaths.h"

#include "base/Error.h"
#include "dfe/DfeComponent.h"
#include "dfe/StatusService.h"
#include "dfe/WsClient.h"
#include "settings/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace kq::dfe;
using kq::test::AuthoritySetup;
using kq::test::TestAuthority;

namespace {

// The passwords are long, distinct strings so that a search of the log or an error message cannot
// match by chance.
const QString kPassword = QStringLiteral("S3nh@-do-A1-Componente");
const QString kProxyPassword = QStringLiteral("Pr0xy-S3nh@-Componente");

}  // namespace

// The component as the fiscal windows use it: its settings reach the client it makes, the client is made
// again when they change, its status and log reach the window, and no secret reaches the log.
class TestWsDfeComponent : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<AuthoritySetup> setup_;
    QString clientPfx_;
    QString schemas_;

    // Fills in the client PFX, its password, state SP, the homologation environment, a 10-second
    // timeout and the schema folder.
    void configure(DfeComponent& component) const {
        DfeConfiguracoes& c = component.Configuracoes();
        c.Certificados.ArquivoPFX = clientPfx_;
        c.Certificados.Senha = kPassword;
        c.WebServices.UF = QStringLiteral("SP");
        c.WebServices.Ambiente = Environment::Homologation;
        c.WebServices.TimeOut = 10000;
        c.Arquivos.PathSchemas = schemas_;
    }

    void prepare() {
        QVERIFY(dir_.isValid());
        // May be empty when the shared folder is absent; the status test then skips.
        schemas_ = kq::test::sharedFile(QStringLiteral("fiscal/schemas/nfe/PL_009_V4"));
        QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("pki"))));
        AuthoritySetup::Options options;
        options.password = kPassword;
        setup_ = std::make_unique<AuthoritySetup>(dir_.filePath(QStringLiteral("pki")), options);
        clientPfx_ = setup_->clientPfx();
        // Set before installInProgramFolder, so the expected CA bundle path dir_/dfe-ac-raiz.pem
        // is inside the temporary folder.
        kq::settings::setProgramFilePath(dir_.filePath(QStringLiteral("KQFerramentas.exe")));
        setup_->installInProgramFolder(dir_.path());
    }

private Q_SLOTS:
    void initTestCase() {
        try {
            // A kq::Error thrown while building the PKI becomes a test failure that carries its
            // message, instead of an unhandled exception.
            prepare();
        } catch (const kq::Error& error) {
            QFAIL(qPrintable(error.message()));
        }
    }
    // Clears the global program path so nothing later points into the deleted temporary folder.
    void cleanupTestCase() { kq::settings::setProgramFilePath({}); }

    void settingsReachTheClient() {
        DfeComponent component(DfeModel::NFe);
        configure(component);
        QCOMPARE(component.client().settings().certificatePassword, kPassword);
        // The CA bundle comes from the program folder set in prepare.
        QCOMPARE(component.client().settings().caBundle, dir_.filePath(QStringLiteral("dfe-ac-raiz.pem")));
        // The new state must show up in the client's settings.
        component.Configuracoes().WebServices.UF = QStringLiteral("MG");
        QCOMPARE(component.client().settings().state, QStringLiteral("MG"));
        component.Configuracoes().WebServices.TimeOut = 20000;
        // The timeout change is read only after DescarregarCertificado has been called.
        component.DescarregarCertificado();
        QCOMPARE(component.client().settings().timeoutMs, 20000);
    }

    void statusQueryReportsAndLogsWithoutSecrets() {
        if (schemas_.isEmpty())
            QSKIP("the published NF-e schemas are not in the shared folder");
        DfeComponent component(DfeModel::NFe);
        configure(component);
        // A proxy user and password are set, but no proxy host.
        component.Configuracoes().WebServices.ProxyPass = kProxyPassword;
        component.Configuracoes().WebServices.ProxyUser = QStringLiteral("usuario");
        QStringList log;
        QList<WsStatus> statuses;
        component.setLog([&log](const QString& line) { log << line; });
        component.setStatusHandler([&statuses](WsStatus status) { statuses << status; });
        // No proxy host: the proxy's password is given but never used, and never logged either.
        const StatusQuery query = queryStatus(component.client(), DocKind::NFe);
        QCOMPARE(query.result.cStat, QStringLiteral("107"));
        // Exactly two stages, in this order: the service status query, then idle.
        QCOMPARE(statuses, (QList<WsStatus>{WsStatus::ServiceStatus, WsStatus::Idle}));
        QVERIFY(!log.isEmpty());
        for (const QString& line : log) {
            QVERIFY2(!line.contains(kPassword), qPrintable(line));
            QVERIFY2(!line.contains(kProxyPassword), qPrintable(line));
        }
    }

    void wrongPasswordFailsWithoutShowingIt() {
        DfeComponent component(DfeModel::NFe);
        configure(component);
        component.Configuracoes().Certificados.Senha = QStringLiteral("senha-errada-123");
        QStringList log;
        component.setLog([&log](const QString& line) { log << line; });
        try {
            // Opening the certificate with the wrong password must throw.
            component.client().certificate();
            QFAIL("a wrong password opened the certificate");
        } catch (const kq::Error& error) {
            QVERIFY2(!error.message().contains(QStringLiteral("senha-errada-123")), qPrintable(error.message()));
        }
        for (const QString& line : log)
            QVERIFY2(!line.contains(QStringLiteral("senha-errada-123")), qPrintable(line));
    }

    void libraryChoices_data() {
        QTest::addColumn<int>("http");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("kept");
        // Only OpenSSL is accepted; each refused choice returns false and leaves OpenSSL in place.
        QTest::newRow("none") << int(HttpLib::httpNone) << false << int(HttpLib::httpOpenSSL);
        QTest::newRow("WinINet") << int(HttpLib::httpWinINet) << false << int(HttpLib::httpOpenSSL);
        QTest::newRow("WinHttp") << int(HttpLib::httpWinHttp) << false << int(HttpLib::httpOpenSSL);
        QTest::newRow("OpenSSL") << int(HttpLib::httpOpenSSL) << true << int(HttpLib::httpOpenSSL);
        QTest::newRow("Indy") << int(HttpLib::httpIndy) << false << int(HttpLib::httpOpenSSL);
    }
    void libraryChoices() {
        QFETCH(int, http);
        QFETCH(bool, taken);
        QFETCH(int, kept);
        DfeComponent component(DfeModel::CTe);
        QCOMPARE(component.setSSLHttpLib(HttpLib(http)), taken);
        QCOMPARE(int(component.SSLHttpLib()), kept);
    }

    void signingLibraries_data() {
        QTest::addColumn<int>("sign");
        QTest::addColumn<bool>("taken");
        // xmlsec and libxml2 are accepted; a refused choice leaves xsXmlSec in place.
        QTest::newRow("xmlsec") << int(XmlSignLib::xsXmlSec) << true;
        QTest::newRow("libxml2") << int(XmlSignLib::xsLibXml2) << true;
        QTest::newRow("MsXml") << int(XmlSignLib::xsMsXml) << false;
        QTest::newRow("none") << int(XmlSignLib::xsNone) << false;
    }
    void signingLibraries() {
        QFETCH(int, sign);
        QFETCH(bool, taken);
        DfeComponent component(DfeModel::MDFe);
        QCOMPARE(component.setSSLXmlSignLib(XmlSignLib(sign)), taken);
        QCOMPARE(int(component.SSLXmlSignLib()), taken ? sign : int(XmlSignLib::xsXmlSec));
    }
};

QTEST_GUILESS_MAIN(TestWsDfeComponent)
#include "tst_ws_dfecomponent.moc"
