/*
 * Tests the build environment helpers and the remote view window. The search-path tests check the
 * fixed Windows search path of the build machines and its translation into local folders through
 * the drive mapping and an environment. The prompt tests write small shell scripts used as the
 * terminal and the build tools, so opening the prompt can be observed through a report file. The
 * remote-view tests fire the capture timer directly to check the saved bitmap, memory use over
 * many captures, and that a picture that cannot be saved stops the timer with one error. The
 * settings file, connection and context are created once in initTestCase and shared by all tests.
 */
#include "ScriptedDialogs.h"
#include "WindowControls.h"
#include "base/PathMap.h"
#include "dbf/FolderConnection.h"
#include "release/BuildEnvironment.h"
#include "release/ui/fRemotCliente.h"
#include "settings/IniFile.h"
#include "ui/ToolContext.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using kq::test::click;
using kq::test::control;
using kq::test::ScriptedDialogs;
using namespace kq::release;

namespace {

// Creates the parent folders, writes a sh script and makes it executable by its owner; qFatal
// aborts the whole test program if the file cannot be written.
void writeScript(const QString& path, const QByteArray& body) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// The program's resident memory in kB.
qint64 residentKilobytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is the resident size in pages, multiplied by 4 for 4 kB pages. An
    // unreadable file gives -1, and a missing field gives 0.
    return fields.value(1).toLongLong() * 4;
}

// One tick of the remote view's capture timer, as the timer gives it: one capture cycle, running or not.
void tick(const TfrmremotCliente& window) {
    // Emits the timer's timeout by name, so the capture slot runs at once whether the timer is
    // running or not; a failed invocation aborts the program.
    if (!QMetaObject::invokeMethod(control<QTimer>(window, "tImagem"), "timeout")) qFatal("the timer did not tick");
}

}  // namespace

// The build environment's prompt and the remote view.
class TestSupportTools : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    // Built in initTestCase once root_, declared first, exists; the context holds references to
    // ini_, unused_ and dialogs_, so those must outlive it.
    std::unique_ptr<kq::settings::IniFile> ini_;
    std::unique_ptr<kq::dbf::FolderConnection> unused_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<kq::ui::ToolContext> context_;

