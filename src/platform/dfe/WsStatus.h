#pragma once

#include <functional>

namespace kq::dfe {

// What the web-service layer is doing, for the progress window: a call reports its kind of work
// before it starts and Idle when it ends, whether it succeeded or failed.
enum class WsStatus {
    Idle,
    ServiceStatus,
    Sending,
    Receiving,
    Query,
    Cancellation,
    Disablement,
    ReceiptQuery,
    RegistryQuery,
    Email,
    CorrectionLetter,
    Event
};

using WsStatusHandler = std::function<void(WsStatus)>;

}  // namespace kq::dfe
