#pragma once

#include "dfe/DfeComponent.h"
#include "fiscal/DfeResponses.h"
#include "fiscal/DfeStatusWindow.h"
#include "fiscal/DfeVariant.h"

#include <memory>
#include <optional>

class QDialog;

namespace kq::ui {
struct ToolContext;
}

namespace kq::fiscal {

class DfeSettingsPanel;

// What a fiscal web-service window is built on: the component that speaks to the web services, the
// settings panel that configures it and, in the windows that query the status, the progress window and the
// response memos that follow the component. A window holds one as a member; its parts are destroyed before
// the window's widgets, the panel first, since it works on the component.
class DfeWindowCore {
public:
    // The component and the settings panel of `variant`, children of `window`.
    DfeWindowCore(DfeVariant variant, ui::ToolContext& context, QDialog& window);
    // Adds the progress window and the response memos (texts of `set`) and feeds them the component's
    // status changes and log lines.
    DfeWindowCore(DfeVariant variant, StatusTextSet set, ui::ToolContext& context, QDialog& window);
    ~DfeWindowCore();
    DfeWindowCore(const DfeWindowCore&) = delete;
    DfeWindowCore& operator=(const DfeWindowCore&) = delete;

    dfe::DfeComponent& component() { return component_; }
    DfeSettingsPanel& panel() const { return *panel_; }
    // The memos of a window that queries the status.
    DfeResponses& responses() { return *responses_; }

private:
    dfe::DfeComponent component_;
    std::optional<StatusProgress> progress_;
    std::optional<DfeResponses> responses_;
    std::unique_ptr<DfeSettingsPanel> panel_;
};

}  // namespace kq::fiscal
