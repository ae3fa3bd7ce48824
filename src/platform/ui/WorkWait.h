#pragma once

#include <QObject>
#include <functional>

namespace kq::ui {

// Runs `work` on a thread of its own while this thread keeps its windows painted, and returns when it ends
// (an exception of `work` comes out here). Input to the program's windows (keys, clicks, the wheel) is
// dropped meanwhile, not queued for later: the user cannot act on a window whose run has not ended, and
// nothing typed during the wait is replayed afterwards.
//
// `work` must touch no widget; what it reports to a window goes through callOnUiThread.
void waitForWork(const std::function<void()>& work);

// Calls `call` on the thread of `context` (the user-interface thread) and returns after it ran: directly
// when called on that thread, otherwise through that thread's event loop.
void callOnUiThread(QObject* context, const std::function<void()>& call);

}  // namespace kq::ui
