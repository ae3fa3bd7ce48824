#pragma once

#include "consoles/ConsoleWindow.h"

namespace kq::consoles {

// The SQL console on the main window's Firebird connection.
class TfrmConsoleFDB : public ConsoleWindow {
    Q_OBJECT
public:
    TfrmConsoleFDB(kq::ui::ToolContext& context, QWidget* owner = nullptr)
        : ConsoleWindow(ConsoleKind::firebird(), context, owner) {}
};

}  // namespace kq::consoles
