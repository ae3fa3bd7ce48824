/*
 * Runs blocking work on a worker thread while a local event loop keeps this thread's windows
 * repainting. An application-wide event filter discards user input in the meantime. An exception
 * from the work is carried back across the thread and rethrown to the caller. callOnUiThread lets
 * the work hand calls back to the user-interface thread.
 */
#include "ui/WorkWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <exception>
#include <memory>

namespace kq::ui {

namespace {

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop: return true;
    default: return false;
    }
}

// Swallows the user's input to every object of the application for as long as it lives.
class InputDrop : public QObject {
public:
    // A filter on the application instance sees the events of every object before they reach it.
    InputDrop() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputDrop() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputDrop(const InputDrop&) = delete;
    InputDrop& operator=(const InputDrop&) = delete;

protected:
    // Answering true discards the event; repaints, timers and all other events go through.
    bool eventFilter(QObject*, QEvent* event) override { return isUserInput(event->type()); }
};

}  // namespace

void waitForWork(const std::function<void()>& work) {
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    {
        const InputDrop dropping;
        QEventLoop loop;
        QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
        thread->start();
        // Connected before start, so the finished signal cannot be missed; it reaches the loop
        // through this thread's queue and ends exec().
        loop.exec();
    }
    // The input filter has already gone with the block. wait() ensures the thread has fully
    // returned before unique_ptr destroys it.
    thread->wait();
    if (failure) std::rethrow_exception(failure);
}

void callOnUiThread(QObject* context, const std::function<void()>& call) {
    // A blocking queued call into the caller's own thread would deadlock, so calls on that thread,
    // and calls with a null context, run directly.
    if (!context || QThread::currentThread() == context->thread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(context, call, Qt::BlockingQueuedConnection);
}

}  // namespace kq::ui
