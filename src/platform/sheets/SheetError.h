#pragma once

#include "base/Error.h"

#include <QString>

namespace kq::sheets {

// Why a file gives no grid, each with its Portuguese message naming the file.
enum class Refusal { Missing, NotASpreadsheet, Protected, Empty, Damaged };

class SheetError : public Error {
public:
    SheetError(Refusal reason, const QString& path, const QString& detail = {});
    Refusal reason() const { return reason_; }

private:
    Refusal reason_;
};

}  // namespace kq::sheets
