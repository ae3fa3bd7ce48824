#pragma once

namespace kq::cli {

// While an object lives, SIGINT and SIGTERM ask the running command to stop at its next safe point (between
// two documents of an import) instead of ending the process in the middle of a database write; a second
// signal ends the process at once. The handlers present before (the Firebird client installs its own, which
// shuts the database attachments down and leaves the process running) are put back when the object goes.
// Install it after the database is opened: the client library sets its handlers when it starts.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Whether a stop was asked for, and by which signal (0 when none).
    static bool requested();
    static int signalNumber();
    // "SIGINT" or "SIGTERM".
    static const char* signalName();
};

}  // namespace kq::cli
