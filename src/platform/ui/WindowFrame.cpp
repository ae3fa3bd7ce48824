/*
 * Frames and places tool windows. It builds a bold title panel for borderless dialogs, centres a
 * window on the screen or over another window, sizes windows to the screen's free area or to a
 * fixed smallest screen, and mutes a window's fields. Positions come from the window's screen, or
 * the primary screen when it has none.
 */
#include "ui/WindowFrame.h"

#include "ui/Controls.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace kq::ui {
namespace {

// What a window manager's frame takes around a window: a title bar of 30 pixels and borders of 4.
QSize windowFrame() {
    constexpr int kTitleBar = 30;
    constexpr int kBorder = 4;
    // Answers 8 x 38: two borders in width, and the title bar plus two borders in height.
    return {2 * kBorder, kTitleBar + 2 * kBorder};
}

const QScreen* screenOf(const QWidget& window) {
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

// Subtracting the window rectangle's centre puts the window's middle on the middle of the free
// area.
void moveToCentre(QWidget& window) {
    if (const QScreen* screen = screenOf(window))
        window.move(screen->availableGeometry().center() - window.rect().center());
}

// Centres its window at the window's first show, then goes.
class CentreAtFirstShow : public QObject {
public:
    // Parented to the window, so it is destroyed along with a window that is never shown.
    explicit CentreAtFirstShow(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show) {
            // Removed first so a later show does not centre the window again. deleteLater is used
            // because the filter is still running.
            window_.removeEventFilter(this);
            moveToCentre(window_);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& window_;
};

}  // namespace

QLabel* titlePanel(const QString& title, QWidget* parent) {
    auto* panel = named(new QLabel(title, parent), QStringLiteral("pnlTitulo"));
    panel->setFont(boldFont(13));
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameShape(QFrame::Panel);
    panel->setMinimumHeight(36);
    return panel;
}

QVBoxLayout* borderlessFrame(QDialog& window, const QString& title) {
    window.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    window.setWindowTitle(title);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(titlePanel(title, &window));
    return column;
}

void centreOnScreen(QWidget& window) {
    // A hidden window gets its final size from its layout only when shown, so centring waits for
    // the first Show event.
    if (window.isVisible())
        moveToCentre(window);
    else
        new CentreAtFirstShow(window);
}

void centreOver(QWidget& window, const QWidget* other) {
    if (other && other->isVisible())
        window.move(other->frameGeometry().center() - window.rect().center());
    else
        moveToCentre(window);
}

void coverScreen(QWidget& window, int spareHeight) {
    if (const QScreen* screen = screenOf(window)) {
        const QRect area = screen->availableGeometry();
        // Example: a free area of 1366 x 728 with spareHeight 20 gives 1358 x 670.
        window.resize(area.size() - windowFrame() - QSize(0, spareHeight));
        window.move(area.center() - window.rect().center());
    }
}

QSize largestWindow() {
    constexpr int kScreenWidth = 1366;
    constexpr int kScreenHeight = 768;
    constexpr int kTaskBar = 40;
    // 1366 x 728 less 8 x 38 gives 1358 x 690.
    return QSize(kScreenWidth, kScreenHeight - kTaskBar) - windowFrame();
}

// boundedTo keeps the smaller of each dimension: 1600 x 500 becomes 1358 x 500.
void fitSmallestScreen(QWidget& window) { window.resize(window.size().boundedTo(largestWindow())); }

void silenceFields(QWidget& window) {
    // findChildren searches recursively, so every descendant widget stops emitting signals.
    for (QWidget* child : window.findChildren<QWidget*>()) child->blockSignals(true);
}

}  // namespace kq::ui
