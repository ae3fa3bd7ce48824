/*
 * Drives the correction-letter window and the CT-e disagreement window against a local test
 * authority, then checks what that authority received, what the scripted dialogs showed, what the
 * memos hold and which files were written. initTestCase points the program path at a temporary
 * folder, builds the PKI and installs it there, links the NF-e schemas, writes three sample fiscal
 * files and builds the ToolContext that every window receives. A processMessages hook records the
 * visible progress label, and a 20 ms timer rejects any report preview so printing cannot block.
 * init resets the authority to status 135 with no lot rejection, clears the event and PDF folders
 * and rewrites the settings, so each test starts from the same state.
 */
#include "AuthoritySetup.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "dbf/FolderConnection.h"
#include "dfe/CertA1.h"
#include "dfe/WsXml.h"
#include "fiscal/fCartaCorrecao.h"
#include "fiscal/fManCTe.h"
#include "reports/ReportPreview.h"
#include "settings/IniFile.h"
#include "settings/ProgramPaths.h"
#include "ui/ScriptedDialogs.h"
#include "ui/ToolContext.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

using kq::test::AuthoritySetup;
using kq::test::ScriptedDialogs;
using kq::test::writeFile;

namespace {

// NF-e key used by the correction-letter tests; its first 43 characters are the "key of 43"
// refusal case, and its digits in groups of four are expected in the printed PDF.
const QString kNfeKey = QStringLiteral("35180803102452000172550010000476051695511860");
// CT-e key placed in frete-cte.xml; disagreementFromFile expects a picked file to yield it, and
// disagreementTyped expects cOrgao to match its first two digits.
const QString kCteKey = QStringLiteral("43261203102452000172570010000001231000000128");
// Written as the settings' Emitente CNPJ; the correction letter sends it as author, and it is the
// author when the disagreement is built from a file.
const QString kIssuerCnpj = QStringLiteral("12345678000195");
// Typed into the CT-e window's taker field; disagreementTyped expects it as the event's CNPJ
// instead of the issuer.
const QString kTakerCnpj = QStringLiteral("98765432000198");
// Holds a line break and a run of three spaces; the tests expect the sent xCorrecao with the break
// turned into one space and the run collapsed, giving "ACÁCIAS, 10".
const QString kCorrection = QStringLiteral("ENDEREÇO DO DESTINATÁRIO:\nRUA DAS ACÁCIAS,   10");

// Builds an nfeProc whose infNFe Id already carries the key; locateXml expects the key only when
// withProtocol adds protNFe, so the window reads chNFe from the protocol and not from the Id.
QByteArray nfeFile(bool withProtocol) {
    const QByteArray protocol = "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>" + kNfeKey.toUtf8() +
                                "</chNFe><nProt>135180000000001</nProt><cStat>100</cStat></infProt></protNFe>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
           "<NFe><infNFe Id=\"NFe" + kNfeKey.toUtf8() + "\" versao=\"4.00\"><ide><nNF>47605</nNF></ide><emit><CNPJ>" +
           kIssuerCnpj.toUtf8() + "</CNPJ><xNome>EMPRESA EMITENTE LTDA</xNome></emit></infNFe></NFe>" +
           (withProtocol ? protocol : QByteArray()) + "</nfeProc>";
}

// CT-e process file without a protocol; its emit name is what disagreementFromFile expects after
// "Empresa:", while its emit CNPJ differs from kIssuerCnpj, which is the author the test expects.
QByteArray cteFile() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">"
           "<CTe><infCte Id=\"CTe" + kCteKey.toUtf8() + "\" versao=\"4.00\"><emit><CNPJ>03102452000172</CNPJ>"
           "<xNome>TRANSPORTADORA TESTE LTDA</xNome></emit></infCte></CTe></cteProc>";
}

// The output of a program run to check a file; empty when the program is not installed.
QString toolOutput(const QString& program, const QStringList& args) {
    // An empty return here tells callers to skip the checks that depend on the tool's output.
    if (QStandardPaths::findExecutable(program).isEmpty()) return {};
    QProcess process;
    process.start(program, args);
    // Waits at most 60 seconds; whatever standard output exists by then is returned, finished or
    // not.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Parses the raw request and returns the text of the element findElement locates under the root,
// so the tests compare single values of the sent message without matching whole XML.
QString valueIn(const QByteArray& xml, const char* element) {
    const kq::dfe::xml::DocPtr doc = kq::dfe::xml::parse(xml, QStringLiteral("xml"));
    return kq::dfe::xml::nodeText(kq::dfe::xml::findElement(xmlDocGetRootElement(doc.get()), element));
}

}  // namespace

