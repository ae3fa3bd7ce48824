/*
 * Tests how web-service statuses become progress text and a progress window. statusText maps each
 * WsStatus to NF-e or CT-e wording and gives no text for Idle. StatusProgress takes a text set, a
 * ToolContext and a parent widget. It creates its DfeStatusWindow on the first non-Idle status,
 * reuses it for later statuses and hides it on Idle. It calls the context's processMessages after
 * each status. The test hooks that callback to record what is visible at each call. The NF-e and
 * CT-e status forms are checked for their titles.
 */
#include "dbf/FolderConnection.h"
#include "fiscal/StatusTexts.h"
#include "fiscal/fStatusCTe.h"
#include "fiscal/fStatusNFe.h"
#include "settings/IniFile.h"
#include "ui/ScriptedDialogs.h"
#include "ui/ToolContext.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using kq::dfe::WsStatus;
using kq::fiscal::StatusProgress;
using kq::fiscal::StatusTextSet;

// Registered so the enums can be columns in the data tables.
Q_DECLARE_METATYPE(kq::dfe::WsStatus)
Q_DECLARE_METATYPE(kq::fiscal::StatusTextSet)

namespace {
// Marks, both in the tables and in the recorded lines, a status without text and a window that is
// not visible. It is chosen so it can never equal a real status line.
const QString kHidden = QStringLiteral("<hidden>");
}

class TestStatusProgress : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // One default-built connection, passed for all three connections of every ToolContext made
    // here.
    kq::dbf::FolderConnection noDatabase_;
    // Created in initTestCase, once the temporary folder is known to be valid.
    std::unique_ptr<kq::settings::IniFile> ini_;
    kq::test::ScriptedDialogs dialogs_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        ini_ = std::make_unique<kq::settings::IniFile>(dir_.filePath(QStringLiteral("kq.ini")));
    }

    // Every status of the web-service layer, in both documents' wording.
    void texts_data() {
        QTest::addColumn<WsStatus>("status");
        QTest::addColumn<QString>("nfe");
        QTest::addColumn<QString>("cte");
        // Idle has no text in either set. Only the sending, receiving, query and cancellation
        // lines name the document; the other statuses read the same for both sets.
        QTest::newRow("idle") << WsStatus::Idle << kHidden << kHidden;
        QTest::newRow("service status") << WsStatus::ServiceStatus << "Verificando Status do servico..."
                                        << "Verificando Status do servico...";
        QTest::newRow("sending") << WsStatus::Sending << "Enviando dados da NFe..." << "Enviando dados da CTe...";
        QTest::newRow("receiving") << WsStatus::Receiving << "Recebendo dados da NFe..." << "Recebendo dados da CTe...";
        QTest::newRow("query") << WsStatus::Query << "Consultando NFe..." << "Consultando CTe...";
        QTest::newRow("cancellation") << WsStatus::Cancellation << "Enviando cancelamento de NFe..."
                                      << "Enviando cancelamento de CTe...";
        QTest::newRow("disablement") << WsStatus::Disablement << "Enviando pedido de Inutilização..."
                                     << "Enviando pedido de Inutilização...";
        QTest::newRow("receipt query") << WsStatus::ReceiptQuery << "Consultando Recibo de Lote..."
                                       << "Consultando Recibo de Lote...";
        QTest::newRow("registry query") << WsStatus::RegistryQuery << "Consultando Cadastro..." << "Consultando Cadastro...";
        QTest::newRow("e-mail") << WsStatus::Email << "Enviando Email..." << "Enviando Email...";
        QTest::newRow("correction letter") << WsStatus::CorrectionLetter << "Enviando Carta de Correção..."
                                           << "Enviando Carta de Correção...";
        QTest::newRow("event") << WsStatus::Event << "Enviando Evento..." << "Enviando Evento...";
    }
    void texts() {
        QFETCH(WsStatus, status);
        QFETCH(QString, nfe);
        QFETCH(QString, cte);
        // value_or turns the empty optional for Idle into the marker, so one comparison covers
        // both cases.
        QCOMPARE(kq::fiscal::statusText(status, StatusTextSet::NFe).value_or(kHidden), nfe);
        QCOMPARE(kq::fiscal::statusText(status, StatusTextSet::CTe).value_or(kHidden), cte);
    }

    // The window appears with the status's text, centred on the main window, is reused for the next
    // status and hides for Idle; the pending messages are processed after every change.
    void progressWindow_data() {
        QTest::addColumn<StatusTextSet>("texts");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sendingText");
        QTest::newRow("correction letter") << StatusTextSet::NFe << "Status do componente NFe" << "Enviando dados da NFe...";
        QTest::newRow("CT-e") << StatusTextSet::CTe << "Status do componente" << "Enviando dados da CTe...";
    }
    void progressWindow() {
        QFETCH(StatusTextSet, texts);
        QFETCH(QString, title);
        QFETCH(QString, sendingText);
        // The main window is shown with a known geometry. The parent passed to StatusProgress is a
        // hidden dialog at 0,0, so centring on the main window's frame cannot happen by chance
        // through the parent.
        QWidget mainWindow;
        mainWindow.setGeometry(100, 80, 900, 600);
        mainWindow.show();
        QWidget fiscalWindow(&mainWindow, Qt::Dialog);
        fiscalWindow.setGeometry(0, 0, 300, 200);

        QStringList seen;  // what the user sees each time the window is repainted
        StatusProgress* progress = nullptr;
        kq::ui::ToolContext context{noDatabase_, noDatabase_, noDatabase_, *ini_, dialogs_};
        // progress is only assigned after StatusProgress is constructed. This works because
        // processMessages runs only from onStatus, and by then the pointer is set.
        context.processMessages = [&] {
            const kq::fiscal::DfeStatusWindow* window = progress->window();
            seen << (window && window->isVisible() ? window->statusLine() : kHidden);
        };
        StatusProgress statusProgress(texts, context, &fiscalWindow);
        progress = &statusProgress;

        // Idle before any window exists creates none, but still triggers one processMessages call,
        // which is recorded as hidden.
        progress->onStatus(WsStatus::Idle);
        QVERIFY(!progress->window());
        progress->onStatus(WsStatus::ServiceStatus);
        kq::fiscal::DfeStatusWindow* window = progress->window();
        QVERIFY(window);
        QCOMPARE(window->title(), title);
        QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(window->geometry().center(), mainWindow.frameGeometry().center());
        progress->onStatus(WsStatus::Sending);
        QCOMPARE(progress->window(), window);
        // After Idle hides the window, Event must show that same object again, not create a second
        // one.
        progress->onStatus(WsStatus::Idle);
        progress->onStatus(WsStatus::Event);
        QCOMPARE(progress->window(), window);
        progress->onStatus(WsStatus::Idle);
        // Six entries, one per onStatus call, in call order.
        QCOMPARE(seen, (QStringList{kHidden, "Verificando Status do servico...", sendingText, kHidden,
                                    "Enviando Evento...", kHidden}));
        QCOMPARE(window->parent(), &fiscalWindow);
    }

    void eachWindowItsTitle() {
        QWidget owner;
        // Only the NF-e form names its document in the title. The CT-e form's title and window
        // title differ from each other.
        QCOMPARE(kq::fiscal::TfrmStatusNFe(&owner).title(), QStringLiteral("Status do componente NFe"));
        const kq::fiscal::TfrmStatusCTe cte(&owner);
        QCOMPARE(cte.title(), QStringLiteral("Status do componente"));
        QCOMPARE(cte.windowTitle(), QStringLiteral("Status"));
    }
};

QTEST_MAIN(TestStatusProgress)
#include "tst_status_progress.moc"
