#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace kq::test {

// What a run of kqcli left: its exit code (-1 when it did not finish in two minutes) and its two streams.
struct KqcliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The kqcli of this build; a test QSKIPs when it is not executable.
QString kqcliPath();

// Runs this build's kqcli with `args` and `environment` in `workingDir` (the test's own folder when empty).
KqcliRun runKqcli(const QStringList& args, const QProcessEnvironment& environment, const QString& workingDir);

}  // namespace kq::test
