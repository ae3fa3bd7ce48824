/*
 * Builds the search path of the legacy build machines and opens a terminal with PATH set to it.
 * The entries are kept as Windows text. localSearchEntries expands their %VAR% references from an
 * environment and, off Windows, maps drive paths to local folders. promptSearchPath joins them
 * with the starting PATH, and findPromptProgram picks the terminal. openBuildEnvironmentPrompt
 * ties these together, throwing Error when no terminal is found or it cannot start.
 */
#include "release/BuildEnvironment.h"

#include "base/Error.h"
#include "base/PathMap.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <array>

namespace kq::release {

namespace {

// Order matters, since PATH is searched front to back. Entries may hold %VAR% references that are
// expanded only later.
constexpr std::array kSearchPathEntries{
    R"(%INTEL_DEV_REDIST%redist\intel64\compiler)",
    R"(C:\Program Files (x86)\Common Files\Oracle\Java\javapath)",
    R"(C:\ProgramData\Oracle\Java\javapath)",
    R"(C:\Program Files (x86)\Embarcadero\Studio\22.0\bin)",
    R"(C:\Program Files (x86)\Embarcadero\Studio\22.0\bin64)",
    R"(C:\Users\Public\Documents\Embarcadero\Studio\22.0\Bpl)",
    R"(C:\Users\Public\Documents\Embarcadero\Studio\22.0\Bpl\Win64)",
    R"(%SystemRoot%\system32)",
    R"(%SystemRoot%)",
    R"(%SystemRoot%\System32\Wbem)",
    R"(%SYSTEMROOT%\System32\WindowsPowerShell\v1.0\)",
    R"(%SYSTEMROOT%\System32\OpenSSH\)",
    R"(C:\Program Files\Microsoft VS Code\bin)",
    R"(C:\Program Files\TortoiseSVN\bin)",
    R"(C:\Program Files (x86)\Windows Kits\10\Windows Performance Toolkit\)",
    R"(C:\Program Files\nodejs\)",
    R"(C:\Program Files\MongoDB\Server\4.2\bin)",
    R"(C:\Program Files\VisualSVN Server\bin)",
    R"(C:\Program Files\Aladdin\eToken\PKIClient\x32)",
    R"(C:\Program Files\Aladdin\eToken\PKIClient\x64)",
    R"(C:\xharbour\bin)",
    R"(C:\BCC72\LIB)",
    R"(C:\BCC72\INCLUDE)",
    R"(C:\BCC72\INCLUDE\dinkumware)",
    R"(C:\BCC72\INCLUDE\windows\crtl)",
    R"(C:\BCC72\INCLUDE\windows\rtl)",
    R"(C:\BCC72\INCLUDE\windows\sdk)",
    R"(C:\BCC72\LIB\psdk)",
    R"(C:\xharbour\lib)",
    R"(C:\BCC72\BIN)",
};

// Matched without regard to case, because the entries write the same variable as both SystemRoot
// and SYSTEMROOT. Answers empty when no key matches.
QString variableValue(const QProcessEnvironment& env, const QString& name) {
    for (const QString& key : env.keys())
        if (key.compare(name, Qt::CaseInsensitive) == 0) return env.value(key);
    return {};
}

QString expandVariables(const QString& entry, const QProcessEnvironment& env) {
    // A name may contain neither % nor ;, so a match never runs across two entries.
    static const QRegularExpression variable(QStringLiteral("%([^%;]+)%"));
    QString result;
    qsizetype from = 0;
    for (auto it = variable.globalMatch(entry); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += entry.mid(from, match.capturedStart() - from);
        const QString value = variableValue(env, match.captured(1));
        // An unknown variable, or one whose value is empty, keeps its %NAME% text. Example: with
        // SystemRoot=C:\Windows, %SystemRoot%\System32 becomes C:\Windows\System32, while
        // %NOPE%\bin stays as written.
        result += value.isEmpty() ? match.captured(0) : value;
        from = match.capturedEnd();
    }
    return result + entry.mid(from);
}

bool isDrivePath(const QString& entry) {
    // Only a letter, a colon and a backslash count, so an entry still starting with an unexpanded
    // %VAR% is left unmapped.
    return entry.size() >= 3 && entry.at(0).isLetter() && entry.at(1) == u':' && entry.at(2) == u'\\';
}

QString withoutTrailingSlash(QString folder) {
    while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    return folder;
}

}  // namespace

QString buildSearchPath() {
    QString path;
    // Every entry, the last one included, is followed by ';'.
    for (const char* entry : kSearchPathEntries) path += QString::fromUtf8(entry) + u';';
    return path;
}

QStringList localSearchEntries(const QString& windowsSearchPath, const QProcessEnvironment& env) {
    QStringList entries;
    // SkipEmptyParts drops the empty piece after the final ';'.
    for (const QString& raw : windowsSearchPath.split(u';', Qt::SkipEmptyParts)) {
        QString entry = expandVariables(raw, env);
#ifndef Q_OS_WIN
        // Any trailing slash on the mapped folder is trimmed.
        if (isDrivePath(entry)) entry = withoutTrailingSlash(paths::toLocal(entry));
#endif
        entries << entry;
    }
    return entries;
}

QString promptSearchPath(const QString& systemPath, const QProcessEnvironment& env) {
#ifdef Q_OS_WIN
    Q_UNUSED(systemPath);
    Q_UNUSED(env);
    return buildSearchPath();
#else
    QStringList entries = localSearchEntries(buildSearchPath(), env);
    // The starting PATH goes last, so the build folders are searched before the system's own
    // programs.
    if (!systemPath.isEmpty()) entries << systemPath;
    return entries.join(QDir::listSeparator());
#endif
}

QString findPromptProgram(const QProcessEnvironment& env, const QString& systemPath) {
#ifdef Q_OS_WIN
    Q_UNUSED(env);
    Q_UNUSED(systemPath);
    return QStringLiteral("cmd.exe");
#else
    const QStringList folders = systemPath.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    // $TERMINAL is tried first; when it is unset it is an empty candidate and gets skipped.
    QStringList candidates{env.value(QStringLiteral("TERMINAL"))};
    candidates << QStringLiteral("x-terminal-emulator") << QStringLiteral("gnome-terminal")
               << QStringLiteral("konsole") << QStringLiteral("xfce4-terminal") << QStringLiteral("lxterminal")
               << QStringLiteral("xterm");
    for (const QString& candidate : candidates) {
        if (candidate.isEmpty()) continue;
        const QString found = QDir::isAbsolutePath(candidate) ? candidate
                                                              : QStandardPaths::findExecutable(candidate, folders);
        if (!found.isEmpty() && QFileInfo(found).isExecutable()) return found;
    }
    return {};
#endif
}

void openBuildEnvironmentPrompt() {
    // The PATH the program started with, kept so that opening the prompt twice does not stack the entries.
    static const QString systemPath = qEnvironmentVariable("PATH");
    // The current environment supplies the values of the %VAR% references.
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString program = findPromptProgram(env, systemPath);
    if (program.isEmpty())
        throw Error(QStringLiteral("Nenhum terminal encontrado para abrir o prompt de comando. Instale um terminal "
                                   "ou indique-o na variável de ambiente TERMINAL."));
    // Rewrites this process's own environment, which the detached terminal inherits.
    qputenv("PATH", promptSearchPath(systemPath, env).toLocal8Bit());
    // startDetached does not wait for the terminal; false means it could not be started.
    if (!QProcess::startDetached(program, {}))
        throw Error(QStringLiteral("Não foi possível abrir o prompt de comando (%1).").arg(program));
}

}  // namespace kq::release
