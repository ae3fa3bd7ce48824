#pragma once

#include "ui/WindowFrame.h"

#include <QLayout>
#include <QString>
#include <QWidget>

namespace kq::test {

// What keeps a shown window from fitting the smallest screen the program is used on (kq::ui::largestWindow():
// 1366 x 768 less a 40-pixel task bar and the window's frame), or an empty text when it fits: its size, and the
// smallest size its layout lets the user shrink it to.
inline QString windowFitProblem(const QWidget& window) {
    const QSize limit = kq::ui::largestWindow();
    QSize smallest = window.minimumSize().expandedTo(window.minimumSizeHint());
    if (const QLayout* layout = window.layout()) smallest = smallest.expandedTo(layout->totalMinimumSize());
    const auto fits = [&](QSize size) { return size.width() <= limit.width() && size.height() <= limit.height(); };
    const auto text = [](QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); };
    QStringList problems;
    if (!fits(window.size())) problems << QStringLiteral("size %1").arg(text(window.size()));
    if (!fits(smallest)) problems << QStringLiteral("smallest size %1").arg(text(smallest));
    if (problems.isEmpty()) return {};
    return QStringLiteral("%1 (%2): %3 beyond %4")
        .arg(QString::fromLatin1(window.metaObject()->className()), window.windowTitle(), problems.join(u", "),
             text(limit));
}

}  // namespace kq::test
