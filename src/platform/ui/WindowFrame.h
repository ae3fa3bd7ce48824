#pragma once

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

// Sizes `window` to its screen, `spareHeight` pixels short of the screen's height, and centres it there.
void coverScreen(QWidget& window, int spareHeight);

}  // namespace kq::ui
