#pragma once

#include <QString>

namespace kq::settings {

// Environment variables of this process only (not the registry, not the user's permanent environment);
// processes started afterwards inherit them.

// Sets xVarName to xVarValue; answers 0, or the operating system's error code.
int fGravarRegistro(const QString& xVarName, const QString& xVarValue);
// The variable's value, or empty text when it does not exist.
QString fLerRegistro(const QString& xVarName);

}  // namespace kq::settings
