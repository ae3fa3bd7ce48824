/*
 * Tests the MDF-e manifest window TfrmManMDFE against a test authority: its grid of NF-e keys, its
 * send with the DAMDFE print, its checks before sending, and its closing event. initTestCase
 * builds the authority setup once, installs it in a temporary program folder and creates a
 * ToolContext over an ini file and scripted dialogs. init then resets the authority's answer
 * statuses, the output folder and the settings before every test function. The scripted dialogs
 * record each message box and answer each file picker. A timer rejects any visible report preview,
 * so a send that previews its DAMDFE returns to the test.
 */
#include "AuthoritySetup.h"
#include "PdfProbe.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "dbf/FolderConnection.h"
#include "dfe/MdfeBuilder.h"
#include "dfe/MdfeSend.h"
#include "dfe/WsXml.h"
#include "fiscal/fManMDFE.h"
#include "reports/ReportPreview.h"
#include "settings/IniFile.h"
#include "settings/ProgramPaths.h"
#include "ui/ScriptedDialogs.h"
#include "ui/ToolContext.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using kq::test::AuthoritySetup;
using kq::test::ScriptedDialogs;
using kq::test::writeFile;
namespace pdf = kq::test::pdf;

namespace {

// Issuer CNPJ, used in the settings, in the authority options and in the fields each sent message
// is expected to carry.
const QString kCnpj = QStringLiteral("12345678000195");
const QString kSaoPaulo = QStringLiteral("3550308");
// The closing test expects this code as the event's cMun and 33, its first two digits, as cUF.
const QString kRio = QStringLiteral("3304557");

// A 26-character fixed prefix followed by n zero-padded to 18 digits gives a 44-character key;
// nfeKey(1) ends in seventeen zeros and a 1, and distinct n give distinct keys.
QString nfeKey(int n) { return QStringLiteral("35261298765432000198550010%1").arg(n, 18, 10, QLatin1Char('0')); }

// Parses the XML and returns the text of the element that findElement locates under the root, for
// checking single fields of a request.
QString valueIn(const QByteArray& xml, const char* element) {
    const kq::dfe::xml::DocPtr doc = kq::dfe::xml::parse(xml, QStringLiteral("xml"));
    return kq::dfe::xml::nodeText(kq::dfe::xml::findElement(xmlDocGetRootElement(doc.get()), element));
}

// The access key of a manifest: its infMDFe Id without "MDFe".
QString manifestKey(const QByteArray& xml) {
    const kq::dfe::xml::DocPtr doc = kq::dfe::xml::parse(xml, QStringLiteral("xml"));
    xmlNode* info = kq::dfe::xml::findElement(xmlDocGetRootElement(doc.get()), "infMDFe");
    // xmlGetNoNsProp returns a newly allocated copy of the attribute, which is why it is released
    // with xmlFree once converted.
    xmlChar* id = xmlGetNoNsProp(info, BAD_CAST "Id");
    // mid(4) drops the four characters of the "MDFe" prefix, leaving only the key.
    const QString key = QString::fromUtf8(reinterpret_cast<const char*>(id)).mid(4);
    xmlFree(id);
    return key;
}

// A manifest file for the closing: authorised (mdfeProc with protocol 100) or not.
QByteArray manifestFile(bool withProtocol) {
    // Builds a minimal homologation manifest whose only NF-e key is for Rio; the closing test
    // relies on that city as the event's cMun.
    kq::dfe::MdfeIssuer issuer;
    issuer.cnpj = kCnpj;
    issuer.name = QStringLiteral("EMPRESA TESTE LTDA");
    issuer.cityCode = QStringLiteral("3106200");
    kq::dfe::MdfeTripEntry trip;
    trip.number = QStringLiteral("5");
    trip.loadCityCode = QStringLiteral("3106200");
    // Chained assignment: tare and both capacities all get "1".
    trip.tare = trip.capacityKg = trip.capacityM3 = QStringLiteral("1");
    trip.cargoValue = QStringLiteral("1");
    trip.cargoWeight = QStringLiteral("1");
    trip.keys.add({kRio, QStringLiteral("RIO DE JANEIRO"), nfeKey(1)});
    const kq::dfe::MdfeDocument doc =
        kq::dfe::buildMdfe(issuer, trip, kq::dfe::Environment::Homologation, QDateTime::currentDateTime());
    if (!withProtocol) return doc.xml;
    // Wraps the manifest in mdfeProc with a protocol carrying cStat 100 and the nProt that the
    // closing test expects to see in the event request.
    return kq::dfe::mdfeProc(doc.xml, "<protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb><chMDFe>" + doc.key.toUtf8() +
                                          "</chMDFe><nProt>931260000000077</nProt><cStat>100</cStat></infProt></protMDFe>");
}

}  // namespace

