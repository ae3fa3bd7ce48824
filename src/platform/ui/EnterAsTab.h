#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kq::ui {

// Makes Enter move to the next field, as Tab does, in one window. Multi-line text fields, buttons and lists
// keep their own use of Enter. The filter lives as long as the window.
class EnterAsTab : public QObject {
    Q_OBJECT
public:
    static EnterAsTab* install(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit EnterAsTab(QWidget* window);
    QPointer<QWidget> window_;
};

}  // namespace kq::ui
