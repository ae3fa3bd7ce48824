#pragma once

#include "consoles/fConsole.h"

namespace kq::consoles {

// The SQL console on the main window's Firebird connection.
class TfrmConsoleFDB : public TfrmConsole {
    Q_OBJECT
public:
    TfrmConsoleFDB(kq::ui::ToolContext& context, QWidget* owner = nullptr)
        : TfrmConsole(ConsoleKind::firebird(), context, owner) {}
};

}  // namespace kq::consoles
