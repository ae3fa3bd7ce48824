/*
 * Drives the window that gathers every XML file under an origin folder into one destination
 * folder, using temporary folders on disk. init() gives each test a fresh ScriptedDialogs and a
 * ToolContext whose message-pump callback counts its calls in pumps_. run() fills the origin and
 * destination fields and clicks btGerar. The assertions then read the dialog texts, the
 * destination listing, the progress bar and the result field. The three connections are one
 * UnusedConnection, so any database call fails the test.
 */
#include "ScriptedDialogs.h"
#include "TestFiles.h"
#include "WindowControls.h"

#include "settings/IniFile.h"
#include "sql/Connection.h"
#include "ui/ToolContext.h"
#include "xml/fUnificXml.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using kq::test::ScriptedDialogs;
using kq::xml::TfrmUnificXml;

namespace {

using kq::test::click;
using kq::test::control;
using kq::test::writeFile;

// The window uses no database: a connection that is never opened stands in for the three.
class UnusedConnection : public kq::sql::Connection {
    // Every member that would reach a database calls fail(), and the state queries report no
    // session and no open transaction.
    void openSession() override { fail(); }
    void closeSession() override {}
    bool sessionOpen() const override { return false; }
    QString target() const override { return {}; }
    std::unique_ptr<kq::sql::ResultSet> runQuery(const QString&, const kq::sql::Params&, kq::sql::ParamStyle) override {
        fail();
        return {};
    }
    std::int64_t runCommand(const QString&, const kq::sql::Params&, kq::sql::ParamStyle) override {
        fail();
        return 0;
    }
    void beginEngineTransaction() override { fail(); }
    void commitEngineTransaction() override { fail(); }
    void rollbackEngineTransaction() override { fail(); }
    bool engineTransactionOpen() const override { return false; }
    QList<kq::sql::Column> readTableFields(const QString&) override {
        fail();
        return {};
    }

private:
    // QFAIL records the failure and returns only from fail() itself, so the caller goes on and
    // returns its empty value.
    static void fail() { QFAIL("the unification window used a database"); }
};

}  // namespace

class TestUnificXmlWindow : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Passed three times into the context at construction, once for each connection slot.
    UnusedConnection db_;
    std::unique_ptr<kq::settings::IniFile> ini_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<kq::ui::ToolContext> context_;
    // Counts calls of the context's pump callback; init() sets it back to zero before each test.
    int pumps_ = 0;

    // The assertions that follow a call read the results straight away, so they rely on the
    // gathering finishing inside the click.
    void run(TfrmUnificXml& window, const QString& origin, const QString& destination) {
        control<QLineEdit>(window, "edDirXML")->setText(origin);
        control<QLineEdit>(window, "edCamDestino")->setText(destination);
        QTest::mouseClick(control<QPushButton>(window, "btGerar"), Qt::LeftButton);
    }

