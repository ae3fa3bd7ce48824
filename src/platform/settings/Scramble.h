#pragma once

#include <QChar>
#include <QString>

namespace kq::settings {

// The character shift with which the suite stores the support password of the login file. It is no
// protection, only what the program that writes the file does.

// The character's 16-bit code when it lies from 32 to 254, otherwise 255.
int fAsciiToInt(QChar Caracter);
// Each character becomes the one whose code is fAsciiToInt(character) + chave (- chave to unscramble).
// A text of blanks only, or the key 0, is answered unchanged.
QString fCriptografa(const QString& texto, int chave);
QString fDesCriptografa(const QString& texto, int chave);

}  // namespace kq::settings
