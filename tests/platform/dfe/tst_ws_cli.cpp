#include "AuthoritySetup.h"
#include "KqcliRun.h"
#include "TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using kq::test::AuthoritySetup;
using kq::test::KqcliRun;

namespace {
const QString kPassword = QStringLiteral("Cli-S3nh@");
}  // namespace

// kqcli dfe status / sign, as support staff run them.
class TestWsCli : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<AuthoritySetup> setup_;
    QString pfx_;
    QString tableFile_;

    static KqcliRun kqcli(const QStringList& args, bool withPassword = true) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (withPassword) env.insert(QStringLiteral("KQ_TEST_A1_PASSWORD"), kPassword);
        return kq::test::runKqcli(args, env, {});
    }

private Q_SLOTS:
    void initTestCase() {
        if (!QFileInfo(kq::test::kqcliPath()).isExecutable()) QSKIP("kqcli is not built");
        AuthoritySetup::Options options;
        options.companyName = QStringLiteral("EMPRESA CLI");
        options.password = kPassword;
        setup_ = std::make_unique<AuthoritySetup>(dir_.path(), options);
        pfx_ = setup_->clientPfx();
        tableFile_ = dir_.filePath(QStringLiteral("enderecos.txt"));
        QFile table(tableFile_);
        QVERIFY(table.open(QIODevice::WriteOnly));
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
        const KqcliRun r = kqcli({QStringLiteral("dfe"), QStringLiteral("status"), QStringLiteral("--doc"), doc,
                             QStringLiteral("--uf"), uf, QStringLiteral("--env"), QStringLiteral("2"), QStringLiteral("--cert"),
                             pfx_, QStringLiteral("--password-env"), QStringLiteral("KQ_TEST_A1_PASSWORD"),
                             QStringLiteral("--ca-bundle"), setup_->pki().caCertificatePem(), QStringLiteral("--endpoints"), tableFile_});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QStringLiteral("tpAmb: 2"));
        QCOMPARE(lines.value(2), QStringLiteral("cStat: 107"));
        QCOMPARE(lines.size(), 9);
        QVERIFY(!r.err.contains(kPassword) && !r.out.contains(kPassword));
    }

    void statusErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("withPassword");
        QTest::addColumn<QString>("expected");
        const QStringList base{QStringLiteral("dfe"), QStringLiteral("status"), QStringLiteral("--doc"), QStringLiteral("nfe"),
                               QStringLiteral("--uf"), QStringLiteral("SP"), QStringLiteral("--password-env"),
                               QStringLiteral("KQ_TEST_A1_PASSWORD")};
        QTest::newRow("no env") << base << true << "--env is required";
        QTest::newRow("bad env") << (base + QStringList{QStringLiteral("--env"), QStringLiteral("3")}) << true << "--env must be 1";
        QTest::newRow("password variable unset")
            << (base + QStringList{QStringLiteral("--env"), QStringLiteral("2")}) << false << "KQ_TEST_A1_PASSWORD";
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
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(expected), qPrintable(r.err));
    }

    void signPrintsVerifiableXml() {
        if (QStandardPaths::findExecutable(QStringLiteral("xmlsec1")).isEmpty()) QSKIP("xmlsec1 is not installed");
        const QString input = dir_.filePath(QStringLiteral("evento.xml"));
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<eventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><infEvento Id=\"ID6101103518080310245200017257001000000001100000001001\">"
                   "<cOrgao>35</cOrgao><tpAmb>2</tpAmb></infEvento></eventoCTe>");
        file.close();
        const KqcliRun r = kqcli({QStringLiteral("dfe"), QStringLiteral("sign"), QStringLiteral("--cert"), pfx_,
                             QStringLiteral("--password-env"), QStringLiteral("KQ_TEST_A1_PASSWORD"), QStringLiteral("--id"),
                             QStringLiteral("ID6101103518080310245200017257001000000001100000001001"), input});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString output = dir_.filePath(QStringLiteral("assinado.xml"));
        QFile signedFile(output);
        QVERIFY(signedFile.open(QIODevice::WriteOnly));
        signedFile.write(r.out.toUtf8());
        signedFile.close();
        QProcess xmlsec;
        xmlsec.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), setup_->pki().caCertificatePem(),
                                                 QStringLiteral("--id-attr:Id"), QStringLiteral("infEvento"), output});
        QVERIFY(xmlsec.waitForFinished(30000));
        QVERIFY2(xmlsec.exitCode() == 0, xmlsec.readAllStandardError().constData());
    }
};

QTEST_GUILESS_MAIN(TestWsCli)
#include "tst_ws_cli.moc"
