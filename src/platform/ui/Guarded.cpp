/*
 * Maps a caught exception to the text a user sees, and runs handlers so that whatever they throw
 * lands in the error box.
 */
#include "ui/Guarded.h"

#include "base/Error.h"

namespace kq::ui {

QString errorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const kq::Error& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        // Any other thrown type gets this fixed text.
        return QStringLiteral("Erro desconhecido.");
    }
}

void runGuarded(Dialogs& dialogs, const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        dialogs.error(errorText(std::current_exception()));
    }
}

}  // namespace kq::ui
