/*
 * Exercises the MDF-e path end to end against a local test authority. A manifest is built from a
 * fixed issuer and trip, then signed, schema-checked and posted by sendMdfe; the authorised one is
 * read back, closed with an event, and also driven through the kqcli command line. initTestCase
 * creates one AuthoritySetup and one EndpointTable that all tests share, so each test first sets
 * the status the authority will answer with. Tests count the authority's recorded requests before
 * and after a call to prove whether anything was posted. Kept files go into folders under one
 * temporary directory that lives as long as the test object.
 */
#include "AuthoritySetup.h"
#include "KqcliRun.h"
#include "TestPaths.h"
#include "base/Error.h"
#include "dfe/EventSend.h"
#include "dfe/MdfeClosing.h"
#include "dfe/MdfeSend.h"
#include "dfe/MdfeTripFile.h"
#include "dfe/SchemaValidator.h"
#include "dfe/SignVerify.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kq::dfe;
using kq::test::AuthoritySetup;
using kq::test::TestAuthority;

namespace {

// Issuer CNPJ used by the built manifests and by the authority options. The same digits are
// written literally into the settings INI for kqcli.
const QString kCnpj = QStringLiteral("12345678000195");
const QString kNfeKey = QStringLiteral("31261212345678000195550010000000071000000014");

// Complete issuer record that every buildMdfe call in this file reuses unchanged.
MdfeIssuer issuer() {
    MdfeIssuer i;
    i.cnpj = kCnpj;
    i.name = QStringLiteral("EMPRESA TESTE LTDA");
    i.street = QStringLiteral("RUA DAS ACACIAS");
    i.number = QStringLiteral("10");
    i.district = QStringLiteral("CENTRO");
    i.cityCode = QStringLiteral("3106200");
    i.cityName = QStringLiteral("BELO HORIZONTE");
    i.state = QStringLiteral("MG");
    i.postalCode = QStringLiteral("30110000");
    return i;
}

// Builds a trip from MG to SP with one vehicle, one driver and a single key unloaded in city
// 3550308. Only the manifest number varies between calls. Tests append more keys, or pass a
// non-numeric number so that the schema refuses the manifest.
MdfeTripEntry trip(const QString& number) {
    MdfeTripEntry t;
    t.number = number;
    t.startState = QStringLiteral("MG");
    t.endState = QStringLiteral("SP");
    t.plate = QStringLiteral("ABC1234");
    t.tare = QStringLiteral("8000");
    t.capacityKg = QStringLiteral("15000");
    t.capacityM3 = QStringLiteral("60");
    t.driverName = QStringLiteral("JOSE DA SILVA");
    t.driverCpf = QStringLiteral("12345678909");
    t.loadCityCode = QStringLiteral("3106200");
    t.loadCityName = QStringLiteral("BELO HORIZONTE");
    t.cargoValue = QStringLiteral("1000");
    t.cargoWeight = QStringLiteral("1");
    t.keys.add({QStringLiteral("3550308"), QStringLiteral("SAO PAULO"), kNfeKey});
    return t;
}

// Schema folder used both by the client's validation before posting and by the direct validation
// of kept files in send().
QString schemaFolder() { return kq::test::sharedFile(QStringLiteral("fiscal/schemas/mdfe/PL_MDFe_300a")); }

}  // namespace

class TestMdfeSend : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Created in initTestCase. When the schemas are missing, QSKIP there skips the whole test case
    // before any test uses this.
    std::unique_ptr<AuthoritySetup> setup_;
    // Endpoint table copied once from the setup and handed to each client built in client().
    std::unique_ptr<EndpointTable> table_;

    // Client for state MG with schema validation switched on, so sendMdfe can refuse a manifest
    // before posting. invalidManifestIsNotSent relies on this.
    WsClient client() {
        WsSettings s = setup_->clientSettings(QStringLiteral("MG"));
        s.schemaFolder = schemaFolder();
        s.validateSchema = true;
        return WsClient(s, *table_);
    }
    // Returns a path only. send() deletes this folder before each row so that its file count
    // reflects that row alone.
    QString saveFolder() const { return dir_.filePath(QStringLiteral("salvar")); }

