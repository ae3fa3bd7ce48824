/*
 * Drives the release generator window through its widgets: a drive C mapped to a temporary folder
 * with a main program and one file to ship, a record in the program folder, and a local FTP
 * server, then a click on a module button and checks of the log, the progress bar, the record and
 * the uploaded files. A repeating timer waits for the record viewer to become the active modal
 * widget, inspects the busy window from inside that modal loop and closes the viewer. This is
 * needed because the click returns only after the viewer is dismissed. A second test drives the
 * viewer alone against a record that cannot be rewritten. A third runs the demo module with no FTP
 * server. The drive mapping and program path are process-wide, so cleanup resets them after every
 * test.
 */
#include "FtpTestServer.h"
#include "ScriptedDialogs.h"
#include "WindowControls.h"
#include "TestFiles.h"
#include "base/PathMap.h"
#include "dbf/FolderConnection.h"
#include "demo/DemoRelease.h"
#include "release/ReleaseRun.h"
#include "release/ReleaseSettings.h"
#include "release/SevenZip.h"
#include "release/VersionRecord.h"
#include "release/ui/fGeradorVersao.h"
#include "release/ui/fRegistros.h"
#include "settings/IniFile.h"
#include "settings/ProgramPaths.h"
#include "ui/ToolContext.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <algorithm>

using kq::test::click;
using kq::test::control;
using kq::test::ScriptedDialogs;
using namespace kq::release;
using kq::test::writeFile;

namespace {

// The generator's window over `ini`, shown, the confirmation of the copied files answered yes; it reads no table.
struct GeneratorWindow {
    // Members are built in declaration order, not initializer order: unused, dialogs, context,
    // window. The context holds references to unused and dialogs, so both must exist before it,
    // and the window is built from the context. The one folder connection fills all three table
    // slots of the context.
    GeneratorWindow(const QString& folder, kq::settings::IniFile& ini)
        : unused(kq::dbf::FolderConnection::connectionString(folder)),
          context{unused, unused, unused, ini, dialogs},
          window(context) {
        // Set before any click, so the confirmation raised during a run gets its answer without a
        // real dialog.
        dialogs.answerYes();
        window.show();
    }
    kq::dbf::FolderConnection unused;
    ScriptedDialogs dialogs;
    kq::ui::ToolContext context;
    TfrmGeradorVersao window;
};

}  // namespace

class TestGeradorVersaoWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void moduleButtonRunsTheWholeRelease();
    void viewerKeepsARecordItCannotSave();
    void demoModuleBuildsItsPackage();
};

// Runs after every test function, including one that failed or was skipped, so the program path
// and drive mapping set by one test never reach the next.
void TestGeradorVersaoWindow::cleanup() {
    kq::settings::setProgramFilePath({});
    kq::paths::resetDriveFolders();
}

