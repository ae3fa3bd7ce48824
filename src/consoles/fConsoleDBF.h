#pragma once

#include "consoles/fConsole.h"

namespace kq::consoles {

// The SQL console on the main window's DBF connection.
class TfrmConsoleDBF : public TfrmConsole {
    Q_OBJECT
public:
    TfrmConsoleDBF(kq::ui::ToolContext& context, QWidget* owner = nullptr)
        : TfrmConsole(ConsoleKind::dbf(), context, owner) {}
};

}  // namespace kq::consoles
