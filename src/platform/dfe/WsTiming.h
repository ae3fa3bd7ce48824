#pragma once

#include <QString>
#include <optional>

namespace kq::dfe {

// The waiting times typed in the web-service settings ("Aguardar", "Intervalo") are whole numbers: 1000
// or more is taken as milliseconds, a smaller number as seconds. Returns the milliseconds, or nothing
// for an empty or non-numeric text (the caller then keeps its current value).
std::optional<int> typedWaitMilliseconds(const QString& text);

}  // namespace kq::dfe