private Q_SLOTS:
    void initTestCase() {
        ini_ = std::make_unique<kq::settings::IniFile>(root_.filePath("KQFerramentas.ini"));
        unused_ = std::make_unique<kq::dbf::FolderConnection>(kq::dbf::FolderConnection::connectionString(root_.path()));
        context_ = std::make_unique<kq::ui::ToolContext>(
            kq::ui::ToolContext{*unused_, *unused_, *unused_, *ini_, dialogs_});
    }

    void searchPathAsTheBuildMachinesKnowIt() {
        const QString path = buildSearchPath();
        // The search path ends with a semicolon, has 30 separators and no empty entry.
        QVERIFY(path.endsWith(QStringLiteral(R"(;C:\xharbour\lib;C:\BCC72\BIN;)")));
        QVERIFY(path.startsWith(QStringLiteral(R"(%INTEL_DEV_REDIST%redist\intel64\compiler;C:\Program Files (x86))")));
        QCOMPARE(path.count(u';'), 30);
        QVERIFY(!path.contains(QStringLiteral(";;")));
    }

    void entriesOfThisMachine_data() {
        QTest::addColumn<QString>("windowsPath");
        QTest::addColumn<QStringList>("expected");
        // Variable names match in any case: SystemRoot in the environment expands both spellings,
        // and a value that is not a drive path is kept with its backslashes.
        QTest::newRow("variable in any case") << QStringLiteral(R"(%SYSTEMROOT%\System32\Wbem;%systemroot%;)")
                                              << QStringList{QStringLiteral(R"(/raiz\System32\Wbem)"),
                                                             QStringLiteral("/raiz")};
        QTest::newRow("unknown variable kept") << QStringLiteral(R"(%NAO_EXISTE%\bin;)")
                                               << QStringList{QStringLiteral(R"(%NAO_EXISTE%\bin)")};
        // Drive paths go through the mapping of C, backslashes become slashes and a trailing
        // separator is dropped.
        QTest::newRow("drive paths mapped") << QStringLiteral(R"(C:\xharbour\bin;C:\Program Files\nodejs\;)")
                                            << QStringList{QStringLiteral("<c>/xharbour/bin"),
                                                           QStringLiteral("<c>/Program Files/nodejs")};
        QTest::newRow("variable holding a drive path") << QStringLiteral(R"(%INTEL_DEV_REDIST%redist\intel64;)")
                                                       << QStringList{QStringLiteral("<c>/Intel/redist/intel64")};
        QTest::newRow("empty entries dropped") << QStringLiteral(";;C:\\BCC72\\BIN;") << QStringList{QStringLiteral("<c>/BCC72/BIN")};
    }
    void entriesOfThisMachine() {
        QFETCH(QString, windowsPath);
        QFETCH(QStringList, expected);
        const QString drive = root_.filePath("c");
        kq::paths::setDriveFolder(QLatin1Char('C'), drive);
        QProcessEnvironment env;
        env.insert(QStringLiteral("SystemRoot"), QStringLiteral("/raiz"));
        env.insert(QStringLiteral("INTEL_DEV_REDIST"), QStringLiteral(R"(C:\Intel\)"));
        // The marker <c> in the expected rows becomes the folder mapped to drive C.
        expected.replaceInStrings(QStringLiteral("<c>"), drive);
        QCOMPARE(localSearchEntries(windowsPath, env), expected);
    }

    void noPromptProgramWhereNoneIsInstalled() {
        // An empty environment and an empty folder give no prompt program.
        QCOMPARE(findPromptProgram(QProcessEnvironment(), root_.filePath("vazia")), QString());
        const QString terminal = root_.filePath("bin/meu-terminal");
        writeScript(terminal, "exit 0\n");
        QProcessEnvironment env;
        // TERMINAL names a program that is then looked up in the given folder.
        env.insert(QStringLiteral("TERMINAL"), QStringLiteral("meu-terminal"));
        QCOMPARE(findPromptProgram(env, root_.filePath("bin")), terminal);
    }

    // The prompt finds the build tools, and opening it again does not stack the search path.
    void promptFindsTheBuildTools() {
        const QString drive = root_.filePath("c");
        kq::paths::setDriveFolder(QLatin1Char('C'), drive);
        writeScript(drive + "/xharbour/bin/hbmake", "exit 0\n");
        writeScript(drive + "/BCC72/BIN/bcc32", "exit 0\n");
        const QString report = root_.filePath("prompt.txt");
        const QString terminal = root_.filePath("terminal");
        // The terminal script records where hbmake, bcc32 and sh are found, writing a .part file
        // and renaming it, so the test never reads a half-written report.
        writeScript(terminal, "{ command -v hbmake; command -v bcc32; command -v sh; } > '" + QFile::encodeName(report) +
                                  ".part' && mv '" + QFile::encodeName(report) + ".part' '" +
                                  QFile::encodeName(report) + "'\n");
        qputenv("TERMINAL", QFile::encodeName(terminal));
        // The prompt is opened twice, and each time the test waits up to ten seconds for the
        // report because the terminal runs on its own.
        for (int run = 0; run < 2; ++run) {
            QFile::remove(report);
            openBuildEnvironmentPrompt();
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(report), 10000);
        }
        QFile file(report);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList found = QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(found.value(0), drive + "/xharbour/bin/hbmake");
        QCOMPARE(found.value(1), drive + "/BCC72/BIN/bcc32");
        // Finding sh as well shows that the system's folders stay on the search path after the
        // build folders.
        QVERIFY2(found.size() == 3, "the system's programs are still found");
        // After two openings the test's own PATH holds the xharbour folder only once.
        QCOMPARE(qEnvironmentVariable("PATH").count(drive + "/xharbour/bin"), 1);
        qunsetenv("TERMINAL");
    }

    // Each tick shows the screen and replaces tela.bmp; stopping keeps both.
    void remoteViewCapturesTheScreen() {
        // Captures are saved as tela.bmp in the current folder, so the current folder is set to
        // the temporary root.
        QDir::setCurrent(root_.path());
        TfrmremotCliente window(*context_);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("ZENT SISTEMA - ACESSO REMOTO"));
        auto* timer = control<QTimer>(window, "tImagem");
        QVERIFY(!timer->isActive());
        // The timer is set to 1 ms and stays idle until it is started.
        QCOMPARE(timer->interval(), 1);

        click(window, "btIniciar");
        QVERIFY(timer->isActive());
        QTRY_VERIFY(QFile::exists(root_.filePath("tela.bmp")));
        click(window, "btFinalizar");
        QVERIFY(!timer->isActive());

        QFile file(root_.filePath("tela.bmp"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A BMP file starts with the bytes BM.
        QCOMPARE(file.read(2), QByteArray("BM"));
        file.close();
        const QImage saved(root_.filePath("tela.bmp"));
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Saved at the screen's physical pixel size, its logical size times the device pixel
        // ratio.
        QCOMPARE(saved.size(), screen->size() * screen->devicePixelRatio());
        QVERIFY(!control<QLabel>(window, "imgTela")->pixmap().isNull());
        QVERIFY(dialogs_.messages().isEmpty());
    }

    void remoteViewMemoryStaysSteady() {
#ifdef __SANITIZE_ADDRESS__
        QSKIP("the address sanitizer keeps freed memory aside, so the resident size says nothing here");
#endif
        QDir::setCurrent(root_.path());
        TfrmremotCliente window(*context_);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Twenty captures first let caches and the allocator settle before the baseline is taken.
        for (int cycle = 0; cycle < 20; ++cycle) tick(window);
        const qint64 settled = residentKilobytes();
        for (int cycle = 0; cycle < 120; ++cycle) {
            tick(window);
            // Processing events between captures lets deferred deletions run, so memory freed that
            // way is not counted.
            QCoreApplication::processEvents();
        }
        // A hundred and twenty screens kept would be well over a hundred megabytes; a few megabytes is the
        // allocator's slack.
        QVERIFY2(residentKilobytes() - settled < 32 * 1024,
                 qPrintable(QStringLiteral("%1 kB -> %2 kB").arg(settled).arg(residentKilobytes())));
    }

    void remoteViewStopsWhenThePictureCannotBeSaved() {
        QTemporaryDir folder;
        // A folder named tela.bmp makes saving the picture fail.
        QDir(folder.path()).mkdir(QStringLiteral("tela.bmp"));
        QDir::setCurrent(folder.path());
        TfrmremotCliente window(*context_);
        // Clears what earlier tests showed through the shared dialogs_, so the count below covers
        // this test only.
        dialogs_.clearShown();
        auto* timer = control<QTimer>(window, "tImagem");
        // Started by hand without a click, so stopping it can only come from the failed save.
        timer->start();
        tick(window);
        QVERIFY(!timer->isActive());
        QCOMPARE(dialogs_.errors().size(), 1);
        QVERIFY(dialogs_.errors().first().contains(QStringLiteral("tela.bmp")));
        // Restores the current folder before the temporary folder is deleted at the end of the
        // scope.
        QDir::setCurrent(root_.path());
    }
};

QTEST_MAIN(TestSupportTools)
#include "tst_support_tools.moc"
