#pragma once

#include <QObject>
#include <QPushButton>
#include <QTest>

// Window tests reach a window's controls as a user does: by their object names.
namespace kq::test {

// The control named `name` inside `window`; a missing control ends the test run with its name.
template <typename T = QWidget>
T* control(const QObject& window, const QString& name) {
    T* found = window.findChild<T*>(name);
    if (!found) qFatal("no control named %s", qPrintable(name));
    return found;
}
template <typename T = QWidget>
T* control(const QObject& window, const char* name) {
    return control<T>(window, QString::fromUtf8(name));
}

// Clicks the button named `name` inside `window` with the mouse.
inline void click(const QObject& window, const QString& name) {
    QTest::mouseClick(control<QPushButton>(window, name), Qt::LeftButton);
}
inline void click(const QObject& window, const char* name) { click(window, QString::fromUtf8(name)); }

}  // namespace kq::test
