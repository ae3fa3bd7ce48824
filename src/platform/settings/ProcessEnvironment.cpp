/*
 * Sets and reads variables of this process's environment, through the wide-character Windows calls
 * on Windows and through setenv and getenv elsewhere.
 */
#include "settings/ProcessEnvironment.h"

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
#else
#include <cerrno>
#include <cstdlib>
#endif

namespace kq::settings {

#ifdef Q_OS_WIN

int fGravarRegistro(const QString& xVarName, const QString& xVarValue) {
    const std::wstring name = xVarName.toStdWString();
    const std::wstring value = xVarValue.toStdWString();
    return SetEnvironmentVariableW(name.c_str(), value.c_str()) ? 0 : int(GetLastError());
}

QString fLerRegistro(const QString& xVarName) {
    const std::wstring name = xVarName.toStdWString();
    // First the length needed, then the text; again if the variable grew in between.
    DWORD needed = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    while (needed > 0) {
        std::wstring buffer(needed, L'\0');
        const DWORD written = GetEnvironmentVariableW(name.c_str(), buffer.data(), needed);
        if (written == 0) return {};
        // With a big enough buffer the answer is the length without the terminating null: "abc"
        // gives needed 4 and written 3. A larger answer is the size a grown value now needs, and
        // the loop tries again.
        if (written < needed) {
            buffer.resize(written);
            return QString::fromStdWString(buffer);
        }
        needed = written;
    }
    return {};
}

#else

int fGravarRegistro(const QString& xVarName, const QString& xVarValue) {
    const QByteArray name = xVarName.toLocal8Bit();
    // Empty names and names with "=" get EINVAL before setenv is called; a value set to empty text
    // reads back the same as a missing one.
    if (name.isEmpty() || name.contains('=')) return EINVAL;
    return ::setenv(name.constData(), xVarValue.toLocal8Bit().constData(), 1) == 0 ? 0 : errno;
}

QString fLerRegistro(const QString& xVarName) {
    const QByteArray name = xVarName.toLocal8Bit();
    if (name.isEmpty() || name.contains('=')) return {};
    const char* value = ::getenv(name.constData());
    return value ? QString::fromLocal8Bit(value) : QString();
}

#endif

}  // namespace kq::settings
