/*
 * Installs SIGINT and SIGTERM handlers that only record the signal number in a flag, which the
 * static accessors read. The constructor saves the previous handlers, through sigaction on POSIX
 * and std::signal on Windows, and the destructor puts them back.
 */
#include "StopSignals.h"

#include <csignal>
#include <iterator>

#ifndef _WIN32
#include <signal.h>
#endif

namespace kq::cli {
namespace {

// volatile sig_atomic_t is the type a signal handler may write and ordinary code read; it holds
// the signal number, or 0 when no stop was asked.
volatile std::sig_atomic_t stopSignal = 0;

constexpr int kSignals[] = {SIGINT, SIGTERM};

extern "C" void onStopSignal(int number) {
    // With a signal already recorded, the default action is restored and the signal raised again,
    // which ends the process.
    if (stopSignal != 0) {
        // Asked twice: the user wants out now.
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    stopSignal = number;
}

#ifndef _WIN32
// One saved handler per entry of kSignals, in the same order.
struct sigaction previous[std::size(kSignals)];
#else
void (*previous[std::size(kSignals)])(int);
#endif

}  // namespace

StopSignals::StopSignals() {
    // Reset on construction, so a stop recorded under an earlier object is forgotten.
    stopSignal = 0;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
#ifndef _WIN32
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        // With SA_RESTART, system calls interrupted by the signal resume instead of failing with
        // EINTR.
        action.sa_flags = SA_RESTART;
        sigaction(kSignals[i], &action, &previous[i]);
#else
        previous[i] = std::signal(kSignals[i], onStopSignal);
#endif
    }
}

StopSignals::~StopSignals() {
    for (size_t i = 0; i < std::size(kSignals); ++i) {
#ifndef _WIN32
        sigaction(kSignals[i], &previous[i], nullptr);
#else
        std::signal(kSignals[i], previous[i]);
#endif
    }
}

bool StopSignals::requested() {
    return stopSignal != 0;
}

int StopSignals::signalNumber() {
    return stopSignal;
}

const char* StopSignals::signalName() {
    // Empty when no stop was asked for.
    return stopSignal == SIGINT ? "SIGINT" : stopSignal == SIGTERM ? "SIGTERM" : "";
}

}  // namespace kq::cli
