#pragma once

#include <QString>

namespace kq::dbf {

// What the user reads of an error SQLite gave for a translated statement: in Portuguese, with the FoxPro
// names of the functions and operators the translation renamed (FOX_LEFT is LEFT, FOX_ADD is +). The
// connection adds the statement as it was typed.
QString userMessage(const QString& engineMessage);

}  // namespace kq::dbf