// The correction-letter and CT-e disagreement windows sending their events to the test authority over
// mutual TLS, with a settings file in a program folder of their own.
class TestEventWindows : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The folder set as the program's location; the settings file, Schemas/NFe and the PDF folder
    // all live under it.
    QString programFolder_;
    std::unique_ptr<AuthoritySetup> setup_;
    // One folder connection passed for all three database slots of the ToolContext.
    kq::dbf::FolderConnection noDatabase_;
    // Opened on programSettingsPath, so it must be created after setProgramFilePath has moved the
    // program into the temporary folder.
    std::unique_ptr<kq::settings::IniFile> ini_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<kq::ui::ToolContext> context_;
    // Status labels recorded by the processMessages hook; init clears them, so each test sees only
    // its own.
    QStringList progressSeen_;
    QTimer previewCloser_;
    // Counts previews the timer rejected; correctionLetterSent expects 1 on status 135 and 0
    // otherwise.
    int previewsClosed_ = 0;

    // The settings' PathEvento; init deletes it, so the file count a test reads holds only the
    // events that test kept.
    QString eventFolder() const { return dir_.filePath(QStringLiteral("eventos")); }
    kq::test::TestAuthority& authority() { return setup_->authority(); }
    // Reads the newest request, so it is called only after a send is expected to have reached the
    // authority.
    QByteArray lastMessage() { return authority().requests().constLast().message; }

    void writeSettings(const QString& password, const QString& schemaFolder) {
        // Removing the file first drops keys a previous test added, such as CTe/URLTesteHTTPS,
        // which writeSettings itself never writes.
        QFile::remove(ini_->path());
        ini_->writeString(QStringLiteral("Certificado"), QStringLiteral("Caminho"), setup_->clientPfx());
        ini_->writeString(QStringLiteral("Certificado"), QStringLiteral("Senha"), password);
        ini_->writeString(QStringLiteral("WebService"), QStringLiteral("UF"), QStringLiteral("SP"));
        ini_->writeInteger(QStringLiteral("WebService"), QStringLiteral("Ambiente"), 1);
        ini_->writeString(QStringLiteral("WebService"), QStringLiteral("TimeOut"), QStringLiteral("10000"));
        ini_->writeString(QStringLiteral("Geral"), QStringLiteral("PathSchemas"), schemaFolder);
        ini_->writeString(QStringLiteral("Emitente"), QStringLiteral("CNPJ"), kIssuerCnpj);
        ini_->writeString(QStringLiteral("Arquivos"), QStringLiteral("PathEvento"), eventFolder());
    }

    template <typename T>
    T* control(QWidget& window, const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        if (!found) qFatal("no control %s", name);
        return found;
    }

    // Fills sequence, key and text without pressing anything; the caller clicks Button2 to send.
    void fillCorrection(QWidget& w, const QString& sequence, const QString& key, const QString& text) {
        control<QLineEdit>(w, "txtIdEv")->setText(sequence);
        control<QLineEdit>(w, "txtNfe")->setText(key);
        control<QPlainTextEdit>(w, "mmMsg")->setPlainText(text);
    }

