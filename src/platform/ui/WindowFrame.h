#pragma once

#include <QSize>
#include <QString>

class QDialog;
class QLabel;
class QVBoxLayout;
class QWidget;

// How the tool windows frame themselves: a borderless window with a title panel, and where a window stands
// on the screen.
namespace kq::ui {

// The panel "pnlTitulo" across the top of a borderless window: `title` bold and centred in a sunken frame.
QLabel* titlePanel(const QString& title, QWidget* parent);

// Makes `window` borderless, titled `title`, with the title panel at the top of a column; answers the column
// the window adds its fields to.
QVBoxLayout* borderlessFrame(QDialog& window, const QString& title);

// Centres `window` on its screen's free area when it is first shown, once its layout has given it its size.
void centreOnScreen(QWidget& window);

// Centres `window` over `other` when that is shown, otherwise on the screen's free area, now.
void centreOver(QWidget& window, const QWidget* other);

// Sizes `window` with its frame to its screen's free area, `spareHeight` pixels short of its height, and centres
// it there.
void coverScreen(QWidget& window, int spareHeight);

// The largest window the program opens: the smallest screen it is used on (1366 x 768) less a task bar of
// 40 pixels and a window's frame (a title bar of 30 pixels, borders of 4). A window whose content is taller
// scrolls it.
QSize largestWindow();
// Shrinks `window` to largestWindow() where it is larger.
void fitSmallestScreen(QWidget& window);

// A window destroyed while shown loses the focus when QDialog's destructor hides it, and the field that had it
// would emit editingFinished into handlers of a class already destroyed: the destructor of a window that
// handles that signal calls this first, and its fields say nothing more.
void silenceFields(QWidget& window);

}  // namespace kq::ui