private Q_SLOTS:
    // Created once for all tests, in the temporary folder that is removed with the test object.
    void initTestCase() { ini_ = std::make_unique<kq::settings::IniFile>(dir_.filePath(QStringLiteral("zeZuzurivedaz.ini"))); }
    // Runs before each test, so recorded dialog texts and the pump count never carry over from an
    // earlier test.
    void init() {
        dialogs_ = std::make_unique<ScriptedDialogs>();
        pumps_ = 0;
        // The callback is the context's last member: it counts each call and then lets Qt process
        // pending events.
        context_ = std::make_unique<kq::ui::ToolContext>(kq::ui::ToolContext{db_, db_, db_, *ini_, *dialogs_, [this] {
            ++pumps_;
            QCoreApplication::processEvents();
        }});
    }

    void captions() {
        TfrmUnificXml w(*context_);
        QCOMPARE(control<QLabel>(w, "pnlTitulo")->text(), QStringLiteral("AGRUPAR XML EM UMA PASTA"));
        QCOMPARE(control<QPushButton>(w, "btGerar")->text(), QStringLiteral("IMPORTAR"));
        QCOMPARE(control<QPushButton>(w, "btClose")->text(), QStringLiteral("FECHAR"));
        control<QLineEdit>(w, "edDirXML")->setText(QStringLiteral("c:\\Xml\\Mensal"));
        // The field keeps lower case and backslashes exactly as set.
        QCOMPARE(control<QLineEdit>(w, "edDirXML")->text(), QStringLiteral("c:\\Xml\\Mensal"));  // as typed
    }

    // A tree with a same-named file in two subfolders and a hidden folder: every file reaches the destination,
    // the renamed one and the folder left out are said in the closing message and in the result field.
    void gathersTheTree() {
        // Four files: 1.xml appears both in A and in A/fev, and 4.xml sits under the hidden .lixo,
        // which is left out of the copy.
        QTemporaryDir tree;
        QVERIFY(writeFile(tree.filePath("A/1.xml"), "one"));
        QVERIFY(writeFile(tree.filePath("A/jan/2.XML"), "two"));
        QVERIFY(writeFile(tree.filePath("A/fev/1.xml"), "three"));
        QVERIFY(writeFile(tree.filePath("A/.lixo/4.xml"), "four"));
        QDir().mkpath(tree.filePath("D"));
        TfrmUnificXml w(*context_);
        w.show();
        run(w, tree.filePath("A"), tree.filePath("D"));

        const QStringList messages = dialogs_->texts(ScriptedDialogs::Kind::Information);
        QCOMPARE(messages.size(), 1);
        const QStringList lines = messages.first().split(u'\n');
        QCOMPARE(lines.value(0), QStringLiteral("Arquivos Copiados com Sucesso!"));
        // Separators are backslashes appended to the temp paths, and a rename is shown as "source
        // -> destination", here A\fev\1.xml becoming 1 (2).xml.
        QVERIFY2(messages.first().contains(tree.filePath("A") + "\\fev\\1.xml -> " + tree.filePath("D") + "\\1 (2).xml"),
                 qPrintable(messages.first()));
        QVERIFY2(messages.first().contains(tree.filePath("A") + "\\.lixo (OCULTA)"), qPrintable(messages.first()));
        // Only the three visible files arrive, and 2.XML keeps the case of its extension.
        QCOMPARE(QDir(tree.filePath("D")).entryList(QDir::Files, QDir::Name), (QStringList{"1 (2).xml", "1.xml", "2.XML"}));

        auto* bar = control<QProgressBar>(w, "pbProgresso");
        // The maximum counts only the three visible files, not the one in the hidden folder.
        QCOMPARE(bar->maximum(), 3);
        QCOMPARE(bar->value(), 3);
        // At least one pump for each copied file.
        QVERIFY(pumps_ >= 3);
        auto* result = control<QPlainTextEdit>(w, "mmResultado");
        QVERIFY(result->isVisible());
        // The result field holds exactly the same text as the closing message.
        QCOMPARE(result->toPlainText(), messages.first());
    }

    // A copy that fails turns the closing message into a warning naming the file.
    void failingCopyIsAWarning() {
        QTemporaryDir tree;
        QVERIFY(writeFile(tree.filePath("A/1.xml"), "one"));
        // A directory named 1.xml at the destination makes the copy of A/1.xml fail.
        QDir().mkpath(tree.filePath("D/1.xml"));
        TfrmUnificXml w(*context_);
        w.show();
        run(w, tree.filePath("A"), tree.filePath("D"));
        // Once any copy fails, no information box is shown at all.
        QCOMPARE(dialogs_->texts(ScriptedDialogs::Kind::Information), QStringList{});
        const QStringList warnings = dialogs_->texts(ScriptedDialogs::Kind::Warning);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().startsWith(QString::fromUtf8("ATENÇÃO: 1 ARQUIVO(S) NÃO COPIADO(S).")), qPrintable(warnings.first()));
        // The failed source path is followed by ": " and a reason that is not checked here.
        QVERIFY(warnings.first().contains(tree.filePath("A") + "\\1.xml: "));
    }

    // A destination that does not exist is said in the error box and nothing is copied; the window stays usable.
    void missingDestination() {
        QTemporaryDir tree;
        QVERIFY(writeFile(tree.filePath("A/1.xml"), "one"));
        TfrmUnificXml w(*context_);
        w.show();
        run(w, tree.filePath("A"), tree.filePath("D"));
        QCOMPARE(dialogs_->errors(), QStringList{QString::fromUtf8("PASTA DESTINO NÃO ENCONTRADA: ") + tree.filePath("D")});
        // The missing destination is not created.
        QVERIFY(!QFileInfo::exists(tree.filePath("D")));
        // The import button is enabled again after the error.
        QVERIFY(control<QPushButton>(w, "btGerar")->isEnabled());
    }
};

QTEST_MAIN(TestUnificXmlWindow)
#include "tst_unificxmlwindow.moc"
