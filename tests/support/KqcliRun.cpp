/*
 * Runs the kqcli binary found under the build folder as a child process and collects its exit code
 * and both output streams as UTF-8 text.
 */
#include "KqcliRun.h"

#include "TestPaths.h"

#include <QProcess>

namespace kq::test {

QString kqcliPath() { return buildDir() + QStringLiteral("/src/cli/kqcli"); }

KqcliRun runKqcli(const QStringList& args, const QProcessEnvironment& environment, const QString& workingDir) {
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDir.isEmpty()) process.setWorkingDirectory(workingDir);
    process.start(kqcliPath(), args);
    // A run that has not ended within 120000 ms gives the default KqcliRun: exit code -1 and empty
    // streams.
    if (!process.waitForFinished(120000)) return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace kq::test
