#include "AppFixture.h"
#include "ScriptedDialogs.h"
#include "WindowControls.h"
#include "WindowFit.h"
#include "app/Launchers.h"
#include "app/fPrincipal.h"
#include "fiscal/DfeCertChooser.h"
#include "fiscal/fSelCertificadoCTe.h"
#include "fiscal/fStatusCTe.h"
#include "fiscal/fStatusNFe.h"
#include "release/ui/fRegistros.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

using kq::app::ConnectionFactory;
using kq::app::TfrmPrincipal;
using kq::test::windowFitProblem;

namespace {

using WindowMaker = std::function<std::unique_ptr<QWidget>(QWidget* owner)>;

// The certificate lists as the fiscal windows fill them: one certificate that opened, one that did not.
QList<kq::dfe::CertStore::Entry> certificates() {
    kq::dfe::CertStore::Entry good;
    good.path = QStringLiteral("/certificados/empresa.pfx");
    good.facts.serialNumber = QStringLiteral("1A2B3C4D5E6F70819203");
    good.facts.companyName = QStringLiteral("EMPRESA DE TRANSPORTES DO INTERIOR PAULISTA LTDA");
    good.facts.cnpj = QStringLiteral("12345678000195");
    kq::dfe::CertStore::Entry bad;
    bad.path = QStringLiteral("/certificados/antigo.pfx");
    bad.problem = QStringLiteral("senha incorreta");
    return {good, bad};
}

// A version record longer than any screen: its pending list, a blank line and a long history.
QString writeLongRecord(const QTemporaryDir& folder) {
    const QString path = folder.filePath(QStringLiteral("MURVA.TXT"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write("Source: C:\\KQ\\ESTOQUE\\MURVA.exe; DestDir: \\ESTOQUE;\r\n\r\n[HISTORICO ARQUIVO VERSAO]\r\n");
    for (qint64 entry = 1; entry <= 200; ++entry)
        file.write(QStringLiteral("kqMURVA%1.zip\r\n").arg(202100000000 + entry).toLatin1());
    file.write("\r\n");
    return path;
}

}  // namespace

Q_DECLARE_METATYPE(WindowMaker)

// Every window of the program, opened as the program opens it, fits a 1366 x 768 screen with its task bar:
// its size and the smallest size its layout allows.
class TestWindowSizes : public QObject {
    Q_OBJECT

    kq::test::AppFixture app_;
    kq::test::ScriptedDialogs dialogs_;
    std::unique_ptr<TfrmPrincipal> main_;
    QTemporaryDir records_;

private Q_SLOTS:
    void initTestCase() {
        app_.writeLoginFile(QStringLiteral("RADU4170@"), kq::settings::app::loginFileKey(app_.settings()));
        main_ = std::make_unique<TfrmPrincipal>(app_.settings(), dialogs_, ConnectionFactory::engines(app_.settings()));
        // The inventory tool opens its window only on an existing folder.
        app_.makeFolder(kq::app::kOrbelFolder);
        main_->show();
        // The login file unlocks the support page and its buttons.
        kq::test::control<QTabWidget>(*main_, "pgPrincipal")->setCurrentIndex(1);
    }

    void screenAsTheSmallest() {
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1366, 728));
    }

    void mainWindow() {
        const QString problem = windowFitProblem(*main_);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Each tool button that opens a window: pressed, its window measured while it is open.
    void toolWindows_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("errors");
        // The BEm window opens and says that its working table, which this fixture lacks, cannot be read.
        const QMap<QString, QStringList> expectedErrors{
            {QStringLiteral("spEmpregadorWEB_Bem"), {QStringLiteral("DBF - ERRO DE CONECAO")}}};
        for (const auto& entry : kq::app::toolButtons())
            if (entry.factory && entry.role != kq::app::ButtonRole::NeverEnabled)
                QTest::newRow(qPrintable(entry.caption)) << entry.objectName << expectedErrors.value(entry.objectName);
    }
    void toolWindows() {
        QFETCH(QString, button);
        QFETCH(QStringList, errors);
        dialogs_.clearShown();
        QString measured = QStringLiteral("<no window opened>");
        // Measured once the program shows it.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, main_.get(), [&] {
            QWidget* window = QApplication::activeModalWidget();
            if (!window || !window->isVisible() || !window->windowHandle()->isExposed()) return;
            poll.stop();
            measured = windowFitProblem(*window);
            window->close();
        });
        poll.start(20);
        kq::test::click(*main_, button);
        QVERIFY2(measured.isEmpty(), qPrintable(measured));
        QCOMPARE(dialogs_.errors(), errors);
    }

    // The windows whose buttons stay disabled, made by their factories as a click would.
    void windowsOfDisabledButtons_data() {
        QTest::addColumn<QString>("button");
        for (const auto& entry : kq::app::toolButtons())
            if (entry.factory && entry.role == kq::app::ButtonRole::NeverEnabled)
                QTest::newRow(qPrintable(entry.caption)) << entry.objectName;
    }
    void windowsOfDisabledButtons() {
        QFETCH(QString, button);
        const std::unique_ptr<QDialog> window = kq::app::findButton(button)->factory(main_.get(), main_->context());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QString problem = windowFitProblem(*window);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The windows the tool windows open themselves.
    void dialogsOfTheTools_data() {
        QTest::addColumn<WindowMaker>("make");
        QTest::newRow("NF-e progress") << WindowMaker([](QWidget* owner) {
            return std::make_unique<kq::fiscal::TfrmStatusNFe>(owner);
        });
        QTest::newRow("CT-e progress") << WindowMaker([](QWidget* owner) {
            return std::make_unique<kq::fiscal::TfrmStatusCTe>(owner);
        });
        QTest::newRow("certificate of the folder") << WindowMaker([](QWidget* owner) {
            return std::make_unique<kq::fiscal::DfeCertChooser>(QStringLiteral("/certificados"), certificates(), owner);
        });
        QTest::newRow("CT-e certificate") << WindowMaker([](QWidget* owner) {
            return std::make_unique<kq::fiscal::TFrmSelCertificadoCTe>(certificates(), owner);
        });
        QTest::newRow("version record") << WindowMaker([this, record = writeLongRecord(records_)](QWidget* owner) {
            return std::make_unique<kq::release::TfrmRegistros>(record, dialogs_, owner);
        });
    }
    void dialogsOfTheTools() {
        QFETCH(WindowMaker, make);
        QDialog tool(main_.get());
        const std::unique_ptr<QWidget> window = make(&tool);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QString problem = windowFitProblem(*window);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

// The windows open on a screen of 1366 x 768 less a task bar of 40 pixels, as the smallest screen the program is
// used on offers them.
int main(int argc, char** argv) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(R"({"screens": [{"name": "1366x768", "x": 0, "y": 0, "width": 1366, "height": 728,
                                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication application(argc, argv);
    TestWindowSizes test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_window_sizes.moc"
