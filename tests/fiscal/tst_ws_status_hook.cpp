/*
 * Tests the status hook of WsClient. statusOf maps a service to the status reported before calling
 * it. For queryStatus, the handler must receive ServiceStatus first and Idle last, each exactly
 * once. This holds whether the query is answered with cStat 107 or fails on a wrong certificate
 * password or a missing schema folder with validation on. A handler that throws on Idle must not
 * hide the call's own error. initTestCase builds the authority and the endpoint table that all
 * tests share.
 */
#include "AuthoritySetup.h"
#include "base/Error.h"
#include "dfe/EndpointTable.h"
#include "dfe/StatusService.h"
#include "dfe/WsClient.h"
#include "dfe/WsStatus.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kq::dfe;
using kq::test::AuthoritySetup;

// Registered so WsStatus can be a data-table column.
Q_DECLARE_METATYPE(kq::dfe::WsStatus)

namespace {
// The authority is built with this password, so only this value opens the client certificate;
// other values make the call fail.
const QString kPassword = QStringLiteral("S3nh@-do-A1");
}

// The client tells its status handler what it is doing before each call and Idle when the call ends,
// whether the call succeeded or failed.
class TestWsStatusHook : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<AuthoritySetup> setup_;
    std::unique_ptr<EndpointTable> table_;

    // Copies the authority's client settings and replaces only the certificate password.
    WsSettings settings(const QString& password) const {
        WsSettings s = setup_->clientSettings();
        s.certificatePassword = password;
        return s;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        AuthoritySetup::Options options;
        options.password = kPassword;
        setup_ = std::make_unique<AuthoritySetup>(dir_.path(), options);
        table_ = std::make_unique<EndpointTable>(setup_->endpointTable());
    }

    void statusOfService_data() {
        QTest::addColumn<WsService>("service");
        QTest::addColumn<WsStatus>("expected");
        // Status services of all three documents report ServiceStatus, event services report
        // Event, and the MDF-e synchronous reception reports Sending.
        QTest::newRow("NF-e status") << services::status(DocKind::NFe) << WsStatus::ServiceStatus;
        QTest::newRow("CT-e status") << services::status(DocKind::CTe) << WsStatus::ServiceStatus;
        QTest::newRow("MDF-e status") << services::status(DocKind::MDFe) << WsStatus::ServiceStatus;
        QTest::newRow("NF-e event") << services::event(DocKind::NFe) << WsStatus::Event;
        QTest::newRow("CT-e event") << services::event(DocKind::CTe) << WsStatus::Event;
        QTest::newRow("MDF-e reception") << services::mdfeSyncReception() << WsStatus::Sending;
    }
    void statusOfService() {
        QFETCH(WsService, service);
        QFETCH(WsStatus, expected);
        QCOMPARE(WsClient::statusOf(service), expected);
    }

    // A status query, answered and failing at each stage: ServiceStatus first, Idle last, exactly once each.
    void statusQueryReported_data() {
        QTest::addColumn<DocKind>("doc");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("schemaFolder");
        QTest::addColumn<bool>("fails");
        QTest::newRow("NF-e answered") << DocKind::NFe << kPassword << "SP" << QString() << false;
        QTest::newRow("CT-e answered") << DocKind::CTe << kPassword << "MG" << QString() << false;
        QTest::newRow("wrong password") << DocKind::NFe << QStringLiteral("errada") << "SP" << QString() << true;
        QTest::newRow("schema folder missing") << DocKind::CTe << kPassword << "SP" << dir_.filePath("sem-schemas") << true;
    }
    void statusQueryReported() {
        QFETCH(DocKind, doc);
        QFETCH(QString, password);
        QFETCH(QString, state);
        QFETCH(QString, schemaFolder);
        QFETCH(bool, fails);
        WsSettings s = settings(password);
        s.state = state;
        s.schemaFolder = schemaFolder;
        // Schema validation is switched on only when a folder is given, so the missing folder in
        // the last row makes the call fail.
        s.validateSchema = !schemaFolder.isEmpty();
        WsClient client(s, *table_);
        QList<WsStatus> seen;
        client.setStatusHandler([&seen](WsStatus status) { seen << status; });
        bool failed = false;
        try {
            const StatusQuery query = queryStatus(client, doc);
            QCOMPARE(query.result.cStat, QStringLiteral("107"));
        } catch (const kq::Error&) {
            failed = true;
        }
        QCOMPARE(failed, fails);
        // The same two statuses are expected in every row, failing ones included, so Idle is
        // reported on the error path too.
        QCOMPARE(seen, (QList<WsStatus>{WsStatus::ServiceStatus, WsStatus::Idle}));
    }

    // A handler that throws on Idle does not replace the call's own error.
    void throwingHandlerKeepsCallError() {
        WsClient client(settings(QStringLiteral("errada")), *table_);
        client.setStatusHandler([](WsStatus status) {
            if (status == WsStatus::Idle) throw kq::Error(QStringLiteral("handler"));
        });
        try {
            queryStatus(client, DocKind::NFe);
            QFAIL("a wrong password was accepted");
        } catch (const kq::Error& e) {
            // The caught error must be the call's own failure from the wrong password, not the one
            // the handler threw on Idle.
            QVERIFY2(e.message() != QStringLiteral("handler"), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestWsStatusHook)
#include "tst_ws_status_hook.moc"
