/*
 * Covers the event path from typed entry to kept record. normaliseEventText and checkedEventEntry
 * refuse bad input, signEvent builds and signs the message, and validateEvent applies the
 * published schemas. sendEvent posts through a WsClient to the test authority and writes the
 * returned record into an event folder. initTestCase creates the authority, the endpoint table and
 * the client certificate once in a temporary folder, and every test shares them. Before each test,
 * init sets the authority back to event status 135 with no lot rejection and clears the log.
 * Checks that need xmlsec1 pass when it is absent, and checks that need the published schemas skip
 * when those are absent.
 */
#include "AuthoritySetup.h"
#include "TestPaths.h"
#include "base/Error.h"
#include "dfe/EventSend.h"
#include "dfe/EventText.h"
#include "dfe/SchemaValidator.h"
#include "dfe/WsXml.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace kq::dfe;
using kq::test::AuthoritySetup;
using kq::test::TestAuthority;

namespace {

// The first two digits of each key are what builtEvents expects back as cOrgao.
const QString kNfeKey = QStringLiteral("35180803102452000172550010000476051695511860");  // SP
const QString kCteKey = QStringLiteral("43261203102452000172570010000001231000000128");  // RS
const QString kMdfeKey = QStringLiteral("35180803102452000172580010000000011000000016");
const QString kCnpj = QStringLiteral("12345678000195");
const QString kCorrection = QStringLiteral("Endereço do destinatário: Rua das Acácias, 10");

// Returns an empty string when the shared schema folder is not found. The validating tests skip on
// that, and client() passes it on unchanged.
QString schemaFolder(EventKind kind) {
    switch (kind) {
    case EventKind::CorrectionLetter: return kq::test::sharedFile(QStringLiteral("fiscal/schemas/nfe/PL_009_V4"));
    case EventKind::ServiceDisagreement: return kq::test::sharedFile(QStringLiteral("fiscal/schemas/cte/PL_CTe_400"));
    case EventKind::ManifestClosing: return kq::test::sharedFile(QStringLiteral("fiscal/schemas/mdfe/PL_MDFe_300a"));
    }
    return {};
}

// Builds one valid homologation entry per kind, so each test changes only the field it is about.
// The key follows the kind, and the lot equals the sequence.
EventEntry entryFor(EventKind kind, int sequence = 1) {
    EventEntry e;
    e.kind = kind;
    e.key = kind == EventKind::CorrectionLetter ? kNfeKey : kind == EventKind::ServiceDisagreement ? kCteKey : kMdfeKey;
    e.authorCnpj = kCnpj;
    e.sequence = sequence;
    e.environment = Environment::Homologation;
    // The offset is −3 × 3600 = −10800 seconds, which builtEvents expects to see as -03:00 in
    // dhEvento.
    e.when = QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0), Qt::OffsetFromUTC, -3 * 3600);
    e.text = kind == EventKind::CorrectionLetter ? kCorrection : QStringLiteral("Mercadoria entregue em outro endereço");
    // The closing detail is filled for every kind. localSchemaCheckStopsTheDetail shortens its
    // seven-digit city code to six to break it.
    e.closing = {QStringLiteral("935180000000001"), QDate(2026, 12, 16), 35, QStringLiteral("3550308"), false};
    e.lot = sequence;
    return e;
}

// Parses the whole XML on each call and returns the text of the element that xml::findElement
// finds by that name under the root.
QString valueIn(const QByteArray& xml, const char* element) {
    const xml::DocPtr doc = xml::parse(xml, QStringLiteral("xml"));
    return xml::nodeText(xml::findElement(xmlDocGetRootElement(doc.get()), element));
}

// An empty result means the action ran without a kq::Error; any other exception passes through.
QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const kq::Error& e) {
        return e.message();
    }
    return {};
}

}  // namespace

