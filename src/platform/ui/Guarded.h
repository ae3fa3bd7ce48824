#pragma once

#include "ui/Dialogs.h"

#include <QObject>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace kq::ui {

// The text a person sees for an error that ended a handler: a kq::Error's message, a std::exception's
// what(), or a general text for anything else.
QString errorText(std::exception_ptr error);

// Runs `handler`; an exception it throws is shown in the error box and goes no further, so the window that
// ran it stays open and usable.
void runGuarded(Dialogs& dialogs, const std::function<void()>& handler);

// Calls `handler` with `args` when it takes them, otherwise with none.
template <typename Handler, typename... Args>
void callWithSignalArguments(const Handler& handler, Args&&... args) {
    if constexpr (std::is_invocable_v<const Handler&, Args...>)
        std::invoke(handler, std::forward<Args>(args)...);
    else
        std::invoke(handler);
}

// Wraps a slot so that no exception leaves it. The wrapped handler receives the signal's arguments when it
// takes them, or none. The wrapper can be called only with arguments the handler takes, or with any when it
// takes none, and its return type is given: Qt asks how many of a signal's arguments a functor takes by trying
// fewer and fewer, and must get its answer without compiling the body for a count that does not fit.
template <typename Handler>
auto guarded(Dialogs& dialogs, Handler handler) {
    return [&dialogs, handler = std::move(handler)](auto&&... args) -> void
        requires(std::is_invocable_v<const Handler&, decltype(args)...> || std::is_invocable_v<const Handler&>)
    {
        runGuarded(dialogs, [&] { callWithSignalArguments(handler, std::forward<decltype(args)>(args)...); });
    };
}

// connect() with a guarded handler; `context` ends the connection when it is destroyed.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, const QObject* context,
                                       Dialogs& dialogs, Handler handler) {
    return QObject::connect(sender, signal, context, guarded(dialogs, std::move(handler)));
}

}  // namespace kq::ui
