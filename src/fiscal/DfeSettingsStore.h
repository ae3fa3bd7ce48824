#pragma once

#include "fiscal/DfeVariant.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kq::settings {
class IniFile;
}

namespace kq::fiscal {

// The values of one window's settings by the object name of the control that shows them: bool for check
// boxes, int for list positions and the spin edit, QString for edits and the state list, QStringList for the
// e-mail message.
using DfeSettingsValues = QMap<QString, QVariant>;

// The folder of the program (the folder of the settings file), in the native form.
QString dfeProgramFolder();

// Every key of the window, with the defaults for missing keys. Secret keys are read in clear text whether they
// are stored protected or not. Throws kq::Error when a protected value cannot be read.
DfeSettingsValues readDfeSettings(const settings::IniFile& ini, DfeVariant variant,
                                  const QString& programFolder = dfeProgramFolder());
// Writes every key of the window; secrets always in the protected form. Throws kq::Error when the e-mail
// message holds a character that has no byte in Windows-1252.
void writeDfeSettings(settings::IniFile& ini, DfeVariant variant, const DfeSettingsValues& values);

// The e-mail message as stored: each line followed by CR LF, in Windows-1252, two uppercase hexadecimal digits
// per byte.
QString encodeMessageHex(const QStringList& lines);
// The lines of a stored message. A value that is not hexadecimal text reads as no message.
QStringList decodeMessageHex(const QString& stored);

}  // namespace kq::fiscal
