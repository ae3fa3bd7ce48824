/*
 * Clears and checks the process's dumpable flag through Linux prctl.
 */
#include "settings/ProcessProtection.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace kq::settings {

void protectProcessMemory() {
#ifdef Q_OS_LINUX
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

bool processMemoryProtected() {
#ifdef Q_OS_LINUX
    // The flag reads 0 once cleared.
    return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
#else
    return false;
#endif
}

}  // namespace kq::settings
