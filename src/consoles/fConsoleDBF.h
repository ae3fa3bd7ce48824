#pragma once

#include "consoles/ConsoleWindow.h"

namespace kq::consoles {

// The SQL console on the main window's DBF connection.
class TfrmConsoleDBF : public ConsoleWindow {
    Q_OBJECT
public:
    TfrmConsoleDBF(kq::ui::ToolContext& context, QWidget* owner = nullptr)
        : ConsoleWindow(ConsoleKind::dbf(), context, owner) {}
};

}  // namespace kq::consoles
