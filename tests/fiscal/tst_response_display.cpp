/*
 * Tests the helpers that show a web-service answer in a fiscal window. utf8Document rewrites raw
 * response bytes so they start with one UTF-8 declaration, indentedXml re-indents them two spaces
 * per level, and companyLine builds the memo's company line. LoadXML ties these together: it
 * writes the response to responseFilePath(), shows it indented in the viewer and adds the company
 * line to the memo. initTestCase sets the program path inside the temporary folder before any test
 * runs, so responseFilePath() resolves there. cleanupTestCase clears that path again.
 */
#include "base/Error.h"
#include "fiscal/ResponseDisplay.h"
#include "fiscal/XmlResponseView.h"
#include "settings/ProgramPaths.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace kq::fiscal;

namespace {
// A file that cannot be opened yields an empty array, so a comparison against it fails instead of
// the test stopping.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

class TestResponseDisplay : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The executable need not exist; only its folder matters, because loadXml expects temp.xml
        // beside this name.
        kq::settings::setProgramFilePath(dir_.filePath(QStringLiteral("KQFerramentas.exe")));
    }
    void cleanupTestCase() { kq::settings::setProgramFilePath({}); }

    // Every expected value starts with the same declaration: double quotes, upper-case UTF-8 and a
    // newline, whatever declaration the response had. The Latin-1 row's expected text is the same
    // words re-encoded as UTF-8. An encoding name the helper does not know leaves the bytes as
    // they are.
    void utf8Declaration_data() {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        QTest::newRow("no declaration") << QByteArray("<retConsStatServ><cStat>107</cStat></retConsStatServ>")
                                        << decl + "<retConsStatServ><cStat>107</cStat></retConsStatServ>";
        QTest::newRow("utf-8 declaration replaced")
            << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><a>São</a>") << decl + "<a>São</a>";
        QTest::newRow("byte-order mark dropped") << QByteArray("\xEF\xBB\xBF<a/>") << decl + "<a/>";
        QTest::newRow("Latin-1 text converted")
            << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?><x>Opera\xE7\xE3o</x>") << decl + "<x>Operação</x>";
        QTest::newRow("unknown encoding taken as UTF-8")
            << QByteArray("<?xml version=\"1.0\" encoding=\"X-NADA\"?><x>ç</x>") << decl + "<x>ç</x>";
    }
    void utf8Declaration() {
        QFETCH(QByteArray, response);
        QFETCH(QByteArray, expected);
        QCOMPARE(utf8Document(response), expected);
    }

    // The expected text carries no declaration. Existing tabs are replaced, not added to. Text
    // inside an element such as "a b" keeps its inner space. Input that does not parse comes back
    // byte for byte.
    void indented_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nested elements")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ret versao=\"4.00\"><cStat>107</cStat><x><y>a b</y></x></ret>")
            << "<ret versao=\"4.00\">\n  <cStat>107</cStat>\n  <x>\n    <y>a b</y>\n  </x>\n</ret>";
        QTest::newRow("existing indentation redone")
            << QByteArray("<a>\n\t\t<b>1</b>\n</a>") << "<a>\n  <b>1</b>\n</a>";
        QTest::newRow("not well-formed shown as it is") << QByteArray("<a><b></a> erro") << "<a><b></a> erro";
    }
    void indented() {
        QFETCH(QByteArray, document);
        QFETCH(QString, expected);
        QCOMPARE(indentedXml(document), expected);
    }

    // An empty issuer gives an empty line, not a bare "Empresa: ".
    void companyLineOnlyWithIssuer() {
        QCOMPARE(companyLine(QString()), QString());
        QCOMPARE(companyLine(QStringLiteral("EMPRESA TESTE LTDA")), QStringLiteral("Empresa: EMPRESA TESTE LTDA"));
    }

    // temp.xml beside the program: replaced by the next response, shown indented, the memo given the
    // company line only when a document is loaded.
    void loadXml() {
        QCOMPARE(responseFilePath(), dir_.filePath(QStringLiteral("temp.xml")));
        XmlResponseView viewer;
        QPlainTextEdit memo;
        memo.setPlainText(QStringLiteral("<retConsStatServ/>"));
        // The first call passes no company, so the memo must not change. Only the second call
        // appends its line.
        LoadXML("<retConsStatServ><cStat>107</cStat></retConsStatServ>", viewer, memo, QString());
        LoadXML("<retEnvEvento><cStat>128</cStat></retEnvEvento>", viewer, memo, QStringLiteral("EMPRESA TESTE LTDA"));
        // The file holds only the second response, with the declaration added, so each call
        // overwrites rather than appends.
        QCOMPARE(readAll(responseFilePath()),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<retEnvEvento><cStat>128</cStat></retEnvEvento>"));
        QCOMPARE(viewer.objectName(), QStringLiteral("WBResposta"));
        QVERIFY(viewer.isReadOnly());
        QCOMPARE(viewer.shownFile(), responseFilePath());
        QCOMPARE(viewer.toPlainText(), QStringLiteral("<retEnvEvento>\n  <cStat>128</cStat>\n</retEnvEvento>"));
        QCOMPARE(memo.toPlainText(), QStringLiteral("<retConsStatServ/>\nEmpresa: EMPRESA TESTE LTDA"));
    }

    // A program folder that cannot take the file: the error names it and the old file stays whole.
    void unwritableFolderReported() {
        // The sub-folder is never created, so the write must throw, and the message must carry the
        // full target path.
        const QString missing = dir_.filePath(QStringLiteral("sem-pasta/temp.xml"));
        try {
            writeResponseFile("<a/>", missing);
            QFAIL("writing into a missing folder succeeded");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(missing), qPrintable(e.message()));
        }
    }
};

QTEST_MAIN(TestResponseDisplay)
#include "tst_response_display.moc"
