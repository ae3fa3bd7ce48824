#pragma once

#include <QString>
#include <functional>

namespace kq::maintenance {

// How far a maintenance run got: rows walked of the total, called after each one so a window can show a
// progress bar and keep itself painted.
using Progress = std::function<void(int done, int total)>;

// What a maintenance run did: rows it read and rows it wrote (inserted, updated or deleted).
struct RunCounts {
    int read = 0;
    int written = 0;
};

// Calls `progress` when it is set.
inline void report(const Progress& progress, int done, int total) {
    if (progress) progress(done, total);
}

}  // namespace kq::maintenance