void TestGeradorVersaoWindow::moduleButtonRunsTheWholeRelease() {
    // Both tools are needed, 7zz to build the package and pyftpdlib for the local server; without
    // either the test is skipped rather than failed.
    if (sevenZipProgram({}).isEmpty()) QSKIP("7zz is not installed");
    if (!kq::test::FtpTestServer::available()) QSKIP("python3-pyftpdlib is not installed");
    QTemporaryDir root;
    // Points the secret key at a file in the temporary folder, so the FTP password written below
    // is protected with a throwaway key.
    qputenv("KQ_SECRET_KEY_FILE", QFile::encodeName(root.filePath("chave")));
    kq::paths::setDriveFolder(QLatin1Char('C'), root.filePath("c"));
    // The main program's modification time names the package: year, month, day, hour and minute
    // follow kqMURVA, as in the package path checked below.
    QVERIFY(writeFile(root.filePath("c/KQ/ESTOQUE/MURVA.exe"), "programa", QDateTime(QDate(2021, 5, 12), QTime(10, 30))));
    QVERIFY(writeFile(root.filePath("c/KQ/ESTOQUE/NFCE/A.DLL"), "biblioteca"));
    // One pending copy, a blank line that ends the pending list, then the history heading with no
    // entries yet; lines end in CR LF.
    QVERIFY(writeFile(root.filePath("prog/MURVA.TXT"),
                      "Source: C:\\KQ\\ESTOQUE\\NFCE\\A.DLL; DestDir: \\ESTOQUE;\r\n\r\n[HISTORICO ARQUIVO VERSAO]\r\n\r\n"));
    // The record is looked for in the folder of this program path, so prog/MURVA.TXT is the one
    // used.
    kq::settings::setProgramFilePath(root.filePath("prog/KQFerramentas"));
    // The remote folder has to exist before the server starts, since both uploads land beneath it.
    QDir().mkpath(root.filePath("ftp/public_html/sistemas/automatica"));
    kq::test::FtpTestServer server(root.filePath("ftp"), "publicador", "senha-do-teste");
    QVERIFY(server.started());
    kq::settings::IniFile ini(root.filePath("KQFerramentas.ini"));
    writeFtpSettings(ini, {"127.0.0.1", server.port(), "publicador", "senha-do-teste", false});

    GeneratorWindow generator(root.path(), ini);
    TfrmGeradorVersao& window = generator.window;
    ScriptedDialogs& dialogs = generator.dialogs;
    // The window has to fit a 1366 by 768 screen.
    QVERIFY(window.width() <= 1366 && window.height() <= 768);

    // The viewer: the module buttons and "FINALIZAR TELA" are blocked meanwhile, and the window cannot be closed;
    // a note added to the record is saved with it.
    const QList<QPushButton*> moduleButtons = window.findChildren<QPushButton*>(QRegularExpression("^bt_"));
    // The count keeps the none_of and all_of checks below from passing trivially on an empty list.
    QCOMPARE(moduleButtons.size(), 8);
    bool buttonsBlocked = false;
    bool closeRefused = false;
    bool reviewed = false;
    // The module click blocks until the viewer closes, so the checks made during the run come from
    // this timer, which keeps firing inside the viewer's event loop. It polls every 10 ms until a
    // TfrmRegistros is the active modal widget, then stops itself so it acts only once.
    QTimer reviewer;
    reviewer.setInterval(10);
    QObject::connect(&reviewer, &QTimer::timeout, &window, [&] {
        auto* viewer = qobject_cast<TfrmRegistros*>(QApplication::activeModalWidget());
        if (!viewer) return;
        reviewer.stop();
        reviewed = true;
        buttonsBlocked = std::none_of(moduleButtons.begin(), moduleButtons.end(),
                                      [](QPushButton* button) { return button->isEnabled(); }) &&
                         !control(window, "btFinalizar")->isEnabled();
        // close() returning false while the window stays visible shows that closing is refused
        // while the run is on.
        closeRefused = !window.close() && window.isVisible();
        // Appended before closing, so the saved record must end with this note, as the comparison
        // below expects.
        control<QTextEdit>(*viewer, "rcRegistro")->append("Nota da revisão");
        click(*viewer, "btFechar");
    });
    reviewer.start();
    click(window, "bt_murva");
    // Being true right after the click proves the viewer was shown and handled within the click.
    QVERIFY(reviewed);

    // The text of any error dialog becomes the failure message.
    QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join('\n')));
    QVERIFY(buttonsBlocked);
    QVERIFY(closeRefused);
    // The run over: the window is free for the next one.
    QVERIFY(std::all_of(moduleButtons.begin(), moduleButtons.end(),
                        [](QPushButton* button) { return button->isEnabled(); }));
    QVERIFY(control(window, "btFinalizar")->isEnabled());
    const QStringList log = control<QPlainTextEdit>(window, "mmLog")->toPlainText().split('\n');
    QCOMPARE(log.first(), step::kCopying);
    QCOMPARE(log.last(), step::kSent);
    const QString package = root.filePath("c/KQ/ATU/kqMURVA202105121030.zip");
    // The bar ends at the package's size in bytes, the last progress value reported for the
    // package upload.
    QCOMPARE(control<QProgressBar>(window, "prgEnvio")->value(), int(QFileInfo(package).size()));
    // The package name became the only history line, right after the heading and before the blank
    // line; the note added in the viewer follows that blank.
    QCOMPARE(readRecord(root.filePath("prog/MURVA.TXT")),
             (QStringList{"Source: C:\\KQ\\ESTOQUE\\NFCE\\A.DLL; DestDir: \\ESTOQUE;", "", "[HISTORICO ARQUIVO VERSAO]",
                          "kqMURVA202105121030.zip", "", "Nota da revisão"}));
    // The package goes into a folder named after the module, and the record zip goes beside that
    // folder as MURVA.ZIP.
    QVERIFY(QFileInfo::exists(root.filePath("ftp/public_html/sistemas/automatica/MURVA/kqMURVA202105121030.zip")));
    QVERIFY(QFileInfo::exists(root.filePath("ftp/public_html/sistemas/automatica/MURVA.ZIP")));

    // Repeats what cleanup does and also removes the key variable, which cleanup leaves set.
    kq::settings::setProgramFilePath({});
    kq::paths::resetDriveFolders();
    qunsetenv("KQ_SECRET_KEY_FILE");
}