class TestWsEventSend : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Built in initTestCase from the options set there; table_ and cert_ are then taken from it.
    std::unique_ptr<AuthoritySetup> setup_;
    // A copy of the authority's endpoint table, held for the life of the test object so that every
    // WsClient can be given *table_.
    std::unique_ptr<EndpointTable> table_;
    Certificate cert_;
    // Collects each line logged by a client made with client(); init clears it.
    QStringList log_;

    TestAuthority& authority() { return setup_->authority(); }
    // Each client validates against the schemas of its event kind. A non-empty password replaces
    // the setup's, which is how refusedBeforeSending tries a wrong one.
    WsClient client(EventKind kind, const QString& password = {}) {
        WsSettings s = setup_->clientSettings();
        s.schemaFolder = schemaFolder(kind);
        s.validateSchema = true;
        if (!password.isEmpty()) s.certificatePassword = password;
        return WsClient(s, *table_, [this](const QString& line) { log_ << line; });
    }
    QString eventFolder() const { return dir_.filePath(QStringLiteral("eventos")); }

    // The xmlsec1 program's verdict on a signed event, with the test CA as the only trusted root.
    QString xmlsecProblem(const QByteArray& signedXml) {
        // With no xmlsec1 on the path this returns an empty string, which callers read as a pass.
        if (QStandardPaths::findExecutable(QStringLiteral("xmlsec1")).isEmpty()) return {};
        // The same file is overwritten on each call.
        const QString path = dir_.filePath(QStringLiteral("evento-assinado.xml"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QStringLiteral("cannot write");
        file.write(signedXml);
        file.close();
        QProcess xmlsec;
        // Merging the channels keeps xmlsec1's error text in what readAll returns.
        xmlsec.setProcessChannelMode(QProcess::MergedChannels);
        // --id-attr:Id infEvento makes the Id attribute of infEvento resolvable as the target of
        // the signature's reference.
        xmlsec.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"),
                                                 setup_->pki().caCertificatePem(), QStringLiteral("--id-attr:Id"),
                                                 QStringLiteral("infEvento"), path});
        // Waits at most 30000 ms. Anything but a normal exit with code 0 returns the tool's output
        // as the problem.
        xmlsec.waitForFinished(30000);
        if (xmlsec.exitStatus() == QProcess::NormalExit && xmlsec.exitCode() == 0) return {};
        return QString::fromLocal8Bit(xmlsec.readAll());
    }

