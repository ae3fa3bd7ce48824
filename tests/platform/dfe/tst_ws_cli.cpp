/*
 * Runs the built kqcli program as a child process against a local test authority set up in a
 * temporary folder. The commands tested are dfe status, dfe event (dry run, sending and refusal)
 * and dfe sign. initTestCase builds the authority and a client PFX and writes the authority's
 * endpoint table to a file that the commands get through --endpoints. The certificate password
 * reaches kqcli only through the environment variable named by --password-env, and the status test
 * checks that it never appears in kqcli's output. Event tests compare the authority's request
 * count before and after a run to show whether anything was posted.
 */
#include "AuthoritySetup.h"
#include "KqcliRun.h"
#include "TestPaths.h"
#include "dfe/SchemaValidator.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using kq::test::AuthoritySetup;
using kq::test::KqcliRun;

namespace {
// The password of the client PFX, passed only through KQ_TEST_A1_PASSWORD.
const QString kPassword = QStringLiteral("Cli-S3nh@");
// kNfeKey is used for cce events and kCteKey for every other kind; eventRefused changes the last
// of kNfeKey's 44 digits to break its check digit.
const QString kNfeKey = QStringLiteral("35180803102452000172550010000476051695511860");
const QString kCteKey = QStringLiteral("43261203102452000172570010000001231000000128");
}  // namespace

// kqcli dfe status / sign, as support staff run them.
class TestWsCli : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<AuthoritySetup> setup_;
    QString pfx_;
    QString tableFile_;

    // Copies the whole system environment and adds the password variable only when withPassword is
    // true, so a test can run kqcli with it unset.
    static KqcliRun kqcli(const QStringList& args, bool withPassword = true) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (withPassword) env.insert(QStringLiteral("KQ_TEST_A1_PASSWORD"), kPassword);
        return kq::test::runKqcli(args, env, {});
    }