// A record that cannot be written (a folder stands where its new copy goes) is left as it was; the viewer says
// why and stays open with the edits.
void TestGeradorVersaoWindow::viewerKeepsARecordItCannotSave() {
    QTemporaryDir root;
    const QString record = root.filePath("MURVA.TXT");
    QVERIFY(writeFile(record, "Source: C:\\KQ\\ESTOQUE\\A.DLL; DestDir: \\ESTOQUE;\r\n"));
    // A folder already standing where the record's new copy would be written makes the save fail
    // before the record itself is touched.
    QVERIFY(QDir(root.path()).mkdir(QFileInfo(newRecordPath(record)).fileName()));
    ScriptedDialogs dialogs;
    TfrmRegistros viewer(record, dialogs);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    control<QTextEdit>(viewer, "rcRegistro")->append("Nota da revisão");
    click(viewer, "btFechar");
    // Exactly one error dialog, and it names the path of the new copy.
    QCOMPARE(dialogs.errors().size(), 1);
    QVERIFY2(dialogs.errors().first().startsWith("Não foi possível gravar o registro novo " + newRecordPath(record)),
             qPrintable(dialogs.errors().first()));
    QVERIFY(viewer.isVisible());
    // The result stays Rejected and the viewer stays visible, so the failed save did not close it.
    QCOMPARE(viewer.result(), int(QDialog::Rejected));
    QVERIFY(control<QTextEdit>(viewer, "rcRegistro")->toPlainText().endsWith("Nota da revisão"));
    // On disk the record still holds only its original line.
    QCOMPARE(readRecord(record), QStringList{"Source: C:\\KQ\\ESTOQUE\\A.DLL; DestDir: \\ESTOQUE;"});
}

// The demo's module from the window: its record beside the program, where the demo writes it when the settings
// file is named. With no FTP server set the package is built and both uploads are reported as failed.
void TestGeradorVersaoWindow::demoModuleBuildsItsPackage() {
    if (sevenZipProgram({}).isEmpty()) QSKIP("7zz is not installed");
    QTemporaryDir root;
    kq::paths::setDriveFolder(QLatin1Char('C'), root.filePath("c"));
    // The program path decides programSettingsPath, which names both the settings file the demo
    // writes and the one read below.
    kq::settings::setProgramFilePath(root.filePath("prog/zeZuzurivedaz"));
    kq::demo::writeDemoRelease(root.filePath("c"), kq::settings::programSettingsPath(), false);
    kq::settings::IniFile ini(kq::settings::programSettingsPath());

    GeneratorWindow generator(root.path(), ini);
    TfrmGeradorVersao& window = generator.window;
    ScriptedDialogs& dialogs = generator.dialogs;
    // The same modal-watching timer as in the first test, here only closing the viewer.
    QTimer reviewer;
    reviewer.setInterval(10);
    QObject::connect(&reviewer, &QTimer::timeout, &window, [&] {
        if (auto* viewer = qobject_cast<TfrmRegistros*>(QApplication::activeModalWidget())) {
            reviewer.stop();
            QTest::mouseClick(viewer->findChild<QPushButton*>("btFechar"), Qt::LeftButton);
        }
    });
    reviewer.start();
    QTest::mouseClick(window.findChild<QPushButton*>("bt_murva"), Qt::LeftButton);

    // The package must be built even with no server; if it is missing, the dialogs' errors are
    // printed.
    QVERIFY2(QFileInfo(root.filePath("c/KQ/ATU/kqMURVA202105121030.zip")).isFile(), qPrintable(dialogs.errors().join('\n')));
    const QStringList errors = dialogs.errors();
    QCOMPARE(errors.size(), 2);
    for (const QString& error : errors) QVERIFY2(error.startsWith(kUploadErrorTitle), qPrintable(error));
    // filter keeps the lines containing the package name, so a count of one means a single history
    // entry was added.
    QCOMPARE(readRecord(root.filePath("prog/MURVA.TXT")).filter("kqMURVA202105121030.zip").size(), 1);
}

QTEST_MAIN(TestGeradorVersaoWindow)
#include "tst_geradorversao_window.moc"
