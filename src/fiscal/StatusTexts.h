#pragma once

#include "dfe/WsStatus.h"

#include <QString>
#include <optional>

namespace kq::fiscal {

// Which document the progress window speaks of: the correction letter's NF-e or the CT-e.
enum class StatusTextSet { NFe, CTe };

// The progress window's status line for a status of the web-service layer; nothing for Idle, which hides
// the window.
std::optional<QString> statusText(dfe::WsStatus status, StatusTextSet set);

}  // namespace kq::fiscal