// The manifest window against the test authority over mutual TLS: the key grid, the send with its DAMDFE,
// the rejections and the closing.
class TestMdfeWindow : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString programFolder_;
    std::unique_ptr<AuthoritySetup> setup_;
    // A single folder connection handed to all three database slots of the ToolContext, since none
    // of these tests reads a database.
    kq::dbf::FolderConnection noDatabase_;
    std::unique_ptr<kq::settings::IniFile> ini_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<kq::ui::ToolContext> context_;
    QTimer previewCloser_;
    // Counts the previews the timer has rejected; init resets it, and the send tests compare it
    // with 1 or 0.
    int previewsClosed_ = 0;

    // Only valid after initTestCase has created setup_.
    kq::test::TestAuthority& authority() { return setup_->authority(); }
    // The month folder of the manifests, where the authorised ones and their PDF go.
    QString monthFolder() const {
        // Year and month of the current date, so a run in March ends in "…03"; the expected files
        // for the XML and PDF are looked up here.
        return dir_.filePath(QStringLiteral("mdfe/") + QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    }

    void writeSettings() {
        // The file is removed first, so that each test starts from exactly the keys written below
        // and nothing left by an earlier one.
        QFile::remove(ini_->path());
        const auto write = [this](const char* section, const char* key, const QString& value) {
            ini_->writeString(QLatin1String(section), QLatin1String(key), value);
        };
        write("Certificado", "Caminho", setup_->clientPfx());
        write("Certificado", "Senha", setup_->password());
        write("WebService", "UF", QStringLiteral("MG"));
        ini_->writeInteger(QStringLiteral("WebService"), QStringLiteral("Ambiente"), 1);
        write("Geral", "PathSalvar", dir_.filePath(QStringLiteral("mdfe")));
        // Schema folder used by the window's validation; the plate row of stoppedBeforeSending
        // expects a message from it.
        write("Arquivos", "PathSchemas", kq::test::sharedFile(QStringLiteral("fiscal/schemas/mdfe/PL_MDFe_300a")));
        write("Emitente", "CNPJ", kCnpj);
        write("Emitente", "IE", QStringLiteral("0623079040081"));
        write("Emitente", "RazaoSocial", QStringLiteral("EMPRESA TESTE LTDA"));
        write("Emitente", "Logradouro", QStringLiteral("RUA DAS ACACIAS"));
        write("Emitente", "Numero", QStringLiteral("10"));
        write("Emitente", "Bairro", QStringLiteral("CENTRO"));
        write("Emitente", "CodCidade", QStringLiteral("3106200"));
        write("Emitente", "Cidade", QStringLiteral("BELO HORIZONTE"));
        write("Emitente", "UF", QStringLiteral("MG"));
        write("Emitente", "CEP", QStringLiteral("30110-000"));
    }

    // Defaults to QLineEdit; qFatal aborts the whole run when a control name does not exist,
    // rather than failing one row.
    template <typename T = QLineEdit>
    T* control(QWidget& window, const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        if (!found) qFatal("no control %s", name);
        return found;
    }

    // Sets the text directly, with no key events; only typeKey adds a Return.
    void type(QWidget& w, const char* name, const QString& text) { control(w, name)->setText(text); }

    void typeKey(QWidget& w, const QString& city, const QString& cityName, const QString& key) {
        type(w, "edCodCidade", city);
        type(w, "edNomeCidade", cityName);
        type(w, "edChaveNFe", key);
        // Return in edChaveNFe is what adds the key to the grid, as keysTyped checks.
        QTest::keyClick(control(w, "edChaveNFe"), Qt::Key_Return);
    }

    // A trip from Belo Horizonte to São Paulo and Rio with two NF-e.
    void typeTrip(QWidget& w) {
        // The cargo value is formatted in the current locale, e.g. "2,500.75" or "2.500,75", yet
        // sent expects vCarga to be "2500.75" in the message.
        const QList<std::pair<const char*, QString>> fields{
            {"edNumManif", "12"}, {"edNumLote", "1"}, {"edUFIni", "MG"}, {"edUfDest", "RJ"},
            {"edVeiPlaca", "ABC1D23"}, {"edVeiTara", "8000"}, {"edVeiCapKG", "15000"}, {"edVeiCapM3", "60"},
            {"edVeiUF", "MG"}, {"edConduto", "JOSE DA SILVA"}, {"edCpfCondutor", "12345678909"},
            {"Edit1", "3106200"}, {"Edit2", "BELO HORIZONTE"}, {"edRota", "MG,SP,RJ"},
            {"edVlrCarga", QLocale().toString(2500.75, 'f', 2)}, {"edPesoCarga", "3"}};
        for (const auto& [name, value] : fields) type(w, name, value);
        // Index 2 is expected to reach the message as tpCar "02".
        control<QComboBox>(w, "cbCarroceria")->setCurrentIndex(2);
        typeKey(w, kSaoPaulo, QStringLiteral("SAO PAULO"), nfeKey(1));
        // Each key goes ahead of the last one added, so the grid ends with the Rio key first.
        typeKey(w, kRio, QStringLiteral("RIO DE JANEIRO"), nfeKey(2));
    }

    // Reads one column of dbgChaves top to bottom: column 0 holds the city, column 2 the key.
    QStringList gridColumn(QWidget& w, int column) {
        auto* grid = control<QTableWidget>(w, "dbgChaves");
        QStringList values;
        for (int row = 0; row < grid->rowCount(); ++row) values << grid->item(row, column)->text();
        return values;
    }

private Q_SLOTS:
    void initTestCase() {
        const QString schemaRoot = kq::test::sharedFile(QStringLiteral("fiscal/schemas"));
        // The whole test case is skipped when the shared schema folder cannot be found.
        if (schemaRoot.isEmpty()) QSKIP("the published schemas are not beside the project");
        programFolder_ = dir_.filePath(QStringLiteral("programa"));
        QVERIFY(QDir().mkpath(programFolder_));
        // Pointing the program path into the temporary folder makes programSettingsPath, used two
        // lines below, resolve there as well.
        kq::settings::setProgramFilePath(programFolder_ + QStringLiteral("/KQFerramentas.exe"));
        QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("pki"))));
        AuthoritySetup::Options options;
        options.cnpj = kCnpj;
        options.schemaRoot = schemaRoot;
        setup_ = std::make_unique<AuthoritySetup>(dir_.filePath(QStringLiteral("pki")), options);
        setup_->installInProgramFolder(programFolder_);
        ini_ = std::make_unique<kq::settings::IniFile>(kq::settings::programSettingsPath());
        context_ = std::make_unique<kq::ui::ToolContext>(
            kq::ui::ToolContext{noDatabase_, noDatabase_, noDatabase_, *ini_, dialogs_});
        // The DAMDFE's preview is closed as soon as it shows.
        connect(&previewCloser_, &QTimer::timeout, this, [this] {
            // Every 20 ms, each visible ReportPreview among the top-level widgets is rejected and
            // counted.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* preview = qobject_cast<kq::reports::ReportPreview*>(top); preview && preview->isVisible()) {
                    ++previewsClosed_;
                    preview->reject();
                }
        });
        previewCloser_.start(20);
    }
    // Clears the program path set in initTestCase.
    void cleanupTestCase() { kq::settings::setProgramFilePath({}); }
    void init() {
        previewsClosed_ = 0;
        dialogs_.clearShown();
        // Defaults of 100 for manifests and 135 for events; the rows of sent and closing override
        // them for one test.
        authority().setManifestStatus(100);
        authority().setEventStatus(135);
        // Removing the output folder means every file check in a test only sees what that test
        // wrote.
        QDir(dir_.filePath(QStringLiteral("mdfe"))).removeRecursively();
        writeSettings();
    }

    // Enter in edChaveNFe puts the key ahead of the selected row (the one added last unless the user picked
    // another); a key already there, in any letter case, is refused with the window's message.
    void keysTyped_data() {
        // Each step is either "city:key", typed through typeKey, or "select:row", which moves the
        // current cell.
        QTest::addColumn<QStringList>("typed");      // "city:key" or "select:row"
        QTest::addColumn<QStringList>("gridKeys");
        QTest::addColumn<QStringList>("gridCities");
        QTest::addColumn<int>("refusals");
        // The edit turns what is typed into upper case, so a key typed again in lower case is the same text.
        const QString a = nfeKey(1) + QStringLiteral("A");
        // Key 1 goes in at row 0; key 2 then goes ahead of it, giving [key 2, key 1] with the
        // cities in the same order.
        QTest::newRow("one after another") << QStringList{kSaoPaulo + u':' + nfeKey(1), kRio + u':' + nfeKey(2)}
                                           << QStringList{nfeKey(2), nfeKey(1)} << QStringList{kRio, kSaoPaulo} << 0;
        // a ends in "A"; typing a.toLower() gives the same upper-case text, so it is refused once
        // and only the São Paulo row remains.
        QTest::newRow("same key in other case") << QStringList{kSaoPaulo + u':' + a, kRio + u':' + a.toLower()}
                                                << QStringList{a} << QStringList{kSaoPaulo} << 1;
        // After two keys the grid is [key 2, key 1]; selecting row 1 picks key 1, so key 3 goes in
        // ahead of it: [key 2, key 3, key 1].
        QTest::newRow("ahead of the row picked")
            << QStringList{kSaoPaulo + u':' + nfeKey(1), kRio + u':' + nfeKey(2), QStringLiteral("select:1"),
                           kSaoPaulo + u':' + nfeKey(3)}
            << QStringList{nfeKey(2), nfeKey(3), nfeKey(1)} << QStringList{kRio, kSaoPaulo, kSaoPaulo} << 0;
    }
    void keysTyped() {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, gridKeys);
        QFETCH(QStringList, gridCities);
        QFETCH(int, refusals);
        kq::fiscal::TfrmManMDFE w(*context_);
        w.show();
        for (const QString& step : typed) {
            const QString what = step.section(u':', 0, 0);
            // section with only a start index keeps everything after the first colon.
            const QString value = step.section(u':', 1);
            if (what == QLatin1String("select")) control<QTableWidget>(w, "dbgChaves")->setCurrentCell(value.toInt(), 2);
            else typeKey(w, what, QStringLiteral("CIDADE ") + what, value);
        }
        QCOMPARE(gridColumn(w, 2), gridKeys);
        QCOMPARE(gridColumn(w, 0), gridCities);
        // QStringList(n, text) holds n copies, one per refusal; zero refusals expects no
        // information box.
        QCOMPARE(dialogs_.texts(ScriptedDialogs::Kind::Information),
                 QStringList(refusals, QStringLiteral("CHAVE JA REGISTRADA!")));
        // The edit keeps the last text typed, upper-cased, even after a refusal.
        QCOMPARE(control(w, "edChaveNFe")->text(), typed.constLast().section(u':', 1).toUpper());
        QCOMPARE(dialogs_.errors(), QStringList());
    }

    // "CRIAR E ENVIAR" answered by the authority: the answer's lines in mmRetorno and its body in a message
    // box; an authorised manifest is kept as mdfeProc and its DAMDFE previewed and written as PDF, a rejection
    // keeps and prints nothing.
    void sent_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("authorised") << 100;
        QTest::newRow("rejected 611") << 611;
    }
    void sent() {
        QFETCH(int, status);
        authority().setManifestStatus(status);
        const bool authorised = status == 100;
        kq::fiscal::TfrmManMDFE w(*context_);
        w.show();
        typeTrip(w);
        // Preset text; the first expected line of mmRetorno is empty, so "anterior" must not
        // survive the send.
        control<QPlainTextEdit>(w, "mmRetorno")->setPlainText(QStringLiteral("anterior"));

        control<QPushButton>(w, "btnCriarEnviar")->click();

        QCOMPARE(dialogs_.errors(), QStringList());
        // The last request the authority received is the one this click sent.
        const auto request = authority().requests().constLast();
        QCOMPARE(request.answeredStatus, status);
        QCOMPARE(valueIn(request.message, "nMDF"), QStringLiteral("12"));
        QCOMPARE(valueIn(request.message, "qNFe"), QStringLiteral("2"));
        QCOMPARE(valueIn(request.message, "vCarga"), QStringLiteral("2500.75"));
        QCOMPARE(valueIn(request.message, "tpCar"), QStringLiteral("02"));
        QCOMPARE(valueIn(request.message, "CNPJ"), kCnpj);
        const QStringList lines = control<QPlainTextEdit>(w, "mmRetorno")->toPlainText().split(u'\n');
        QCOMPARE(lines.mid(0, 9), (QStringList{QString(), QStringLiteral("Envio MDFe"), QStringLiteral("tpAmb: 2"),
                                               lines.value(3), QStringLiteral("cStat: %1").arg(status), QStringLiteral("cUF: 31"),
                                               lines.value(6), lines.value(7), QStringLiteral("Recibo: ")}));
        // The protocol line carries a number after "Protocolo: " only when the manifest was
        // authorised.
        QCOMPARE(lines.value(9).size() > QStringLiteral("Protocolo: ").size(), authorised);
        const QStringList boxes = dialogs_.texts(ScriptedDialogs::Kind::Information);
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.constFirst().startsWith(QStringLiteral("<retMDFe")), qPrintable(boxes.constFirst()));
        // The grid keeps its keys for the next send.
        QCOMPARE(gridColumn(w, 2).size(), 2);

        // The key is read from the sent manifest, so the expected file names follow whatever key
        // the window built.
        const QString key = manifestKey(request.message);
        const QString kept = QDir(monthFolder()).filePath(key + QStringLiteral("-mdfe.xml"));
        const QString pdfFile = QDir(monthFolder()).filePath(key + QStringLiteral("-mdfe.pdf"));
        QCOMPARE(QFileInfo::exists(kept), authorised);
        QCOMPARE(QFileInfo::exists(pdfFile), authorised);
        QCOMPARE(previewsClosed_, authorised ? 1 : 0);
        if (!authorised) return;
        // For an authorised send, the last two lines name the kept XML and the written PDF.
        QCOMPARE(lines.mid(10), (QStringList{QStringLiteral("Arquivo: ") + kept, QStringLiteral("DAMDFE: ") + pdfFile}));
        QFile keptFile(kept);
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QVERIFY(keptFile.readAll().contains("<protMDFe"));
        // When a build folder is known, a copy of the PDF is left there under a fixed name.
        if (const QString buildDir = kq::test::buildDir(); !buildDir.isEmpty()) {
            QFile::remove(QDir(buildDir).filePath(QStringLiteral("fManMDFE-damdfe.pdf")));
            QFile::copy(pdfFile, QDir(buildDir).filePath(QStringLiteral("fManMDFE-damdfe.pdf")));
        }
        // The PDF checks below need external tools; without them the rest of the row is skipped,
        // not failed.
        if (!pdf::toolsPresent()) QSKIP("poppler-utils and zbar-tools are not installed");
        // Exactly two barcodes are expected: a Code 128 of the access key and a QR code holding
        // the message's qrCodMDFe.
        QCOMPARE(pdf::symbols(pdfFile, dir_.path()),
                 (QStringList{QStringLiteral("CODE-128:") + key,
                              QStringLiteral("QR-Code:") + valueIn(request.message, "qrCodMDFe")}));
        const QString text = pdf::text(pdfFile);
        // Printed text uses Brazilian formatting, so 2500.75 appears as "R$ 2.500,75" and the
        // route "MG,SP,RJ" as "MG, SP, RJ".
        for (const QString& expected : {nfeKey(1), nfeKey(2), QStringLiteral("EMPRESA TESTE LTDA"),
                                        QStringLiteral("R$ 2.500,75"), QStringLiteral("JOSE DA SILVA"),
                                        QStringLiteral("MG, SP, RJ"), QStringLiteral("SEM VALOR FISCAL")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in\n") + text));
    }

    // Stopped before anything is sent: the error box names the field and the text; mmRetorno stays empty.
    void stoppedBeforeSending_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("namesText");
        // namesText tells whether the error must quote the typed text in single quotes; the plate
        // row is refused by schema validation and only has to mention "placa".
        QTest::newRow("tare") << "edVeiTara" << "8 T" << "TARA VEICULO.:" << true;
        QTest::newRow("loading city") << "Edit1" << "BH" << "CID. CARGA" << true;
        QTest::newRow("cargo value") << "edVlrCarga" << "MIL" << "VLR. TOTAL CARGA" << true;
        // An empty weight must be named as ''.
        QTest::newRow("cargo weight") << "edPesoCarga" << "" << "PESO TOTAL CARGA" << true;
        QTest::newRow("plate the schema refuses") << "edVeiPlaca" << "AB" << "placa" << false;
    }
    void stoppedBeforeSending() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(bool, namesText);
        kq::fiscal::TfrmManMDFE w(*context_);
        w.show();
        typeTrip(w);
        // One field of an otherwise complete trip is replaced, so the error can only come from
        // that field.
        type(w, field.toLatin1().constData(), text);
        // Baseline count, since the authority keeps the requests of earlier tests.
        const qsizetype before = authority().requests().size();

        control<QPushButton>(w, "btnCriarEnviar")->click();

        QCOMPARE(authority().requests().size(), before);
        QCOMPARE(dialogs_.errors().size(), 1);
        const QString error = dialogs_.errors().constFirst();
        QVERIFY2(error.contains(message), qPrintable(error));
        if (namesText) QVERIFY2(error.contains(u'\'' + text + u'\''), qPrintable(error));
        QCOMPARE(control<QPlainTextEdit>(w, "mmRetorno")->toPlainText(), QString());
        // The month folder does not exist after init, so an empty list means nothing was written.
        QCOMPARE(QDir(monthFolder()).entryList(QDir::Files), QStringList());
        QCOMPARE(previewsClosed_, 0);
    }

    // "ENCERRAR MANIFESTO" on the file picked: the closing event of an authorised manifest, its answer shown,
    // the registered event kept beside the manifest; any other file stops with a message and sends nothing.
    void closing_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("eventStatus");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("keptEvents");
        // Only a registered event (135) keeps a procEventoMDFe file; a rejection (631) is still
        // sent but keeps none.
        QTest::newRow("registered") << "autorizado-mdfe.xml" << 135 << "" << 1;
        QTest::newRow("rejected 631") << "autorizado-mdfe.xml" << 631 << "" << 0;
        // The last three rows stop before sending and are told apart by the text of their error
        // box.
        QTest::newRow("without protocol") << "sem-protocolo-mdfe.xml" << 135 << "não é um MDF-e autorizado" << 0;
        QTest::newRow("not a manifest") << "nota-nfe.xml" << 135 << "não é um MDF-e" << 0;
        QTest::newRow("missing file") << "ausente-mdfe.xml" << 135 << "Não foi possível ler" << 0;
        QTest::newRow("pick cancelled") << "" << 135 << "" << 0;
    }
    void closing() {
        QFETCH(QString, file);
        QFETCH(int, eventStatus);
        QFETCH(QString, error);
        QFETCH(int, keptEvents);
        authority().setEventStatus(eventStatus);
        const QString folder = dir_.filePath(QStringLiteral("escolhidos"));
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/autorizado-mdfe.xml"), manifestFile(true)));
        QVERIFY(writeFile(folder + QStringLiteral("/sem-protocolo-mdfe.xml"), manifestFile(false)));
        QVERIFY(writeFile(folder + QStringLiteral("/nota-nfe.xml"), "<nfeProc><NFe><infNFe Id=\"NFe1\"/></NFe></nfeProc>"));
        // An empty file name means the picker is cancelled; the window must then neither send nor
        // show an error.
        if (file.isEmpty()) dialogs_.cancelPicker(ScriptedDialogs::Kind::OpenFile);
        else dialogs_.answerOpenFile(folder + u'/' + file);
        kq::fiscal::TfrmManMDFE w(*context_);
        w.show();
        const qsizetype before = authority().requests().size();

        control<QPushButton>(w, "btEncManifesto")->click();

        QCOMPARE(dialogs_.texts(ScriptedDialogs::Kind::OpenFile), QStringList{QStringLiteral("Selecione o MDFe")});
        // A request is expected only when a file was picked and no error is expected, which
        // includes the rejected 631 row.
        const bool sent = !file.isEmpty() && error.isEmpty();
        QCOMPARE(authority().requests().size(), before + (sent ? 1 : 0));
        QCOMPARE(dialogs_.errors().size(), error.isEmpty() ? 0 : 1);
        if (!error.isEmpty()) QVERIFY2(dialogs_.errors().constFirst().contains(error), qPrintable(dialogs_.errors().constFirst()));
        // Kept events are looked for beside the picked manifest, in the chosen folder, not in the
        // month folder.
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*procEventoMDFe*")}, QDir::Files).size(), keptEvents);
        if (!sent) return;
        const QByteArray message = authority().requests().constLast().message;
        // Event type 110112 for the closing; nProt must be the protocol that manifestFile put in
        // mdfeProc.
        QCOMPARE(valueIn(message, "tpEvento"), QStringLiteral("110112"));
        QCOMPARE(valueIn(message, "nProt"), QStringLiteral("931260000000077"));
        QCOMPARE(valueIn(message, "cMun"), kRio);
        QCOMPARE(valueIn(message, "cUF"), QStringLiteral("33"));
        // The closing date is expected to be today in ISO form.
        QCOMPARE(valueIn(message, "dtEnc"), QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(valueIn(message, "CNPJ"), kCnpj);
        const QString shown = control<QPlainTextEdit>(w, "mmRetorno")->toPlainText();
        QVERIFY2(shown.contains(QStringLiteral("Encerramento MDFe")) && shown.contains(QString::number(eventStatus)), qPrintable(shown));
        QCOMPARE(dialogs_.texts(ScriptedDialogs::Kind::Information).size(), 1);
    }
};

// QTEST_MAIN creates the application object and runs every private slot, calling init before each
// test function.
QTEST_MAIN(TestMdfeWindow)
#include "tst_mdfe_window.moc"
