#pragma once

#include "dfe/MdfeBuilder.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace kq::dfe {

// A trip written as an INI file: section [Viagem] with one key per trip control of the manifest window,
// named as the control (edNumManif, edUFIni, edRota, cbCarroceria as the list position...), and section
// [Chaves] with lines n=CODCID;CIDADE;CHAVE added in the order of n, as if typed one after another.
// A key already added is left out and named in `refused` ("CHAVE JA REGISTRADA!" in the window).
// Throws kq::Error when the file cannot be read or a [Chaves] line lacks its three parts.
MdfeTripEntry readMdfeTripFile(const QString& path, QStringList* refused = nullptr);

// The trip's text fields from a source that answers each by the name of its control in the manifest window
// ("edNumManif", "edRota", ...): the window's own controls, or the trip file's [Viagem] keys. The body type and
// the keys are left to the caller.
MdfeTripEntry tripFieldsByControl(const std::function<QString(const char* control)>& text);

// The issuer of the settings file's [Emitente] section.
MdfeIssuer readMdfeIssuer(const QString& settingsPath);

}  // namespace kq::dfe
