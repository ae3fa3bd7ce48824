#pragma once

#include <QApplication>

namespace kq::ui {

class Dialogs;

// The program's application object. An error that escapes an event handler not connected through
// guarded() ends up here: it is shown in the error box and the event loop goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}
    void setErrorDialogs(Dialogs* dialogs) { dialogs_ = dialogs; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    Dialogs* dialogs_ = nullptr;
};

}  // namespace kq::ui
