#pragma once

#include "ui/ToolContext.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QWidget;

namespace kq::app {

// Creates a tool window owned by `owner`; the main window shows it modally.
using ToolFactory = std::function<std::unique_ptr<QDialog>(QWidget* owner, ui::ToolContext& context)>;
// A command that runs in the main window itself (the maintenance commands of the support page).
using ToolCommand = std::function<void(QWidget* owner, ui::ToolContext& context)>;

enum class ButtonPage { User, Support, Migration };

// How a tool window is launched: created, shown modally and freed when it closes, with these variations.
enum class LaunchKind {
    Plain,
    Guarded,       // the consoles and the version generator: nothing happens while one of them is open
    KeptAfterClose,  // the CT-e window: stays owned by the main window after a normal close
    Migration,     // hides the migration panel and runs the support page's entry step again before showing
    OrbelFolder,   // points the temporary DBF connection at the ORBEL folder first
};

enum class ButtonRole {
    Tool,           // opens `factory`'s window, or runs `command`; disabled while neither exists
    Builtin,        // handled by the main window (migration panel, tray, connection settings)
    NeverEnabled,   // shown disabled for good
};

struct ButtonSpec {
    ButtonPage page;
    int row;     // 1..9 on the pages; 1..20 (the order) on the migration panel
    int column;  // 1..3 on the pages; 1 on the migration panel
    QString objectName;
    QString caption;
    ButtonRole role = ButtonRole::Tool;
    LaunchKind kind = LaunchKind::Plain;
    bool loginFileOnly = false;  // enabled only when the login file unlocked the support page
    ToolFactory factory = {};
    ToolCommand command = {};

    bool hasAction() const { return role == ButtonRole::Builtin || factory || command; }
};

// Every tool button of the main window, with what it opens. A tool whose window is not built yet has no
// factory: its button keeps its caption and stays disabled until the factory is filled in here.
const std::vector<ButtonSpec>& toolButtons();
const ButtonSpec* findButton(const QString& objectName);

inline const QString kOrbelFolder = QStringLiteral("C:\\kq\\orbel");

}  // namespace kq::app