private Q_SLOTS:
    void initTestCase() {
        // Order matters here: the program path must be set before the PKI is installed into it and
        // before ini_ asks for programSettingsPath.
        programFolder_ = dir_.filePath(QStringLiteral("programa"));
        QVERIFY(QDir().mkpath(programFolder_));
        kq::settings::setProgramFilePath(programFolder_ + QStringLiteral("/KQFerramentas.exe"));
        QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("pki"))));
        AuthoritySetup::Options options;
        options.cnpj = kIssuerCnpj;
        options.schemaRoot = kq::test::sharedFile(QStringLiteral("fiscal/schemas"));
        setup_ = std::make_unique<AuthoritySetup>(dir_.filePath(QStringLiteral("pki")), options);
        setup_->installInProgramFolder(programFolder_);
        // The correction letter validates against "Schemas/NFe" of the program folder.
        if (const QString nfe = kq::test::sharedFile(QStringLiteral("fiscal/schemas/nfe/PL_009_V4")); !nfe.isEmpty()) {
            // Reached only when the shared NF-e schemas exist; without them no Schemas/NFe link is
            // made.
            QVERIFY(QDir().mkpath(programFolder_ + QStringLiteral("/Schemas")));
            QVERIFY(QFile::link(nfe, programFolder_ + QStringLiteral("/Schemas/NFe")));
        }
        QVERIFY(writeFile(dir_.filePath(QStringLiteral("com-protocolo-nfe.xml")), nfeFile(true)));
        QVERIFY(writeFile(dir_.filePath(QStringLiteral("sem-protocolo-nfe.xml")), nfeFile(false)));
        QVERIFY(writeFile(dir_.filePath(QStringLiteral("frete-cte.xml")), cteFile()));
        ini_ = std::make_unique<kq::settings::IniFile>(kq::settings::programSettingsPath());
        // The same three-way connection, settings and scripted dialogs back every window built in
        // this test case.
        context_ = std::make_unique<kq::ui::ToolContext>(
            kq::ui::ToolContext{noDatabase_, noDatabase_, noDatabase_, *ini_, dialogs_});
        context_->processMessages = [this] {
            // Runs whenever a window processes pending events mid-operation; it scans every
            // top-level widget for a visible NF-e or CT-e progress child and records its lblStatus
            // text, which is how "Enviando Evento..." is observed.
            for (const char* name : {"frmStatusNFe", "frmStatusCTe"})
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (QWidget* progress = top->findChild<QWidget*>(QString::fromLatin1(name)); progress && progress->isVisible())
                        progressSeen_ << progress->findChild<QWidget*>(QStringLiteral("lblStatus"))->property("text").toString();
        };
        // The event print's preview is closed as soon as it shows.
        connect(&previewCloser_, &QTimer::timeout, this, [this] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* preview = qobject_cast<kq::reports::ReportPreview*>(top); preview && preview->isVisible()) {
                    ++previewsClosed_;
                    preview->reject();
                }
        });
        // Polling every 20 ms lets a modal preview open and then rejects it; each one found
        // visible adds to previewsClosed_.
        previewCloser_.start(20);
    }
    // Clears the program path so nothing after this test case resolves into the temporary folder.
    void cleanupTestCase() { kq::settings::setProgramFilePath({}); }
    void init() {
        previewsClosed_ = 0;
        dialogs_.clearShown();
        progressSeen_.clear();
        // Status 135 with no lot rejection is the default; data-driven tests set their own values
        // after this.
        authority().setEventStatus(135);
        authority().setLotRejection(0);
        QDir(eventFolder()).removeRecursively();
        // Deleting the PDF folder makes QFileInfo::exists on the printed file prove this run wrote
        // it.
        QDir(programFolder_ + QStringLiteral("/PDF")).removeRecursively();
        // Empty schema folder, so sends here are not validated against a published schema.
        writeSettings(setup_->password(), QString());
    }

    // "ENVIAR CORREÇÃO" answered by the authority: on 135 the key and the text are cleared; otherwise they
    // stay. The response body goes to MemoResp in every case, and a registered event is kept.
    void correctionLetterSent_data() {
        QTest::addColumn<int>("eventStatus");
        QTest::addColumn<int>("lotRejection");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<int>("keptFiles");
        // Only 135 clears key and text, prints and previews; 136 keeps the event file but leaves
        // the fields and prints nothing.
        QTest::newRow("135 registered and linked") << 135 << 0 << true << 1;
        QTest::newRow("136 registered, not linked") << 136 << 0 << false << 1;
        QTest::newRow("573 duplicate") << 573 << 0 << false << 0;
        // Event status 135 inside a lot rejected with 656 keeps no file and clears nothing: the
        // lot's rejection decides.
        QTest::newRow("lot rejected as a whole") << 135 << 656 << false << 0;
    }
    void correctionLetterSent() {
        QFETCH(int, eventStatus);
        QFETCH(int, lotRejection);
        QFETCH(bool, cleared);
        QFETCH(int, keptFiles);
        authority().setEventStatus(eventStatus);
        authority().setLotRejection(lotRejection);
        kq::fiscal::TfrmCartaCorrecao w(*context_);
        w.show();
        fillCorrection(w, QStringLiteral("3"), kNfeKey, kCorrection);

        control<QPushButton>(w, "Button2")->click();

        QCOMPARE(dialogs_.errors(), QStringList());
        QCOMPARE(authority().requests().constLast().path, QStringLiteral("/NFe/NFeRecepcaoEvento4"));
        const QByteArray sent = lastMessage();
        QCOMPARE(valueIn(sent, "xCorrecao"), QStringLiteral("ENDEREÇO DO DESTINATÁRIO: RUA DAS ACÁCIAS, 10"));
        QCOMPARE(valueIn(sent, "nSeqEvento"), QStringLiteral("3"));
        // idLote is expected to equal the sequence typed, "3", just like nSeqEvento.
        QCOMPARE(valueIn(sent, "idLote"), QStringLiteral("3"));
        QCOMPARE(valueIn(sent, "CNPJ"), kIssuerCnpj);
        QCOMPARE(valueIn(sent, "tpAmb"), QStringLiteral("2"));
        QVERIFY2(progressSeen_.contains(QStringLiteral("Enviando Evento...")), qPrintable(progressSeen_.join(u'|')));
        QCOMPARE(control<QLineEdit>(w, "txtNfe")->text().isEmpty(), cleared);
        QCOMPARE(control<QPlainTextEdit>(w, "mmMsg")->toPlainText().isEmpty(), cleared);
        // The sequence field keeps "3" in every row, cleared or not.
        QCOMPARE(control<QLineEdit>(w, "txtIdEv")->text(), QStringLiteral("3"));
        const QString body = control<QPlainTextEdit>(w, "MemoResp")->toPlainText();
        QVERIFY2(body.startsWith(QStringLiteral("<retEnvEvento")), qPrintable(body));
        QCOMPARE(QDir(eventFolder()).entryList(QDir::Files).size(), keptFiles);

        // Printed only on 135: previewed, and written as PDF named by key and sequence.
        const QString pdf = programFolder_ + QStringLiteral("/PDF/") + kNfeKey + QStringLiteral("-CCe-03.pdf");
        QCOMPARE(previewsClosed_, cleared ? 1 : 0);
        QCOMPARE(QFileInfo::exists(pdf), cleared);
        // Rows other than 135 stop here, since nothing was printed to inspect.
        if (!cleared) return;
        // The old copy is removed first because QFile::copy does not overwrite an existing file.
        if (const QString buildDir = kq::test::buildDir(); !buildDir.isEmpty()) {
            QFile::remove(QDir(buildDir).filePath(QStringLiteral("fCartaCorrecao-impressao.pdf")));
            QFile::copy(pdf, QDir(buildDir).filePath(QStringLiteral("fCartaCorrecao-impressao.pdf")));
        }
        // The "-" argument sends pdftotext's text to standard output; an empty result, such as
        // when the tool is absent, skips the text checks.
        const QString text = toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (!text.isEmpty()) {
            // The key appears in groups of four digits: 3518 0803 … 1860, eleven groups for its 44
            // digits.
            for (const QString& expected : {QStringLiteral("3518 0803 1024 5200 0172 5500 1000 0476 0516 9551 1860"),
                                            QStringLiteral("ENDEREÇO DO DESTINATÁRIO: RUA DAS ACÁCIAS, 10"),
                                            QStringLiteral("SEM VALOR FISCAL"), QStringLiteral("Convênio S/N")})
                QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in\n") + text));
        }
        // The barcode of the rendered page decodes to the key.
        const QString page = dir_.filePath(QStringLiteral("pagina"));
        // -singlefile makes pdftoppm write page plus ".png" without a page-number suffix, the name
        // zbarimg reads next.
        toolOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                                QStringLiteral("-singlefile"), pdf, page});
        const QString decoded = toolOutput(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"),
                                                                      page + QStringLiteral(".png")});
        // Checked after the tools ran, since a missing zbarimg leaves decoded empty and the
        // comparison would fail instead of skipping.
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) QSKIP("zbarimg is not installed");
        QCOMPARE(decoded.trimmed(), kNfeKey);
    }

    // Refused before anything is sent: the error box says why, the fields and the memos keep what they had.
    void correctionLetterRefused_data() {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // An empty sequence fails integer conversion, and the error quotes the empty text as ''.
        QTest::newRow("sequence not a number") << "" << kNfeKey << kCorrection << "" << "'' não é um número inteiro válido";
        // Sequences are accepted only from 1 to 20, so 21 is refused.
        QTest::newRow("sequence 21") << "21" << kNfeKey << kCorrection << "" << "de 1 a 20";
        // "RUA DAS FLORES" has 14 characters, one short of the 15 required.
        QTest::newRow("text of 14") << "1" << kNfeKey << "RUA DAS FLORES" << "" << "pelo menos 15";
        QTest::newRow("key of 43") << "1" << kNfeKey.left(43) << kCorrection << "" << "44 dígitos";
        // Only this row rewrites the settings with a wrong password; the error names the
        // certificate file a1.pfx.
        QTest::newRow("wrong password") << "1" << kNfeKey << kCorrection << "errada" << "a1.pfx";
    }
    void correctionLetterRefused() {
        QFETCH(QString, sequence);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, password);
        QFETCH(QString, message);
        if (!password.isEmpty()) writeSettings(password, QString());
        kq::fiscal::TfrmCartaCorrecao w(*context_);
        w.show();
        fillCorrection(w, sequence, key, text);
        // A marker in MemoResp shows that a refused send leaves the response memo untouched.
        control<QPlainTextEdit>(w, "MemoResp")->setPlainText(QStringLiteral("anterior"));
        // Counting requests before the click proves nothing at all reached the authority.
        const qsizetype before = authority().requests().size();

        control<QPushButton>(w, "Button2")->click();

        QCOMPARE(dialogs_.errors().size(), 1);
        QVERIFY2(dialogs_.errors().constFirst().contains(message), qPrintable(dialogs_.errors().constFirst()));
        QCOMPARE(authority().requests().size(), before);
        QCOMPARE(control<QLineEdit>(w, "txtNfe")->text(), key);
        QCOMPARE(control<QPlainTextEdit>(w, "mmMsg")->toPlainText(), text);
        QCOMPARE(control<QPlainTextEdit>(w, "MemoResp")->toPlainText(), QStringLiteral("anterior"));
    }

    // "LOCALIZAR XML": the key of the NF-e's protocol, none without one; cancelling changes nothing. The
    // issuer of the loaded NF-e then names the company under the response.
    void locateXml_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key");
        QTest::newRow("with protocol") << "com-protocolo-nfe.xml" << kNfeKey;
        QTest::newRow("without protocol") << "sem-protocolo-nfe.xml" << "";
        // With no file, the picker is cancelled; the key expected is the "digitada" typed
        // beforehand, so cancelling keeps it.
        QTest::newRow("cancelled") << "" << "digitada";
    }
    void locateXml() {
        QFETCH(QString, file);
        QFETCH(QString, key);
        kq::fiscal::TfrmCartaCorrecao w(*context_);
        w.show();
        control<QLineEdit>(w, "txtNfe")->setText(QStringLiteral("digitada"));
        // Answers are queued before the click because ScriptedDialogs replies to the picker the
        // window opens during it.
        if (file.isEmpty()) dialogs_.cancelPicker(ScriptedDialogs::Kind::OpenFile);
        else dialogs_.answerOpenFile(dir_.filePath(file));

        control<QPushButton>(w, "Button3")->click();

        // Every row opens the picker exactly once, with this title.
        QCOMPARE(dialogs_.texts(ScriptedDialogs::Kind::OpenFile), QStringList{QStringLiteral("Selecione a NFE")});
        QCOMPARE(control<QLineEdit>(w, "txtNfe")->text(), key);
        // Only the protocol row goes on to send, since only it loaded a document whose issuer can
        // be named.
        if (key != kNfeKey) return;
        fillCorrection(w, QStringLiteral("1"), kNfeKey, kCorrection);
        control<QPushButton>(w, "Button2")->click();
        // After the send, MemoResp ends with the issuer name of the NF-e loaded by the picker.
        QVERIFY2(control<QPlainTextEdit>(w, "MemoResp")->toPlainText().endsWith(QStringLiteral("\nEmpresa: EMPRESA EMITENTE LTDA")),
                 qPrintable(control<QPlainTextEdit>(w, "MemoResp")->toPlainText()));
    }

    // "GERAR" with the key or the taker typed: the typed event (issuing body from the key), the status and
    // the protocol in two message boxes, the body in MemoResp and memoRespWS.
    void disagreementTyped() {
        kq::fiscal::TfrmManCTe w(*context_);
        w.show();
        // Key and taker both typed, so no file picker is opened in this test.
        control<QLineEdit>(w, "MaskEdit1")->setText(kCteKey);
        control<QLineEdit>(w, "MaskEdit2")->setText(kTakerCnpj);
        // Padded with spaces; xObs is expected trimmed.
        control<QLineEdit>(w, "MaskEdit3")->setText(QStringLiteral("  MERCADORIA ENTREGUE EM OUTRO ENDEREÇO  "));
        control<QLineEdit>(w, "MaskEdit4")->setText(QStringLiteral("2"));

        control<QPushButton>(w, "btGerar")->click();

        QCOMPARE(dialogs_.errors(), QStringList());
        const QByteArray sent = lastMessage();
        QCOMPARE(authority().requests().constLast().path, QStringLiteral("/CTe/CTeRecepcaoEventoV4"));
        // cOrgao comes out as 43, the same as the first two digits of kCteKey.
        QCOMPARE(valueIn(sent, "cOrgao"), QStringLiteral("43"));
        QCOMPARE(valueIn(sent, "CNPJ"), kTakerCnpj);
        QCOMPARE(valueIn(sent, "nSeqEvento"), QStringLiteral("2"));
        QCOMPARE(valueIn(sent, "xObs"), QStringLiteral("MERCADORIA ENTREGUE EM OUTRO ENDEREÇO"));
        // Two information boxes: the event status first, then a 15-digit protocol number.
        const QStringList boxes = dialogs_.texts(ScriptedDialogs::Kind::Information);
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0], QStringLiteral("135"));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{15}$")).match(boxes[1]).hasMatch(), qPrintable(boxes[1]));
        const QString body = control<QPlainTextEdit>(w, "MemoResp")->toPlainText();
        QVERIFY2(body.startsWith(QStringLiteral("<retEventoCTe")), qPrintable(body));
        // On the typed path memoRespWS holds the same text as MemoResp, unlike the file path,
        // which puts the whole envelope there.
        QCOMPARE(control<QPlainTextEdit>(w, "memoRespWS")->toPlainText(), body);
        QCOMPARE(control<QLineEdit>(w, "MaskEdit1")->text(), kCteKey);
        // The registered event is kept as one file in the settings' event folder.
        QCOMPARE(QDir(eventFolder()).entryList(QDir::Files).size(), 1);
    }

    // Both key and taker empty: the CT-e file picked gives the key, the settings' issuer is the author and
    // the sequence is 1 whatever is typed; the complete return goes to memoRespWS.
    void disagreementFromFile() {
        // Key and taker left empty, so the window asks for a file; the answer is queued before
        // clicking.
        kq::fiscal::TfrmManCTe w(*context_);
        w.show();
        control<QLineEdit>(w, "MaskEdit3")->setText(QStringLiteral("VALOR DO FRETE DIFERENTE DO COMBINADO"));
        // Sequence 7 is typed, yet 1 is expected in the message when working from a file.
        control<QLineEdit>(w, "MaskEdit4")->setText(QStringLiteral("7"));
        dialogs_.answerOpenFile(dir_.filePath(QStringLiteral("frete-cte.xml")));

        control<QPushButton>(w, "btGerar")->click();

        QCOMPARE(dialogs_.errors(), QStringList());
        const QByteArray sent = lastMessage();
        QCOMPARE(valueIn(sent, "chCTe"), kCteKey);
        // The author is the settings' issuer, not the CNPJ inside frete-cte.xml.
        QCOMPARE(valueIn(sent, "CNPJ"), kIssuerCnpj);
        QCOMPARE(valueIn(sent, "nSeqEvento"), QStringLiteral("1"));
        QCOMPARE(dialogs_.texts(ScriptedDialogs::Kind::Information).size(), 2);
        QVERIFY(control<QPlainTextEdit>(w, "memoRespWS")->toPlainText().contains(QStringLiteral("Envelope")));
        QVERIFY2(control<QPlainTextEdit>(w, "MemoResp")->toPlainText().endsWith(QStringLiteral("Empresa: TRANSPORTADORA TESTE LTDA")),
                 qPrintable(control<QPlainTextEdit>(w, "MemoResp")->toPlainText()));
    }

    // Stopped before sending: no observation (the window's own message), a taker without key, a
    // cancelled file pick.
    void disagreementStopped_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("taker");
        QTest::addColumn<QString>("observation");
        QTest::addColumn<bool>("cancelPick");
        QTest::addColumn<QString>("information");
        QTest::addColumn<QString>("error");
        // A blank observation is reported by an information box, not an error, and nothing is
        // sent.
        QTest::newRow("blank observation") << kCteKey << kTakerCnpj << "   " << false
                                           << "DEVE SER INFORMADO OBSERVAÇÃO DO TOMADOR" << "";
        // A taker without a key is refused with the 44-digit error instead of opening the file
        // picker.
        QTest::newRow("taker without key") << "" << kTakerCnpj << "MERCADORIA ENTREGUE EM OUTRO ENDEREÇO" << false << ""
                                           << "44 dígitos";
        QTest::newRow("short observation") << kCteKey << kTakerCnpj << "FRETE ERRADO" << false << "" << "pelo menos 15";
        // A cancelled pick stops silently: no box of either kind.
        QTest::newRow("file pick cancelled") << "" << "" << "MERCADORIA ENTREGUE EM OUTRO ENDEREÇO" << true << "" << "";
    }
    void disagreementStopped() {
        QFETCH(QString, key);
        QFETCH(QString, taker);
        QFETCH(QString, observation);
        QFETCH(bool, cancelPick);
        QFETCH(QString, information);
        QFETCH(QString, error);
        kq::fiscal::TfrmManCTe w(*context_);
        w.show();
        control<QLineEdit>(w, "MaskEdit1")->setText(key);
        control<QLineEdit>(w, "MaskEdit2")->setText(taker);
        control<QLineEdit>(w, "MaskEdit3")->setText(observation);
        control<QLineEdit>(w, "MaskEdit4")->setText(QStringLiteral("1"));
        // The cancel is queued only for that row; pendingAnswers being 0 afterwards proves the
        // queued answer was used and no extra one was left.
        if (cancelPick) dialogs_.cancelPicker(ScriptedDialogs::Kind::OpenFile);
        const qsizetype before = authority().requests().size();

        control<QPushButton>(w, "btGerar")->click();

        // Every row stops before the authority is contacted.
        QCOMPARE(authority().requests().size(), before);
        QCOMPARE(dialogs_.texts(ScriptedDialogs::Kind::Information),
                 information.isEmpty() ? QStringList() : QStringList{information});
        QCOMPARE(dialogs_.errors().size(), error.isEmpty() ? 0 : 1);
        if (!error.isEmpty()) QVERIFY2(dialogs_.errors().constFirst().contains(error), qPrintable(dialogs_.errors().constFirst()));
        QCOMPARE(dialogs_.pendingAnswers(), 0);
    }

    // The certificate buttons of the CT-e window on the settings' certificate: message boxes with its facts,
    // the SHA-256 of Edit1 (signed when "Assinar" is ticked) and the public certificate read from MemoDados
    // added to MemoResp.
    void certificateButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        // Facts are read from the same PFX and password the settings name, so each expected box
        // text matches what the window reads.
        const kq::dfe::CertFacts f = kq::dfe::Certificate::fromPkcs12File(setup_->clientPfx(), setup_->password()).facts();
        // Validity shown as a local date, day/month/year.
        QTest::newRow("validity") << "btnDataValidade" << f.validUntil.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
        QTest::newRow("serial") << "btnNumSerie" << f.serialNumber;
        // Subject and issuer boxes add a blank line and a company or certifying-authority line
        // after the distinguished name.
        QTest::newRow("subject") << "btnSubName" << f.subject + QStringLiteral("\n\nRazão Social: EMPRESA TESTE LTDA");
        QTest::newRow("CNPJ") << "btnCNPJ" << kIssuerCnpj;
        QTest::newRow("issuer") << "btnIssuerName" << f.issuer + QStringLiteral("\n\nCertificadora: AC KQ TESTE");
    }
    void certificateButtons() {
        QFETCH(QString, button);
        QFETCH(QString, message);
        kq::fiscal::TfrmManCTe w(*context_);
        w.show();
        // Control names are Latin-1, which control takes as const char*.
        control<QPushButton>(w, button.toLatin1().constData())->click();
        QCOMPARE(dialogs_.errors(), QStringList());
        QCOMPARE(dialogs_.texts(ScriptedDialogs::Kind::Information), QStringList{message});
    }

    void sha256AndX509() {
        kq::fiscal::TfrmManCTe w(*context_);
        w.show();
        // The window opens with a 28-character sample in Edit1, checked before it is used.
        const QString sample = control<QLineEdit>(w, "Edit1")->text();
        QCOMPARE(sample.size(), 28);
        // Unticked first, so the first click adds only the hash; the second, ticked, adds the
        // signature. Together with five X.509 lines that makes seven.
        control<QCheckBox>(w, "cbAssinar")->setChecked(false);
        control<QPushButton>(w, "btnSha256")->click();
        control<QCheckBox>(w, "cbAssinar")->setChecked(true);
        control<QPushButton>(w, "btnSha256")->click();
        const kq::dfe::Certificate cert = kq::dfe::Certificate::fromPkcs12File(setup_->clientPfx(), setup_->password());
        control<QPlainTextEdit>(w, "MemoDados")->setPlainText(QString::fromLatin1(cert.certificatePem()));
        control<QPushButton>(w, "btnLeituraX509")->click();

        QCOMPARE(dialogs_.errors(), QStringList());
        const QStringList lines = control<QPlainTextEdit>(w, "MemoResp")->toPlainText().split(u'\n');
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0], QString::fromLatin1(QCryptographicHash::hash(sample.toLatin1(), QCryptographicHash::Sha256).toBase64()));
        // RSA PKCS#1 v1.5 is deterministic: the openssl program signs the same bytes alike.
        const QString keyFile = dir_.filePath(QStringLiteral("chave.pem"));
        // The sample is written to a file so openssl signs exactly those bytes.
        const QString dataFile = dir_.filePath(QStringLiteral("amostra.txt"));
        QVERIFY(writeFile(dataFile, sample.toLatin1()));
        QProcess openssl;
        // -nocerts with -nodes writes only the private key, unencrypted, to chave.pem for the dgst
        // step.
        openssl.start(QStringLiteral("openssl"), {QStringLiteral("pkcs12"), QStringLiteral("-in"), setup_->clientPfx(),
                                                  QStringLiteral("-nocerts"), QStringLiteral("-nodes"), QStringLiteral("-passin"),
                                                  QStringLiteral("pass:") + setup_->password(), QStringLiteral("-out"), keyFile});
        QVERIFY(openssl.waitForFinished(30000));
        // dgst -sign writes the raw signature to standard output, which is Base64-encoded below
        // for comparison.
        openssl.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-sign"),
                                                  keyFile, dataFile});
        QVERIFY(openssl.waitForFinished(30000));
        QCOMPARE(lines[1], QString::fromLatin1(openssl.readAllStandardOutput().toBase64()));
        const kq::dfe::CertFacts f = cert.facts();
        // The last five lines are issuer, company name, CNPJ, subject and serial number, in that
        // order.
        QCOMPARE(lines.mid(2), (QStringList{f.issuer, f.companyName, f.cnpj, f.subject, f.serialNumber}));

        // Text that is no certificate gives one error and adds no line, so MemoResp still has
        // seven.
        control<QPlainTextEdit>(w, "MemoDados")->setPlainText(QStringLiteral("não é certificado"));
        control<QPushButton>(w, "btnLeituraX509")->click();
        QCOMPARE(dialogs_.errors().size(), 1);
        QCOMPARE(control<QPlainTextEdit>(w, "MemoResp")->toPlainText().split(u'\n').size(), 7);
    }

    // "HTTPS sem Certificado" posts without the client certificate: the test authority, which demands one,
    // refuses the handshake; the window's certificate is still there for the next request.
    void httpsWithoutCertificate() {
        const QString schemas = kq::test::sharedFile(QStringLiteral("fiscal/schemas/cte/PL_CTe_400"));
        // Skipped without the CT-e schemas, since the status query that follows needs them.
        if (schemas.isEmpty()) QSKIP("the published schemas are not beside the project");
        writeSettings(setup_->password(), schemas);
        // The window's test URL is the status service of the local authority on its own port.
        ini_->writeString(QStringLiteral("CTe"), QStringLiteral("URLTesteHTTPS"),
                          QStringLiteral("https://127.0.0.1:%1/CTe/CTeStatusServicoV4").arg(authority().port()));
        kq::fiscal::TfrmManCTe w(*context_);
        w.show();
        // The authority's refused-handshake count before the click; exactly one more is expected.
        const qsizetype refused = authority().refusedHandshakes().size();
        control<QPushButton>(w, "btnHTTPS")->click();
        QCOMPARE(dialogs_.errors().size(), 1);
        QCOMPARE(authority().refusedHandshakes().size(), refused + 1);
        // The button is enabled again after the failed post.
        QVERIFY(control<QPushButton>(w, "btnHTTPS")->isEnabled());
        const qsizetype before = authority().requests().size();
        control<QPushButton>(w, "btStatus")->click();
        // The error count stays at 1: the status query adds no new error.
        QCOMPARE(dialogs_.errors().size(), 1);
        QCOMPARE(authority().requests().size(), before + 1);
        // The authority reads the issuer CNPJ from the client certificate, proving the certificate
        // was sent again.
        QCOMPARE(authority().requests().constLast().clientCnpj, kIssuerCnpj);
    }
};

QTEST_MAIN(TestEventWindows)
#include "tst_event_windows.moc"
