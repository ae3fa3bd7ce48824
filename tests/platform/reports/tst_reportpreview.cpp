#include "ScriptedDialogs.h"
#include "WindowFit.h"

#include "reports/ReportPdf.h"
#include "reports/ReportPreview.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace kq::reports;

namespace {

// Three pages: one line of text each, through the detail band of page height.
QByteArray threePages() {
    Report r;
    r.detail.heightMm = r.printableMm().height();
    r.detail.elements = {Element::fieldBox({0, 0, 100, 10}, QStringLiteral("N"))};
    return renderPdf(r, RowCallbackSource(3, [](int row, const QString&) { return kq::sql::Value(row + 1); }));
}

void click(QWidget& w, const char* name) {
    auto* b = w.findChild<QPushButton*>(QLatin1String(name));
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

}  // namespace

class TestReportPreview : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The preview opens no larger than the smallest screen, whatever the screen it opens on.
    void fitsTheSmallestScreen() {
        kq::test::ScriptedDialogs dialogs;
        ReportPreview preview(threePages(), dialogs, QStringLiteral("R.pdf"));
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        const QString problem = kq::test::windowFitProblem(preview);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    void pagesThrough_data() {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("page");
        QTest::newRow("opens on the first") << QStringList{} << 0;
        QTest::newRow("next") << QStringList{"btProxima"} << 1;
        QTest::newRow("last") << QStringList{"btUltima"} << 2;
        QTest::newRow("next stops at the last") << QStringList{"btUltima", "btProxima"} << 2;
        QTest::newRow("previous") << QStringList{"btUltima", "btAnterior"} << 1;
        QTest::newRow("previous stops at the first") << QStringList{"btAnterior"} << 0;
        QTest::newRow("first") << QStringList{"btUltima", "btPrimeira"} << 0;
    }
    void pagesThrough() {
        QFETCH(QStringList, buttons);
        QFETCH(int, page);
        kq::test::ScriptedDialogs dialogs;
        ReportPreview preview(threePages(), dialogs, QStringLiteral("R.pdf"));
        preview.show();
        QCOMPARE(preview.pageCount(), 3);
        for (const QString& name : buttons) click(preview, qPrintable(name));
        QCOMPARE(preview.currentPage(), page);
        auto* position = preview.findChild<QLabel*>(QStringLiteral("lbPagina"));
        QVERIFY(position);
        QCOMPARE(position->text(), QStringLiteral("PÁGINA %1 DE 3").arg(page + 1));
        QVERIFY(dialogs.shown().isEmpty());
    }

    void zooms() {
        kq::test::ScriptedDialogs dialogs;
        ReportPreview preview(threePages(), dialogs, QStringLiteral("R.pdf"));
        preview.show();
        const qreal start = preview.zoomFactor();
        click(preview, "btZoomMais");
        QVERIFY(preview.zoomFactor() > start);
        click(preview, "btZoomMenos");
        click(preview, "btZoomMenos");
        QVERIFY(preview.zoomFactor() < start);
    }

    void savesThePdf() {
        const QByteArray pdf = threePages();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("salvo.pdf"));
        kq::test::ScriptedDialogs dialogs;
        dialogs.answerSaveFile(path).cancelPicker(kq::test::ScriptedDialogs::Kind::SaveFile);
        ReportPreview preview(pdf, dialogs, QStringLiteral("RELATORIO.pdf"));
        click(preview, "btSalvar");
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), pdf);
        QCOMPARE(dialogs.shown().at(0).kind, kq::test::ScriptedDialogs::Kind::SaveFile);
        QVERIFY(saved.remove());

        click(preview, "btSalvar");  // cancelled: nothing written, no message
        QVERIFY(!QFile::exists(path));
        QCOMPARE(dialogs.messages(), QStringList());
    }

    void unwritablePlaceIsAnError() {
        QTemporaryDir dir;
        kq::test::ScriptedDialogs dialogs;
        dialogs.answerSaveFile(dir.filePath(QStringLiteral("no/such/folder/r.pdf")));
        ReportPreview preview(threePages(), dialogs, QStringLiteral("R.pdf"));
        click(preview, "btSalvar");
        QCOMPARE(dialogs.errors().size(), 1);
        QVERIFY2(dialogs.errors().at(0).contains(QStringLiteral("r.pdf")), qPrintable(dialogs.errors().at(0)));
    }
};

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
