/*
 * Drives the DBF protocol correction window offscreen against a fixture folder of three invoices
 * with empty protocols and six candidate NF-e files, and answers every dialog from a
 * ScriptedDialogs queue. init builds the folder and its connection, maps drive C to a temporary
 * directory, then creates the ini file, the dialogs and a ToolContext whose repaint callback
 * records the progress panel's text, and finally shows the window. cleanup requires every scripted
 * answer to have been used and tears things down in reverse order. Each test types into or clicks
 * controls found by name, then compares the collected dialog messages and the protocol rows read
 * back from the database.
 */
#include "ProtocolFixture.h"
#include "ScriptedDialogs.h"
#include "WindowControls.h"

#include "base/PathMap.h"
#include "dbftools/protocol/fCorProtoNFeDBF.h"
#include "settings/IniFile.h"
#include "ui/ToolContext.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using kq::dbftools::TfrmCorProtoNFeDBF;
using kq::test::ProtocolFolders;
using kq::test::ScriptedDialogs;

namespace {
// Digest given only to a-nfe.xml, in mixed case, so the tests can see that it reaches the fields
// and the database exactly as read; the other files are built without it.
const QString kDigest = QStringLiteral("mIxEd+CaSe/DiGeSt0123456789=");
}

// The protocol correction window offscreen on a DBF folder, its dialogs answered by a script.
class TestProtocolWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<ProtocolFolders> folders_;
    std::unique_ptr<kq::dbf::FolderConnection> db_;
    std::unique_ptr<QTemporaryDir> drive_;
    std::unique_ptr<kq::settings::IniFile> ini_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<kq::ui::ToolContext> context_;
    std::unique_ptr<TfrmCorProtoNFeDBF> window_;
    QStringList panelShown_;  // what the progress panel showed each time the window was repainted

    // Text of the window's QLineEdit with the given object name; type below sets it without going
    // through key events.
    QString fieldText(const char* name) const { return kq::test::control<QLineEdit>(*window_, name)->text(); }
    void type(const char* name, const QString& text) { kq::test::control<QLineEdit>(*window_, name)->setText(text); }
    // Full path of a fixture file in the folder's XML directory, in the form the open-file picker
    // answers with.
    QString xmlFile(const QString& name) const { return QDir(folders_->xml()).filePath(name); }