private Q_SLOTS:
    void initTestCase() {
        AuthoritySetup::Options options;
        options.cnpj = kCnpj;
        options.schemaRoot = kq::test::sharedFile(QStringLiteral("fiscal/schemas"));
        // An empty schema root means the shared schemas were not found, and every test is skipped.
        if (options.schemaRoot.isEmpty()) QSKIP("the published schemas are not beside the project");
        setup_ = std::make_unique<AuthoritySetup>(dir_.path(), options);
        table_ = std::make_unique<EndpointTable>(setup_->endpointTable());
    }

    // Posted compressed to the synchronous reception; authorised manifests are kept, rejections are not.
    void send_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("kept");
        QTest::newRow("authorised 100") << 100 << true;
        QTest::newRow("rejected 611") << 611 << false;
        QTest::newRow("rejected 686, one still open") << 686 << false;
    }
    void send() {
        QFETCH(int, status);
        QFETCH(bool, kept);
        // The test authority answers the next manifest with this cStat.
        setup_->authority().setManifestStatus(status);
        QDir(saveFolder()).removeRecursively();
        const QDateTime when = QDateTime::currentDateTime();
        // Using the status as the manifest number gives each row a distinct manifest.
        const MdfeDocument doc = buildMdfe(issuer(), trip(QString::number(status)), Environment::Homologation, when);
        WsClient c = client();
        const MdfeSubmission s = sendMdfe(c, doc, saveFolder());

        // The last recorded request must be exactly the signed XML that the submission reports as
        // posted.
        const TestAuthority::Request seen = setup_->authority().requests().constLast();
        QCOMPARE(seen.message, s.signedXml);
        QCOMPARE(seen.answeredStatus, status);
        QCOMPARE(s.answer.status(), QString::number(status));
        QCOMPARE(s.answer.authorised(), kept);
        const QStringList lines = mdfeAnswerLines(s.answer);
        // contains() compares whole lines. "Recibo: " with nothing after it must appear in every
        // row. "Protocolo: " with nothing after it appears only for rejections, because an
        // authorised answer carries its number on that line.
        QVERIFY(lines.contains(QStringLiteral("cStat: ") + QString::number(status)));
        QVERIFY(lines.contains(QStringLiteral("Recibo: ")));
        QCOMPARE(lines.contains(QStringLiteral("Protocolo: ")), !kept);
        // Only authorised manifests are written: one file for 100, none for 611 or 686.
        QCOMPARE(QDir(saveFolder()).entryList(QDir::Files).size(), kept ? 1 : 0);
        if (!kept) return;
        // The kept file is named after the key: a key K gives "K-mdfe.xml".
        QCOMPARE(QFileInfo(s.keptFile).fileName(), doc.key + QStringLiteral("-mdfe.xml"));
        QFile file(s.keptFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray proc = file.readAll();
        // The kept file must validate as procMDFe, carry a signature that verifies against the
        // test CA, and embed the answer's protocol in nProt.
        const auto errors = SchemaValidator(schemaFolder(), QStringLiteral("procMDFe_v3.00.xsd")).validate(proc);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).message));
        QFile ca(setup_->pki().caCertificatePem());
        QVERIFY(ca.open(QIODevice::ReadOnly));
        const auto check = verifySignature(proc, {ca.readAll()});
        QVERIFY2(check.valid, qPrintable(check.problem));
        QVERIFY(proc.contains(QByteArray("<nProt>" + s.answer.protocol.toUtf8() + "</nProt>")));
    }

    // A manifest the schema refuses is stopped before the post: the authority sees nothing.
    void invalidManifestIsNotSent() {
        const qsizetype before = setup_->authority().requests().size();
        // "abc" as the manifest number fails the schema. The error must name field nMDF, and the
        // request count must not move.
        MdfeTripEntry t = trip(QStringLiteral("abc"));
        const MdfeDocument doc = buildMdfe(issuer(), t, Environment::Homologation, QDateTime::currentDateTime());
        WsClient c = client();
        QString error;
        try {
            sendMdfe(c, doc, saveFolder());
        } catch (const kq::Error& e) {
            error = e.message();
        }
        QVERIFY2(error.contains(QStringLiteral("campo nMDF")), qPrintable(error));
        QCOMPARE(setup_->authority().requests().size(), before);
    }

    // The closing of an authorised manifest: cUF and cMun of its first unloading municipality, registered.
    void closeAuthorised() {
        // 135 is the status the authority returns for the closing event.
        setup_->authority().setManifestStatus(100);
        setup_->authority().setEventStatus(135);
        MdfeTripEntry t = trip(QStringLiteral("41"));
        // Adds a second key unloaded in another city, after the default SAO PAULO one, so the
        // order of unloading cities can be checked.
        t.keys.add({QStringLiteral("3304557"), QStringLiteral("RIO DE JANEIRO"), QStringLiteral("33261212345678000195550010000000081000000010")});
        WsClient c = client();
        const MdfeSubmission sent =
            sendMdfe(c, buildMdfe(issuer(), t, Environment::Homologation, QDateTime::currentDateTime()), saveFolder());
        QFile file(sent.keptFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // readAuthorisedMdfe parses the kept procMDFe back into key, protocol and first unloading
        // city. These must match what sendMdfe returned.
        const AuthorisedMdfe manifest = readAuthorisedMdfe(file.readAll());
        QCOMPARE(manifest.key, sent.document.key);
        QCOMPARE(manifest.protocol, sent.answer.protocol);
        QCOMPARE(manifest.firstUnloadingCity, QStringLiteral("3304557"));  // the city typed last stands first

        // The closing takes state and city from the manifest's first unloading city. The expected
        // stateCode 33 is the first two digits of the expected cityCode 3304557.
        const EventEntry entry = mdfeClosingEntry(manifest, Environment::Homologation, QDateTime::currentDateTime());
        QCOMPARE(entry.closing.stateCode, 33);
        QCOMPARE(entry.closing.cityCode, QStringLiteral("3304557"));
        // The event is kept in its own folder, and its signed message must quote the manifest's
        // protocol in nProt.
        const EventSubmission closing = sendEvent(c, entry, dir_.filePath(QStringLiteral("eventos")));
        QVERIFY(closing.answer.result);
        QCOMPARE(closing.answer.result->cStat, QStringLiteral("135"));
        QVERIFY(closing.event.message.contains(QByteArray("<nProt>" + manifest.protocol.toUtf8() + "</nProt>")));
    }

    // Files that are no authorised manifest are refused with a message before anything is built.
    void closeRefusesOtherFiles_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // Built but never posted, so its XML has no protocol. The rejected row wraps it in an
        // mdfeProc whose protocol says 611.
        const MdfeDocument unsent = buildMdfe(issuer(), trip(QStringLiteral("5")), Environment::Homologation,
                                              QDateTime::currentDateTime());
        QTest::newRow("manifest without protocol") << unsent.xml << QStringLiteral("não é um MDF-e autorizado");
        QTest::newRow("an NF-e") << QByteArray("<nfeProc><NFe><infNFe Id=\"NFe1\"/></NFe></nfeProc>")
                                 << QStringLiteral("não é um MDF-e");
        QTest::newRow("rejected protocol")
            << QByteArray("<mdfeProc>" + unsent.xml +
                          "<protMDFe><infProt><cStat>611</cStat><nProt>1</nProt></infProt></protMDFe></mdfeProc>")
            << QStringLiteral("não é um MDF-e autorizado");
        // Plain text. The message only has to mention MDF-e.
        QTest::newRow("not XML") << QByteArray("texto") << QStringLiteral("MDF-e");
    }
    void closeRefusesOtherFiles() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QString error;
        try {
            // Every row must throw. If nothing is thrown, error stays empty and the contains check
            // fails.
            readAuthorisedMdfe(content);
        } catch (const kq::Error& e) {
            error = e.message();
        }
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    // kqcli dfe mdfe close on a kept manifest registers the closing; on a file that is no authorised
    // manifest it says so and sends nothing.
    void kqcliClose_data() {
        QTest::addColumn<bool>("authorised");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("authorised") << true << 0 << QStringLiteral("cStat: 135");
        QTest::newRow("never sent") << false << 1 << QStringLiteral("não é um MDF-e autorizado");
    }
    void kqcliClose() {
        QFETCH(bool, authorised);
        QFETCH(int, exitCode);
        QFETCH(QString, expected);
        // kqcli runs as a separate executable. When it has not been built, the test is skipped
        // rather than failed.
        if (!QFileInfo(kq::test::kqcliPath()).isExecutable()) QSKIP("kqcli is not built");
        setup_->authority().setManifestStatus(100);
        const MdfeDocument doc = buildMdfe(issuer(), trip(QStringLiteral("77")), Environment::Homologation,
                                           QDateTime::currentDateTime());
        // Path used by the never-sent row. The authorised row replaces it with the file that
        // sendMdfe kept.
        QString file = dir_.filePath(QStringLiteral("nunca-enviado.xml"));
        if (authorised) {
            WsClient c = client();
            file = sendMdfe(c, doc, saveFolder()).keptFile;
        } else {
            QFile unsent(file);
            QVERIFY(unsent.open(QIODevice::WriteOnly));
            unsent.write(doc.xml);
        }
        // The separate process cannot see table_, so the authority's endpoint table is written to
        // a file and passed with --endpoints.
        const QString table = dir_.filePath(QStringLiteral("enderecos.txt"));
        QFile tableFile(table);
        QVERIFY(tableFile.open(QIODevice::WriteOnly));
        tableFile.write(setup_->authority().endpointTable().toUtf8());
        tableFile.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The certificate password reaches kqcli through the environment variable named by
        // --password-env, not on the command line.
        env.insert(QStringLiteral("KQ_TEST_A1_PASSWORD"), setup_->password());
        // Counted after the authorised row's own sendMdfe, so only a request posted by kqcli
        // changes the count.
        const qsizetype before = setup_->authority().requests().size();
        const kq::test::KqcliRun r = kq::test::runKqcli(
            {QStringLiteral("dfe"), QStringLiteral("mdfe"), QStringLiteral("close"), QStringLiteral("--file"), file,
             QStringLiteral("--uf"), QStringLiteral("MG"), QStringLiteral("--env"), QStringLiteral("2"),
             QStringLiteral("--cert"), setup_->clientPfx(), QStringLiteral("--password-env"),
             QStringLiteral("KQ_TEST_A1_PASSWORD"), QStringLiteral("--ca-bundle"), setup_->pki().caCertificatePem(),
             QStringLiteral("--endpoints"), table},
            env, {});
        // The authorised file must give exit code 0 and "cStat: 135". The unsent one must give
        // exit code 1 and the refusal text. Both outputs are searched together.
        QVERIFY2(r.exitCode == exitCode, qPrintable(r.err));
        const QString said = r.out + r.err;
        QVERIFY2(said.contains(expected), qPrintable(said));
        QCOMPARE(setup_->authority().requests().size(), before + (authorised ? 1 : 0));
    }

    // kqcli dfe mdfe send with the trip and the settings as INI files: the keys in typing order, a repeated
    // key (other letter case) named and left out, the manifest authorised and kept.
    void kqcliSendFromTripFile() {
        if (!QFileInfo(kq::test::kqcliPath()).isExecutable()) QSKIP("kqcli is not built");
        setup_->authority().setManifestStatus(100);
        const QString tripFile = dir_.filePath(QStringLiteral("viagem.ini"));
        const QString settingsFile = dir_.filePath(QStringLiteral("config.ini"));
        QFile t(tripFile), c(settingsFile);
        QVERIFY(t.open(QIODevice::WriteOnly) && c.open(QIODevice::WriteOnly));
        // The INI keys are numbered 1, 2 and 10. Entry 10 repeats entry 2's key and is expected to
        // be refused. edVlrCarga uses a decimal comma.
        t.write("[Viagem]\nedNumManif=12\nedUFIni=MG\nedUfDest=SP\nedVeiPlaca=ABC1234\nedVeiTara=8000\n"
                "edVeiCapKG=15000\nedVeiCapM3=60\ncbCarroceria=1\nedVeiUF=MG\nedConduto=JOSE DA SILVA\n"
                "edCpfCondutor=12345678909\nEdit1=3106200\nEdit2=BELO HORIZONTE\nedRota=RJ,\nedVlrCarga=100,5\n"
                "edPesoCarga=1\n[Chaves]\n1=3550308;SAO PAULO;31261212345678000195550010000000071000000014\n"
                "2=3304557;RIO DE JANEIRO;33261212345678000195550010000000081000000010\n"
                "10=3304557;RIO DE JANEIRO;33261212345678000195550010000000081000000010\n");
        c.write("[WebService]\nAmbiente=1\n[Emitente]\nCNPJ=12345678000195\nRazaoSocial=EMPRESA TESTE LTDA\n"
                "Logradouro=RUA A\nNumero=1\nBairro=CENTRO\nCodCidade=3106200\nCidade=BELO HORIZONTE\nUF=MG\n"
                "CEP=30110000\n");
        t.close();
        c.close();
        QStringList refused;
        // Parses the trip in process first to check key handling, before kqcli reads the same
        // file.
        const MdfeTripEntry trip = readMdfeTripFile(tripFile, &refused);
        // Two keys are kept out of three. cities() lists 3304557 first even though entry 1 named
        // 3550308. cbCarroceria=1 becomes bodyType 1.
        QCOMPARE(trip.keys.keys().size(), 2);
        QCOMPARE(trip.keys.cities().constFirst().cityCode, QStringLiteral("3304557"));
        QCOMPARE(refused.size(), 1);
        QCOMPARE(trip.bodyType, 1);

        const QString table = dir_.filePath(QStringLiteral("enderecos.txt"));
        QFile tableFile(table);
        QVERIFY(tableFile.open(QIODevice::WriteOnly));
        tableFile.write(setup_->authority().endpointTable().toUtf8());
        tableFile.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KQ_TEST_A1_PASSWORD"), setup_->password());
        // kqcli runs under a Brazilian Portuguese locale while the trip file's cargo value is
        // written with a decimal comma.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));
        const QString folder = dir_.filePath(QStringLiteral("cli-salvar"));
        const kq::test::KqcliRun r = kq::test::runKqcli(
            {QStringLiteral("dfe"), QStringLiteral("mdfe"), QStringLiteral("send"), QStringLiteral("--trip"), tripFile,
             QStringLiteral("--settings"), settingsFile, QStringLiteral("--save-folder"), folder,
             QStringLiteral("--uf"), QStringLiteral("MG"), QStringLiteral("--env"), QStringLiteral("2"),
             QStringLiteral("--cert"), setup_->clientPfx(), QStringLiteral("--password-env"),
             QStringLiteral("KQ_TEST_A1_PASSWORD"), QStringLiteral("--ca-bundle"), setup_->pki().caCertificatePem(),
             QStringLiteral("--endpoints"), table, QStringLiteral("--schemas"), schemaFolder()},
            env, {});
        // Success needs exit 0, cStat 100 on stdout, the repeated key reported on stderr, and
        // exactly one kept file in the fresh save folder.
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("cStat: 100")), qPrintable(r.out));
        QVERIFY2(r.err.contains(QStringLiteral("CHAVE JA REGISTRADA!")), qPrintable(r.err));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestMdfeSend)
#include "tst_mdfe_send.moc"