private Q_SLOTS:
    // Order matters: the setup must exist before the table and the certificate are taken from it.
    void initTestCase() {
        AuthoritySetup::Options options;
        options.cnpj = kCnpj;
        options.schemaRoot = kq::test::sharedFile(QStringLiteral("fiscal/schemas"));
        setup_ = std::make_unique<AuthoritySetup>(dir_.path(), options);
        table_ = std::make_unique<EndpointTable>(setup_->endpointTable());
        cert_ = Certificate::fromPkcs12File(setup_->clientPfx(), setup_->password());
    }
    void init() {
        // Every test starts from a registered event (135) and an accepted lot (0), and tests that
        // set other values rely on this reset.
        authority().setEventStatus(135);
        authority().setLotRejection(0);
        log_.clear();
    }

    // The free text as the published pattern takes it, or refused with a message before anything is built.
    void textNormalisation_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("refusal");
        // Rows with an empty refusal expect the sent text; the others expect an error containing
        // the refusal.
        QTest::newRow("line breaks joined") << "Primeira linha\nsegunda linha" << 1000 << "Primeira linha segunda linha" << "";
        // The comma is kept, and the CR, LF and tab between it and "número" become one space.
        QTest::newRow("CR LF and tabs") << "Rua das Flores,\r\n\tnúmero 10" << 1000 << "Rua das Flores, número 10" << "";
        QTest::newRow("runs of blanks") << "Rua   das    Flores 10" << 1000 << "Rua das Flores 10" << "";
        QTest::newRow("blanks at both ends") << "   Rua das Flores 10  \n" << 1000 << "Rua das Flores 10" << "";
        QTest::newRow("accents kept") << "Endereço: Praça São João" << 1000 << "Endereço: Praça São João" << "";
        QTest::newRow("15 characters") << "123456789012345" << 1000 << "123456789012345" << "";
        QTest::newRow("14 characters") << "12345678901234" << 1000 << "" << "pelo menos 15";
        // Joined and trimmed, this is "1234567 123456": 7 + 1 + 6 = 14 characters. So the minimum
        // applies after normalisation, not to the typed text.
        QTest::newRow("14 after joining") << "  1234567  \n\n 123456 " << 1000 << "" << "pelo menos 15";
        // Blanks alone normalise to an empty text, which fails the minimum.
        QTest::newRow("blanks only") << "   \n\t  " << 1000 << "" << "pelo menos 15";
        QTest::newRow("1000 characters") << QString(1000, QLatin1Char('a')) << 1000 << QString(1000, QLatin1Char('a')) << "";
        QTest::newRow("1001 characters") << QString(1001, QLatin1Char('a')) << 1000 << "" << "no máximo 1000";
        QTest::newRow("observation of 256") << QString(256, QLatin1Char('b')) << 255 << "" << "no máximo 255";
        // Curly quotes are refused outright, and the message must quote the offending character.
        QTest::newRow("curly quotes") << QStringLiteral("Troca do “endereço” de entrega") << 1000 << "" << "“";
    }
    void textNormalisation() {
        QFETCH(QString, typed);
        QFETCH(int, maxLength);
        QFETCH(QString, sent);
        QFETCH(QString, refusal);
        QString result;
        // Calls with a minimum of 15, the row's maximum, and a label for the message.
        const QString error = errorOf([&] { result = normaliseEventText(typed, 15, maxLength, QStringLiteral("O texto")); });
        if (refusal.isEmpty()) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(result, sent);
        } else {
            QVERIFY2(error.contains(refusal), qPrintable(error));
        }
    }

    // Key, sequence and author refused with a clear message before anything is built.
    void entryChecks_data() {
        QTest::addColumn<EventKind>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("sequence");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("refusal");
        const auto cce = EventKind::CorrectionLetter;
        QTest::newRow("valid") << cce << kNfeKey << 1 << kCnpj << "";
        // Sequence bounds are inclusive: 1 and 20 pass, 0 and 21 fail.
        QTest::newRow("sequence 20") << cce << kNfeKey << 20 << kCnpj << "";
        QTest::newRow("sequence 0") << cce << kNfeKey << 0 << kCnpj << "de 1 a 20";
        QTest::newRow("sequence 21") << cce << kNfeKey << 21 << kCnpj << "de 1 a 20";
        QTest::newRow("empty key") << EventKind::ServiceDisagreement << "" << 1 << kCnpj << "44 dígitos";
        QTest::newRow("43 digits") << cce << kNfeKey.left(43) << 1 << kCnpj << "44 dígitos";
        // Position 10 becomes a letter, so the key keeps its length of 44.
        QTest::newRow("letter in key") << cce << QString(kNfeKey).replace(10, 1, QLatin1Char('X')) << 1 << kCnpj << "44 dígitos";
        // The key ends in its check digit 0. Ending it in 1 keeps 44 digits but fails the check,
        // and the message names the expected digit.
        QTest::newRow("wrong check digit") << cce << kNfeKey.left(43) + QLatin1Char('1') << 1 << kCnpj << "deveria terminar em 0";
        // Thirteen digits, one short of the fourteen a CNPJ needs.
        QTest::newRow("short CNPJ") << EventKind::ServiceDisagreement << kCteKey << 1 << "1234567800019" << "14 dígitos";
    }
    void entryChecks() {
        QFETCH(EventKind, kind);
        QFETCH(QString, key);
        QFETCH(int, sequence);
        QFETCH(QString, cnpj);
        QFETCH(QString, refusal);
        // Starts from a valid entry; the sequence goes through entryFor, and only the key and the
        // CNPJ are overwritten.
        EventEntry e = entryFor(kind, sequence);
        e.key = key;
        e.authorCnpj = cnpj;
        const QString error = errorOf([&] { checkedEventEntry(e); });
        if (refusal.isEmpty()) QVERIFY2(error.isEmpty(), qPrintable(error));
        else QVERIFY2(error.contains(refusal), qPrintable(error));
    }

    // Each event as built and signed: its identifier and issuing body, valid against its published schemas
    // (the message and the detail) and verified by the xmlsec1 program.
    void builtEvents_data() {
        QTest::addColumn<EventKind>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("orgao");
        // The Id is ID, the event type, the key and the sequence. The sequence is padded to two
        // digits for NF-e and MDF-e and to three for CT-e.
        QTest::newRow("NF-e correction letter") << EventKind::CorrectionLetter << "ID110110" + kNfeKey + "01" << "35";
        QTest::newRow("CT-e disagreement") << EventKind::ServiceDisagreement << "ID610110" + kCteKey + "001" << "43";
        QTest::newRow("MDF-e closing") << EventKind::ManifestClosing << "ID110112" + kMdfeKey + "01" << "35";
    }
    void builtEvents() {
        QFETCH(EventKind, kind);
        QFETCH(QString, id);
        QFETCH(QString, orgao);
        // Signed with cert_; the message must carry the expected Id, cOrgao and dhEvento, hold no
        // line break and pass xmlsec1.
        const SignedEvent event = signEvent(entryFor(kind), cert_);
        QCOMPARE(event.id, id);
        QCOMPARE(valueIn(event.message, "cOrgao"), orgao);
        QCOMPARE(valueIn(event.message, "dhEvento"), QStringLiteral("2026-12-16T10:00:00-03:00"));
        QVERIFY(!event.message.contains('\n'));
        const QString problem = xmlsecProblem(event.message);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        WsSettings settings;
        settings.schemaFolder = schemaFolder(kind);
        // The signature is checked before this point, so it still runs when the schemas are
        // absent.
        if (settings.schemaFolder.isEmpty()) QSKIP("the published schemas are not beside the project");
        const QString error = errorOf([&] { validateEvent(event, settings, {}); });
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // A detail the schema refuses is stopped by the local check: the detail of a CT-e event has a schema
    // of its own, which the message's schema does not apply.
    void localSchemaCheckStopsTheDetail() {
        EventEntry e = entryFor(EventKind::ManifestClosing);
        // entryFor's city code has seven digits. One fewer breaks the detail, and the error must
        // name cMun.
        e.closing.cityCode = QStringLiteral("355030");  // six digits
        const SignedEvent event = signEvent(e, cert_);
        WsSettings settings;
        settings.schemaFolder = schemaFolder(e.kind);
        if (settings.schemaFolder.isEmpty()) QSKIP("the published schemas are not beside the project");
        const QString error = errorOf([&] { validateEvent(event, settings, {}); });
        QVERIFY2(error.contains(QStringLiteral("cMun")), qPrintable(error));
    }

    // Sent to the test authority over mutual TLS: what it answers, what is kept and where.
    void send_data() {
        QTest::addColumn<EventKind>("kind");
        QTest::addColumn<int>("eventStatus");
        QTest::addColumn<int>("lotRejection");
        QTest::addColumn<bool>("kept");
        // Only 135 and 136 return a protocol number and a kept record. 573 and 594 come back as
        // event results without one, and 656 rejects the whole lot, so there is no event result at
        // all.
        QTest::newRow("CC-e 135") << EventKind::CorrectionLetter << 135 << 0 << true;
        QTest::newRow("CC-e 136") << EventKind::CorrectionLetter << 136 << 0 << true;
        QTest::newRow("CC-e duplicate 573") << EventKind::CorrectionLetter << 573 << 0 << false;
        QTest::newRow("CC-e sequence 594") << EventKind::CorrectionLetter << 594 << 0 << false;
        QTest::newRow("CC-e lot rejected") << EventKind::CorrectionLetter << 135 << 656 << false;
        QTest::newRow("CT-e disagreement 135") << EventKind::ServiceDisagreement << 135 << 0 << true;
        QTest::newRow("CT-e disagreement 573") << EventKind::ServiceDisagreement << 573 << 0 << false;
        QTest::newRow("MDF-e closing 135") << EventKind::ManifestClosing << 135 << 0 << true;
    }
    void send() {
        QFETCH(EventKind, kind);
        QFETCH(int, eventStatus);
        QFETCH(int, lotRejection);
        QFETCH(bool, kept);
        authority().setEventStatus(eventStatus);
        authority().setLotRejection(lotRejection);
        // Emptying the event folder first lets the file count below see only this send.
        QDir(eventFolder()).removeRecursively();
        WsClient c = client(kind);
        const EventSubmission s = sendEvent(c, entryFor(kind), eventFolder());

        // The last request the authority saw is this send's. Its message must be byte for byte the
        // signed event, and the CNPJ it read for the client must be the one the setup was given.
        const TestAuthority::Request seen = authority().requests().constLast();
        QCOMPARE(seen.message, s.event.message);
        QCOMPARE(seen.clientCnpj, kCnpj);
        // With a lot rejection, the lot status carries the code and no event result is parsed.
        if (lotRejection != 0) {
            QCOMPARE(s.answer.lotStatus, QString::number(lotRejection));
            QVERIFY(!s.answer.result);
        } else {
            QVERIFY(s.answer.result);
            QCOMPARE(s.answer.result->cStat, QString::number(eventStatus));
            // nProt is empty exactly when the record is not kept.
            QCOMPARE(s.answer.result->nProt.isEmpty(), !kept);
            QCOMPARE(s.answer.result->key, s.event.entry.key);
        }
        // The raw answer is kept in every case.
        QCOMPARE(s.call.answer.isEmpty(), false);
        QCOMPARE(!s.keptFile.isEmpty(), kept);
        QCOMPARE(QDir(eventFolder()).entryList(QDir::Files).size(), kept ? 1 : 0);
        if (!kept) return;
        QFile file(s.keptFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray record = file.readAll();
        const EventStandard& standard = eventStandard(kind);
        // The file name is the key, the event type, the sequence as two digits (01 here) and the
        // record kind. For CT-e this differs from the three-digit sequence in its Id.
        QCOMPARE(QFileInfo(s.keptFile).fileName(),
                 s.event.entry.key + "-" + standard.type + "-01-" +
                     (kind == EventKind::CorrectionLetter ? "procEventoNFe" : kind == EventKind::ServiceDisagreement ? "procEventoCTe" : "procEventoMDFe") +
                     ".xml");
        // The record embeds the authority's protocol, and the signature inside it must still
        // verify with xmlsec1.
        QVERIFY(record.contains(QByteArray("<nProt>" + s.answer.result->nProt.toUtf8() + "</nProt>")));
        const QString problem = xmlsecProblem(record);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QString folder = schemaFolder(kind);
        if (folder.isEmpty()) QSKIP("the published schemas are not beside the project");
        // Each record is checked against its own proc schema rather than the message schema.
        const QString recordSchema = kind == EventKind::CorrectionLetter ? QStringLiteral("procCCeNFe_v1.00.xsd")
                                     : kind == EventKind::ServiceDisagreement ? QStringLiteral("procEventoCTe_v4.00.xsd")
                                                                              : QStringLiteral("procEventoMDFe_v3.00.xsd");
        const auto errors = SchemaValidator(folder, recordSchema).validate(record);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).message));
    }

    // A second registration of the same event never replaces the record kept first.
    void keptRecordNeverReplaced() {
        // Starts from a fresh folder. Both sends use the same entry and get 135 from init, so both
        // are kept.
        QDir(eventFolder()).removeRecursively();
        WsClient c = client(EventKind::CorrectionLetter);
        const EventSubmission first = sendEvent(c, entryFor(EventKind::CorrectionLetter), eventFolder());
        const EventSubmission second = sendEvent(c, entryFor(EventKind::CorrectionLetter), eventFolder());
        QVERIFY(first.keptFile != second.keptFile);
        // The second record gets a -2 suffix instead of taking the first one's name.
        QVERIFY2(second.keptFile.endsWith(QStringLiteral("-procEventoNFe-2.xml")), qPrintable(second.keptFile));
        QFile kept(first.keptFile);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The first file must still hold the protocol of the first answer.
        QCOMPARE(valueIn(kept.readAll(), "nProt"), first.answer.result->nProt);
    }

    // Refused before anything reaches the authority: a wrong password, a text too short, a wrong key.
    void refusedBeforeSending_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("refusal");
        // "errada" differs from the setup password, so the certificate cannot be opened with it.
        QTest::newRow("wrong password") << "errada" << kCorrection << kNfeKey << "password";
        // "Rua das Flores" is 3 + 1 + 3 + 1 + 6 = 14 characters, one below the minimum.
        QTest::newRow("text of 14") << "" << "Rua das Flores" << kNfeKey << "pelo menos 15";
        QTest::newRow("wrong check digit") << "" << kCorrection << kNfeKey.left(43) + "7" << "dígito verificador";
    }
    void refusedBeforeSending() {
        QFETCH(QString, password);
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, refusal);
        EventEntry e = entryFor(EventKind::CorrectionLetter);
        e.text = text;
        e.key = key;
        const qsizetype before = authority().requests().size();
        // The client is built outside errorOf, so the wrong password must be refused by sendEvent
        // and not by the constructor; otherwise the error would escape errorOf and the test would
        // fail.
        WsClient c = client(e.kind, password);
        const QString error = errorOf([&] { sendEvent(c, e, eventFolder()); });
        QVERIFY2(error.contains(refusal), qPrintable(error));
        // An unchanged request count shows that nothing reached the authority.
        QCOMPARE(authority().requests().size(), before);
    }

    // Without the schema folder the event goes unchecked, and the log says so once.
    void missingSchemaFolderSkipsTheCheck() {
        WsSettings s = setup_->clientSettings();
        // This folder is never created.
        s.schemaFolder = dir_.filePath(QStringLiteral("sem-schemas"));
        s.validateSchema = true;
        WsClient c(s, *table_, [this](const QString& line) { log_ << line; });
        // With an empty event folder nothing is kept, so keptFile stays empty.
        const EventSubmission sent = sendEvent(c, entryFor(EventKind::ServiceDisagreement), QString());
        QCOMPARE(sent.answer.result->cStat, QStringLiteral("135"));
        // The skipped check must be logged exactly once for the send.
        QCOMPARE(log_.filter(QStringLiteral("sem validação local")).size(), 1);
        QVERIFY(sent.keptFile.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWsEventSend)
#include "tst_ws_event_send.moc"
