#pragma once

#include <QStringList>

namespace kq::bench {

// The whole number after `name` on a benchmark's command line ("--keys 1000"), or `fallback` without one.
inline int intOption(const QStringList& args, const QString& name, int fallback) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
}

}  // namespace kq::bench
