/*
 * Tests the window kit. RunScope disables a window's buttons and refuses to close it while it
 * lives, and gives both back when it ends. borderlessFrame and centreOnScreen build and place a
 * frameless dialog with a title label, and ProgressRow shows a bar with an "n / total" count.
 * ToolWindow provides a dialog with named controls, and kq::test::control finds a child by name so
 * it can be checked.
 */
#include "WindowControls.h"
#include "ui/Controls.h"
#include "ui/ProgressRow.h"
#include "ui/RunScope.h"
#include "ui/WindowFrame.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <stdexcept>

using kq::test::control;

namespace {

// A tool window with a run button, a close button, a button that is off before any run, and a field.
struct ToolWindow {
    // window is declared first, so it already exists when the member initialisers below create
    // children on it.
    QDialog window;
    // Every control is parented to window, which therefore owns and deletes them.
    QLineEdit* field = kq::ui::named(new QLineEdit(&window), QStringLiteral("edCampo"));
    QPushButton* run = kq::ui::button(QStringLiteral("btGerar"), QStringLiteral("IMPORTAR"), &window);
    QPushButton* close = kq::ui::button(QStringLiteral("btClose"), QStringLiteral("FECHAR"), &window);
    QPushButton* pending = kq::ui::button(QStringLiteral("btPendente"), QStringLiteral("ENVIAR"), &window);

    ToolWindow() {
        // FECHAR rejects the dialog, so result() can tell a reject apart.
        QObject::connect(close, &QPushButton::clicked, &window, &QDialog::reject);
        // pending starts off, so the test can check that RunScope restores each earlier state
        // instead of enabling everything.
        pending->setEnabled(false);
        window.show();
        field->setFocus();
    }
    bool pressEscape() {
        // Escape on a QDialog rejects it; the return says whether the window went away.
        QTest::keyClick(field, Qt::Key_Escape);
        return !window.isVisible();
    }
};

}  // namespace

class TestWindowKit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // While a run holds the window its buttons are off and nothing closes it; afterwards both are as before,
    // whether the run ended well or by an error.
    void runScope_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("run ends") << false;
        QTest::newRow("run throws") << true;
    }
    void runScope() {
        QFETCH(bool, fails);
        ToolWindow t;
        // Starts true, so a skipped assignment would fail the check after the scope.
        bool closedUnderRun = true;
        try {
            // The scope lasts the run: leaving the block, or unwinding from the throw below, ends
            // it and restores the window.
            const kq::ui::RunScope running(t.window, {t.run, t.close, t.pending});
            QVERIFY(kq::ui::RunScope::holds(t.window));
            QVERIFY(!t.run->isEnabled() && !t.close->isEnabled() && !t.pending->isEnabled());
            // Both QDialog::close and Escape must be refused while the window is held.
            closedUnderRun = t.window.close() || t.pressEscape();
            if (fails) throw std::runtime_error("falha");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(!closedUnderRun);
        QVERIFY(t.window.isVisible());
        QVERIFY(!kq::ui::RunScope::holds(t.window));
        QVERIFY(t.run->isEnabled() && t.close->isEnabled());
        QVERIFY(!t.pending->isEnabled());  // off before the run, off after it
        // Once the run is over, Escape closes the window again.
        QVERIFY(t.pressEscape());
        QCOMPARE(t.window.result(), int(QDialog::Rejected));
    }
    void runScopeOutlivesAControlItFreed() {
        ToolWindow t;
        {
            const kq::ui::RunScope running(t.window, {t.run, t.close});
            // A listed button is deleted during the scope; ending the scope must still restore the
            // others.
            delete t.run;
        }
        QVERIFY(t.close->isEnabled());
        QVERIFY(t.window.close());
    }

    void borderlessFrameAndCentre() {
        QDialog window;
        QVBoxLayout* column = kq::ui::borderlessFrame(window, QStringLiteral("AGRUPAR XML EM UMA PASTA"));
        column->addWidget(new QLineEdit(&window));
        window.resize(560, 240);
        // Called after resize and before show, so it places the window by its final size.
        kq::ui::centreOnScreen(window);
        window.show();
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(window.windowTitle(), QStringLiteral("AGRUPAR XML EM UMA PASTA"));
        auto* title = control<QLabel>(window, "pnlTitulo");
        QCOMPARE(title->text(), window.windowTitle());
        QVERIFY(title->font().bold());
        // The title label is the column's first item, above anything added to it.
        QCOMPARE(column->itemAt(0)->widget(), title);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The window is centred on the primary screen's available area, not the full screen.
        QCOMPARE(window.geometry().center(), area.center());
    }

    void progressRow() {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        kq::ui::ProgressRow progress(column, &window);
        window.show();
        auto* bar = control<QProgressBar>(window, "pbProgresso");
        auto* count = control<QLabel>(window, "lbProgresso");
        // The bar stays hidden until start.
        QVERIFY(!bar->isVisible());
        progress.start(120);
        QVERIFY(bar->isVisible());
        progress.step(37, 120);
        QCOMPARE(count->text(), QStringLiteral("37 / 120"));
        QCOMPARE(bar->value(), 37);
        QCOMPARE(bar->maximum(), 120);
        progress.start(0);  // an empty folder: a bar that is not stuck at "busy"
        // A 0-to-0 range is QProgressBar's busy mode, so the maximum becomes 1 while the count
        // still reads 0 / 0.
        QCOMPARE(bar->maximum(), 1);
        QCOMPARE(count->text(), QStringLiteral("0 / 0"));
        progress.hide();
        QVERIFY(!bar->isVisible());
    }
};

QTEST_MAIN(TestWindowKit)
#include "tst_windowkit.moc"