private Q_SLOTS:
    // Qt Test runs init before every test function, so each test starts from a new folder, new
    // database contents and a new window.
    void init() {
        folders_ = std::make_unique<ProtocolFolders>(
            QList<kq::test::InvoiceRow>{{"000005", QDate(2024, 3, 5), {}}, {"000006", QDate(2024, 3, 6), {}},
                                        {"000007", QDate(2024, 3, 7), {}}});
        // a names invoice 5 with status 100; b and c both name invoice 6, with 150 and 100; d
        // names invoice 7 with 302; e is not an NF-e at all; f carries the non-numeric number 5A
        // and has a .txt name. Together they give the search and the duplicate check one case of
        // each kind.
        folders_->addFile(QStringLiteral("a-nfe.xml"), kq::test::nfeFile(QStringLiteral("5"), QStringLiteral("100"), kDigest));
        folders_->addFile(QStringLiteral("b-nfe.xml"), kq::test::nfeFile(QStringLiteral("6"), QStringLiteral("150")));
        folders_->addFile(QStringLiteral("c-nfe.xml"), kq::test::nfeFile(QStringLiteral("6"), QStringLiteral("100")));
        folders_->addFile(QStringLiteral("d-nfe.xml"), kq::test::nfeFile(QStringLiteral("7"), QStringLiteral("302")));
        folders_->addFile(QStringLiteral("e-nfe.xml"), "not an NF-e");
        folders_->addFile(QStringLiteral("f-nfe.txt"), kq::test::nfeFile(QStringLiteral("5A")));
        db_ = folders_->connect();
        drive_ = std::make_unique<QTemporaryDir>();
        // Maps drive C to the temporary directory, so Windows paths such as
        // C:\KQ\NOTAS_DUPLICADAS.TXT resolve inside it; cleanup undoes the mapping.
        kq::paths::setDriveFolder(u'C', drive_->path());
        ini_ = std::make_unique<kq::settings::IniFile>(drive_->filePath(QStringLiteral("zeZuzurivedaz.ini")));
        dialogs_ = std::make_unique<ScriptedDialogs>();
        // The member outlives single tests, so texts recorded during an earlier test must not leak
        // into this one.
        panelShown_.clear();
        // The same connection fills the context's first three slots. The last member is the
        // repaint callback, which records pnlProcesso's text only while the label is visible
        // within the window. The callback reads window_, which is assigned only after the context
        // exists, so it must not fire before the window is built.
        context_ = std::make_unique<kq::ui::ToolContext>(kq::ui::ToolContext{*db_, *db_, *db_, *ini_, *dialogs_, [this] {
            const auto* panel = kq::test::control<QLabel>(*window_, "pnlProcesso");
            if (panel->isVisibleTo(window_.get())) panelShown_ << panel->text();
        }});
        window_ = std::make_unique<TfrmCorProtoNFeDBF>(*context_);
        // Shown so that the isVisible checks in captions and search mean something, because an
        // unshown widget always reports invisible.
        window_->show();
    }
    void cleanup() {
        // A leftover answer means a dialog the test scripted never opened. The window goes first
        // because it was built from the context, and the context goes before the connection it
        // refers to.
        QCOMPARE(dialogs_->pendingAnswers(), 0);
        window_.reset();
        context_.reset();
        db_.reset();
        folders_.reset();
        kq::paths::resetDriveFolders();
    }

    // The captions are compared character for character, so any change of wording in the window
    // must be mirrored here.
    void captions() {
        QCOMPARE(window_->windowTitle(), QStringLiteral("CORRIGIR PROTOCOLO NFE (DBF)"));
        QCOMPARE(kq::test::control<QPushButton>(*window_, "btProtoVazios")->text(), QStringLiteral("VERIFICAR PROTOCOS VAZIOS"));
        QCOMPARE(kq::test::control<QCheckBox>(*window_, "CheckBox1")->text(),
                 QStringLiteral("APRESENTA MENSAGEM DE ATUALIZAÇÃO"));
        QVERIFY(!kq::test::control<QLabel>(*window_, "pnlProcesso")->isVisible());
        QVERIFY(kq::test::control<QLineEdit>(*window_, "edProto")->isReadOnly());
    }

    // Files read one after the other with "IMPORTAR XML", then "GRAVAR".
    void importAndWrite_data() {
        // files are answered in order to the picker, one per click of IMPORTAR XML; number and
        // status are the fields expected after the last import; messages covers every dialog of
        // the whole test; rows uses the "number=protocol" form.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("rows");
        // The row expected for invoice 000005 once a-nfe.xml's protocol, carrying kDigest, is
        // written.
        const QString five = "000005=" + kq::test::protocolOf("5", kDigest);
        QTest::newRow("authorised: written, digest as read")
            << QStringList{"a-nfe.xml"} << "5" << "AUTORIZADO" << QStringList{} << QStringList{five, "000006=", "000007="};
        QTest::newRow("150 authorised") << QStringList{"b-nfe.xml"} << "6" << "AUTORIZADO" << QStringList{}
                                        << QStringList{"000005=", "000006=" + kq::test::protocolOf("6"), "000007="};
        // d-nfe.xml (302) is read last and its status shows as not authorised, so GRAVAR writes
        // nothing, although a-nfe.xml was imported before it.
        QTest::newRow("GRAVAR after a rejected file: nothing")
            << QStringList{"a-nfe.xml", "d-nfe.xml"} << "7" << "NÃO AUTORIZADO" << QStringList{}
            << QStringList{"000005=", "000006=", "000007="};
        // The import of e-nfe.xml fails with a message and leaves a-nfe.xml's fields in place, so
        // GRAVAR still writes invoice 000005.
        QTest::newRow("an unreadable file keeps the fields of the last one")
            << QStringList{"a-nfe.xml", "e-nfe.xml"} << "5" << "AUTORIZADO" << QStringList{"Arquivo NFe Inválido"}
            << QStringList{five, "000006=", "000007="};
        // The number 5A is shown as read. GRAVAR then reports that it is not an integer and writes
        // no row.
        QTest::newRow("number that is none: an error, nothing written")
            << QStringList{"f-nfe.txt"} << "5A" << "AUTORIZADO"
            << QStringList{"'5A' não é um número inteiro válido (número da NF-e)"}
            << QStringList{"000005=", "000006=", "000007="};
        // An empty name stands for cancelling the picker: the fields stay empty and GRAVAR writes
        // nothing.
        QTest::newRow("picker cancelled") << QStringList{""} << "" << "" << QStringList{}
                                          << QStringList{"000005=", "000006=", "000007="};
    }
    void importAndWrite() {
        QFETCH(QStringList, files);
        QFETCH(QString, number);
        QFETCH(QString, status);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, rows);
        // One answer is queued before each click, so each picker consumes exactly one answer;
        // cleanup's pendingAnswers check catches a click that never opened the picker.
        for (const QString& file : files) {
            if (file.isEmpty())
                dialogs_->cancelPicker(ScriptedDialogs::Kind::OpenFile);
            else
                dialogs_->answerOpenFile(xmlFile(file));
            kq::test::click(*window_, "btImpXML");
        }
        QCOMPARE(fieldText("edNumNF"), number);
        QCOMPARE(fieldText("edStatusNF"), status);
        // Only rows whose last readable file is a-nfe.xml show number 5, and that is the only file
        // carrying kDigest and the checked timestamp.
        if (number == u"5") {
            QCOMPARE(fieldText("edDigVerificador"), kDigest);
            QCOMPARE(fieldText("edProto"), kq::test::protocolOf("5", kDigest));
            QCOMPARE(fieldText("edDataHora"), QStringLiteral("05/03/2024 10:15:30"));
        }
        // GRAVAR is clicked in every row, including rejected and cancelled ones, to prove that it
        // writes nothing there.
        kq::test::click(*window_, "btGravar");
        QCOMPARE(dialogs_->messages(), messages);
        QCOMPARE(kq::test::protocolRows(*db_), rows);
    }

    void search_data() {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("box ticked")
            << true
            << QStringList{"NOTA FISCAL.: 000005 ATUALIZADA", "NOTA FISCAL.: 000006 ATUALIZADA", "Arquivo NFe Inválido",
                           "PROCESSADO COM SUCESSO"};
        // With the box clear, the per-invoice update messages are not shown, but the invalid-file
        // message and the final one still are.
        QTest::newRow("box clear") << false << QStringList{"Arquivo NFe Inválido", "PROCESSADO COM SUCESSO"};
    }
    void search() {
        QFETCH(bool, ticked);
        QFETCH(QStringList, messages);
        // The date range covers all three fixture invoices, and the folder is the fixture's XML
        // directory.
        type("edDtInicial", QStringLiteral("01/03/2024"));
        type("edDtFinal", QStringLiteral("31/03/2024"));
        type("edDirXML", folders_->xml());
        kq::test::control<QCheckBox>(*window_, "CheckBox1")->setChecked(ticked);
        // Afterwards 000005 holds a-nfe.xml's protocol with kDigest, 000006 holds the protocol
        // built with the default digest, and 000007 stays empty because its only file was
        // rejected.
        kq::test::click(*window_, "btProtoVazios");
        QCOMPARE(dialogs_->messages(), messages);
        QCOMPARE(kq::test::protocolRows(*db_), (QStringList{"000005=" + kq::test::protocolOf("5", kDigest),
                                                            "000006=" + kq::test::protocolOf("6"), "000007="}));
        // The panel must have shown 000007 at some repaint, which proves the search reached the
        // last invoice. When it finishes, the panel is hidden again and GRAVAR is visible and
        // enabled.
        QVERIFY(panelShown_.contains(QStringLiteral("000007")));
        QVERIFY(!kq::test::control<QLabel>(*window_, "pnlProcesso")->isVisible());
        QVERIFY(kq::test::control<QPushButton>(*window_, "btGravar")->isVisible());
        QVERIFY(kq::test::control<QPushButton>(*window_, "btGravar")->isEnabled());
    }

    // The duplicate check shows three invalid-file messages, joins the final message and the log
    // path with \r, and writes no protocol.
    void duplicateCheck() {
        type("edDtInicial", QStringLiteral("01/03/2024"));
        type("edDtFinal", QStringLiteral("31/03/2024"));
        type("edDirXML", folders_->xml());
        kq::test::click(*window_, "btVerifNfDuplicada");
        QCOMPARE(dialogs_->messages(),
                 (QStringList{"Arquivo NFe Inválido", "Arquivo NFe Inválido", "Arquivo NFe Inválido",
                              "PROCESSADO COM SUCESSO\rLOG SALVO: C:\\KQ\\NOTAS_DUPLICADAS.TXT"}));
        // toLocal maps the C: path into the temporary drive set up in init.
        QFile log(kq::paths::toLocal(QStringLiteral("C:\\KQ\\NOTAS_DUPLICADAS.TXT")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log holds one line per listed invoice in "number/count" form with CRLF endings:
        // 000006 with 2, 000007 with 0, and no line for 000005.
        QCOMPARE(log.readAll(), QByteArray("000006/2\r\n000007/0\r\n"));
        QCOMPARE(kq::test::protocolRows(*db_), (QStringList{"000005=", "000006=", "000007="}));
    }

    void blankFields_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("search") << "btProtoVazios";
        QTest::newRow("duplicate check") << "btVerifNfDuplicada";
    }
    // Only the initial date is typed. Both buttons must refuse with the same message, and the
    // duplicate check must not create its log.
    void blankFields() {
        QFETCH(QString, button);
        type("edDtInicial", QStringLiteral("01/03/2024"));
        type("edDirXML", folders_->xml());
        kq::test::click(*window_, button);
        QCOMPARE(dialogs_->messages(), QStringList{"INFORME DATA INICIAL E FINAL"});
        QVERIFY(!QFile::exists(kq::paths::toLocal(QStringLiteral("C:\\KQ\\NOTAS_DUPLICADAS.TXT"))));
    }
};

// QTEST_MAIN creates the application object the window's widgets need and runs every private slot
// as a test.
QTEST_MAIN(TestProtocolWindow)
#include "tst_protocol_window.moc"
