#include "FtpTestServer.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"
#include "base/PathMap.h"
#include "dbf/FolderConnection.h"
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
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using kq::test::ScriptedDialogs;
using namespace kq::release;
using kq::test::writeFile;

class TestGeradorVersaoWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void moduleButtonRunsTheWholeRelease();
};

void TestGeradorVersaoWindow::moduleButtonRunsTheWholeRelease() {
    if (sevenZipProgram({}).isEmpty()) QSKIP("7zz is not installed");
    if (!kq::test::FtpTestServer::available()) QSKIP("python3-pyftpdlib is not installed");
    QTemporaryDir root;
    qputenv("KQ_SECRET_KEY_FILE", QFile::encodeName(root.filePath("chave")));
    kq::paths::setDriveFolder(QLatin1Char('C'), root.filePath("c"));
    QVERIFY(writeFile(root.filePath("c/KQ/ESTOQUE/MURVA.exe"), "programa", QDateTime(QDate(2021, 5, 12), QTime(10, 30))));
    QVERIFY(writeFile(root.filePath("c/KQ/ESTOQUE/NFCE/A.DLL"), "biblioteca"));
    QVERIFY(writeFile(root.filePath("prog/MURVA.TXT"),
                      "Source: C:\\KQ\\ESTOQUE\\NFCE\\A.DLL; DestDir: \\ESTOQUE;\r\n\r\n[HISTORICO ARQUIVO VERSAO]\r\n\r\n"));
    kq::settings::setProgramFilePath(root.filePath("prog/KQFerramentas"));
    QDir().mkpath(root.filePath("ftp/public_html/sistemas/automatica"));
    kq::test::FtpTestServer server(root.filePath("ftp"), "publicador", "senha-do-teste");
    QVERIFY(server.started());
    kq::settings::IniFile ini(root.filePath("KQFerramentas.ini"));
    writeFtpSettings(ini, {"127.0.0.1", server.port(), "publicador", "senha-do-teste", false});

    kq::dbf::FolderConnection unused(kq::dbf::FolderConnection::connectionString(root.path()));
    ScriptedDialogs dialogs;
    dialogs.answerYes();  // the files copied are fine
    kq::ui::ToolContext context{unused, unused, unused, ini, dialogs};
    TfrmGeradorVersao window(context);
    window.show();
    QVERIFY(window.width() <= 1366 && window.height() <= 768);

    // The viewer: the buttons are blocked meanwhile; a note added to the record is saved with it.
    bool buttonsBlocked = false;
    bool reviewed = false;
    QTimer reviewer;
    reviewer.setInterval(10);
    QObject::connect(&reviewer, &QTimer::timeout, &window, [&] {
        auto* viewer = qobject_cast<TfrmRegistros*>(QApplication::activeModalWidget());
        if (!viewer) return;
        reviewer.stop();
        reviewed = true;
        buttonsBlocked = std::none_of(window.moduleButtons.begin(), window.moduleButtons.end(),
                                      [](QPushButton* button) { return button->isEnabled(); });
        viewer->rcRegistro->append("Nota da revisão");
        QTest::mouseClick(viewer->findChild<QPushButton*>("btFechar"), Qt::LeftButton);
    });
    reviewer.start();
    QTest::mouseClick(window.findChild<QPushButton*>("bt_murva"), Qt::LeftButton);
    QVERIFY(reviewed);

    QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join('\n')));
    QVERIFY(buttonsBlocked);
    QVERIFY(window.findChild<QPushButton*>("bt_murva")->isEnabled());
    QVERIFY(window.sistema.isEmpty());
    const QStringList log = window.mmLog->toPlainText().split('\n');
    QCOMPARE(log.first(), step::kCopying);
    QCOMPARE(log.last(), step::kSent);
    const QString package = root.filePath("c/KQ/ATU/kqMURVA202105121030.zip");
    QCOMPARE(window.prgEnvio->value(), int(QFileInfo(package).size()));
    QCOMPARE(readRecord(root.filePath("prog/MURVA.TXT")),
             (QStringList{"Source: C:\\KQ\\ESTOQUE\\NFCE\\A.DLL; DestDir: \\ESTOQUE;", "", "[HISTORICO ARQUIVO VERSAO]",
                          "kqMURVA202105121030.zip", "", "Nota da revisão"}));
    QVERIFY(QFileInfo::exists(root.filePath("ftp/public_html/sistemas/automatica/MURVA/kqMURVA202105121030.zip")));
    QVERIFY(QFileInfo::exists(root.filePath("ftp/public_html/sistemas/automatica/MURVA.ZIP")));

    kq::settings::setProgramFilePath({});
    kq::paths::resetDriveFolders();
    qunsetenv("KQ_SECRET_KEY_FILE");
}

QTEST_MAIN(TestGeradorVersaoWindow)
#include "tst_geradorversao_window.moc"
