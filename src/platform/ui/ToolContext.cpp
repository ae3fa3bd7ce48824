/*
 * Runs the tool's processMessages callback when one is set, and otherwise Qt's own processEvents.
 */
#include "ui/ToolContext.h"

#include <QCoreApplication>

namespace kq::ui {

void ToolContext::pump() const {
    if (processMessages)
        processMessages();
    else
        QCoreApplication::processEvents();
}

}  // namespace kq::ui