private Q_SLOTS:
    void initTestCase() {
        // Skips every test when kqcli has not been built.
        if (!QFileInfo(kq::test::kqcliPath()).isExecutable()) QSKIP("kqcli is not built");
        AuthoritySetup::Options options;
        options.companyName = QStringLiteral("EMPRESA CLI");
        options.password = kPassword;
        setup_ = std::make_unique<AuthoritySetup>(dir_.path(), options);
        pfx_ = setup_->clientPfx();
        tableFile_ = dir_.filePath(QStringLiteral("enderecos.txt"));
        QFile table(tableFile_);
        QVERIFY(table.open(QIODevice::WriteOnly));
        // Written as UTF-8; the QFile closes when it goes out of scope at the end of the method.
        table.write(setup_->authority().endpointTable().toUtf8());
    }

    void statusPrintsFields_data() {
        QTest::addColumn<QString>("doc");
        QTest::addColumn<QString>("uf");
        QTest::newRow("nfe") << "nfe" << "SP";
        QTest::newRow("cte") << "cte" << "MG";
        QTest::newRow("mdfe") << "mdfe" << "RS";
    }
    void statusPrintsFields() {
        QFETCH(QString, doc);
        QFETCH(QString, uf);
        // Passes every option kqcli needs to reach the test authority, including the test CA and
        // the endpoint table.
        const KqcliRun r = kqcli({QStringLiteral("dfe"), QStringLiteral("status"), QStringLiteral("--doc"), doc,
                             QStringLiteral("--uf"), uf, QStringLiteral("--env"), QStringLiteral("2"), QStringLiteral("--cert"),
                             pfx_, QStringLiteral("--password-env"), QStringLiteral("KQ_TEST_A1_PASSWORD"),
                             QStringLiteral("--ca-bundle"), setup_->pki().caCertificatePem(), QStringLiteral("--endpoints"), tableFile_});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // SkipEmptyParts keeps the trailing newline from adding an empty line.
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The output format is fixed by position: tpAmb on the first line, cStat on the third,
        // nine lines in all.
        QCOMPARE(lines.value(0), QStringLiteral("tpAmb: 2"));
        QCOMPARE(lines.value(2), QStringLiteral("cStat: 107"));
        QCOMPARE(lines.size(), 9);
        // The password must appear in neither stream.
        QVERIFY(!r.err.contains(kPassword) && !r.out.contains(kPassword));
    }

    void statusErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("withPassword");
        QTest::addColumn<QString>("expected");
        // The base arguments have no --env, certificate or endpoints, so each row adds only what
        // it needs to reach its error.
        const QStringList base{QStringLiteral("dfe"), QStringLiteral("status"), QStringLiteral("--doc"), QStringLiteral("nfe"),
                               QStringLiteral("--uf"), QStringLiteral("SP"), QStringLiteral("--password-env"),
                               QStringLiteral("KQ_TEST_A1_PASSWORD")};
        QTest::newRow("no env") << base << true << "--env is required";
        QTest::newRow("bad env") << (base + QStringList{QStringLiteral("--env"), QStringLiteral("3")}) << true << "--env must be 1";
        // Same valid arguments, but KQ_TEST_A1_PASSWORD is not set; the message must name the
        // variable.
        QTest::newRow("password variable unset")
            << (base + QStringList{QStringLiteral("--env"), QStringLiteral("2")}) << false << "KQ_TEST_A1_PASSWORD";
        // A valid document kind with a state code that does not exist.
        QTest::newRow("bad state") << QStringList{QStringLiteral("dfe"), QStringLiteral("status"), QStringLiteral("--doc"),
                                                  QStringLiteral("cte"), QStringLiteral("--uf"), QStringLiteral("XX"),
                                                  QStringLiteral("--env"), QStringLiteral("2")}
                                   << true << "\"XX\" is not a Brazilian state";
    }
    void statusErrors() {
        QFETCH(QStringList, args);
        QFETCH(bool, withPassword);
        QFETCH(QString, expected);
        const KqcliRun r = kqcli(args, withPassword);
        // Each of these errors ends kqcli with exit code 1.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(expected), qPrintable(r.err));
    }

    // The options every event command takes to reach the test authority.
    QStringList eventArgs(const QString& kind) const {
        // cce events take the NF-e key and --text; other kinds take the CT-e key and --obs. The
        // text holds a line break and accented characters.
        const bool cce = kind == QLatin1String("cce");
        return {QStringLiteral("dfe"), QStringLiteral("event"), kind, QStringLiteral("--key"), cce ? kNfeKey : kCteKey,
                QStringLiteral("--seq"), QStringLiteral("1"), cce ? QStringLiteral("--text") : QStringLiteral("--obs"),
                QStringLiteral("Endereço de entrega:\nRua das Acácias, 10"), QStringLiteral("--uf"), QStringLiteral("SP"),
                QStringLiteral("--env"), QStringLiteral("2"), QStringLiteral("--cert"), pfx_, QStringLiteral("--password-env"),
                QStringLiteral("KQ_TEST_A1_PASSWORD"), QStringLiteral("--ca-bundle"), setup_->pki().caCertificatePem(),
                QStringLiteral("--endpoints"), tableFile_};
    }

    // --dry-run prints the signed message as it would be posted, valid against the published schema, and
    // sends nothing.
    void eventDryRun_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("schema");
        // Schema paths are relative to the shared folder that sharedFile searches.
        QTest::newRow("cce") << "cce" << QStringList() << "fiscal/schemas/nfe/PL_009_V4/envCCe_v1.00.xsd";
        QTest::newRow("desacordo") << "desacordo" << QStringList{QStringLiteral("--cnpj"), QStringLiteral("98765432000198")}
                                   << "fiscal/schemas/cte/PL_CTe_400/eventoCTe_v4.00.xsd";
    }
    void eventDryRun() {
        QFETCH(QString, kind);
        QFETCH(QStringList, extra);
        QFETCH(QString, schema);
        // The request count is read before the run and compared afterwards.
        const qsizetype before = setup_->authority().requests().size();
        const KqcliRun r = kqcli(eventArgs(kind) + extra + QStringList{QStringLiteral("--dry-run")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // An unchanged count shows the dry run posted nothing.
        QCOMPARE(setup_->authority().requests().size(), before);
        const QByteArray message = r.out.trimmed().toUtf8();
        // The second line of the text must reach the XML and be followed directly by a tag.
        QVERIFY2(message.contains("Rua das Acácias, 10<"), message.constData());
        // For cce the CNPJ is not given on the command line, while for desacordo it comes from
        // --cnpj.
        QVERIFY(message.contains(kind == QLatin1String("cce") ? "<CNPJ>12345678000195</CNPJ>" : "<CNPJ>98765432000198</CNPJ>"));
        const QString xsd = kq::test::sharedFile(schema);
        // Skips only after the dry-run checks above have passed.
        if (xsd.isEmpty()) QSKIP("the published schemas are not beside the project");
        const QFileInfo info(xsd);
        // The validator gets the folder and the file name separately, so schemas included by that
        // file are found in the same folder.
        const auto errors = kq::dfe::SchemaValidator(info.absolutePath(), info.fileName()).validate(message);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).message));
    }

    // Sent: the answer's lines and the kept file; exit 3 when the event was not registered.
    void eventSend_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("exitCode");
        // Each row sets the cStat the authority returns and the exit code kqcli must give for it.
        QTest::newRow("cce 135") << "cce" << 135 << 0;
        QTest::newRow("cce 573") << "cce" << 573 << 3;
        QTest::newRow("desacordo 135") << "desacordo" << 135 << 0;
    }
    void eventSend() {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(int, exitCode);
        // Every event the authority receives from here on is answered with this status.
        setup_->authority().setEventStatus(status);
        // Each row writes to its own folder.
        const QString folder = dir_.filePath(QStringLiteral("eventos-%1-%2").arg(kind).arg(status));
        QStringList args = eventArgs(kind) + QStringList{QStringLiteral("--event-folder"), folder};
        if (kind == QLatin1String("desacordo")) args << QStringLiteral("--cnpj") << QStringLiteral("98765432000198");
        const KqcliRun r = kqcli(args);
        // The status is reset before any check, because a failed QVERIFY returns at once and would
        // leave the changed status for later rows.
        setup_->authority().setEventStatus(135);
        QVERIFY2(r.exitCode == exitCode, qPrintable(r.err));
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.contains(QStringLiteral("cStat: %1").arg(status)), qPrintable(r.out));
        // "Arquivo: " has nine characters, so mid(9) is the kept file's path; that line appears
        // only when kqcli exits with 0.
        const QStringList files = lines.filter(QRegularExpression(QStringLiteral("^Arquivo: ")));
        QCOMPARE(files.size(), exitCode == 0 ? 1 : 0);
        if (!files.isEmpty()) QVERIFY(QFileInfo::exists(files.constFirst().mid(9)));
    }

    void eventRefused_data() {
        QTest::addColumn<QStringList>("replace");
        QTest::addColumn<QString>("expected");
        // Each row replaces the value of one option in the cce arguments and names the message
        // expected on stderr.
        QTest::newRow("short text") << QStringList{QStringLiteral("--text"), QStringLiteral("Rua das Flores")} << "pelo menos 15";
        QTest::newRow("wrong key") << QStringList{QStringLiteral("--key"), kNfeKey.left(43) + QStringLiteral("9")} << "dígito verificador";
        QTest::newRow("sequence 21") << QStringList{QStringLiteral("--seq"), QStringLiteral("21")} << "de 1 a 20";
        QTest::newRow("sequence text") << QStringList{QStringLiteral("--seq"), QStringLiteral("um")} << "'um' não é um número inteiro";
    }
    void eventRefused() {
        QFETCH(QStringList, replace);
        QFETCH(QString, expected);
        QStringList args = eventArgs(QStringLiteral("cce"));
        // Replaces the value that follows the named option in the argument list.
        args[args.indexOf(replace[0]) + 1] = replace[1];
        const qsizetype before = setup_->authority().requests().size();
        const KqcliRun r = kqcli(args);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(expected), qPrintable(r.err));
        // A refused event must not reach the authority.
        QCOMPARE(setup_->authority().requests().size(), before);
    }

    void signPrintsVerifiableXml() {
        // Skipped when xmlsec1 is not installed.
        if (QStandardPaths::findExecutable(QStringLiteral("xmlsec1")).isEmpty()) QSKIP("xmlsec1 is not installed");
        const QString input = dir_.filePath(QStringLiteral("evento.xml"));
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A minimal CT-e event whose infEvento Id is the one passed to --id.
        file.write("<eventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><infEvento Id=\"ID6101103518080310245200017257001000000001100000001001\">"
                   "<cOrgao>35</cOrgao><tpAmb>2</tpAmb></infEvento></eventoCTe>");
        file.close();
        const KqcliRun r = kqcli({QStringLiteral("dfe"), QStringLiteral("sign"), QStringLiteral("--cert"), pfx_,
                             QStringLiteral("--password-env"), QStringLiteral("KQ_TEST_A1_PASSWORD"), QStringLiteral("--id"),
                             QStringLiteral("ID6101103518080310245200017257001000000001100000001001"), input});
        // kqcli prints the signed XML on stdout, which is written to a file for xmlsec1.
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString output = dir_.filePath(QStringLiteral("assinado.xml"));
        QFile signedFile(output);
        QVERIFY(signedFile.open(QIODevice::WriteOnly));
        signedFile.write(r.out.toUtf8());
        signedFile.close();
        QProcess xmlsec;
        // Same checks as in the signing test: only the test CA is trusted, and Id on infEvento is
        // declared as an ID attribute.
        xmlsec.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), setup_->pki().caCertificatePem(),
                                                 QStringLiteral("--id-attr:Id"), QStringLiteral("infEvento"), output});
        QVERIFY(xmlsec.waitForFinished(30000));
        QVERIFY2(xmlsec.exitCode() == 0, xmlsec.readAllStandardError().constData());
    }
};

QTEST_GUILESS_MAIN(TestWsCli)
#include "tst_ws_cli.moc"
