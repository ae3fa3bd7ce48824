/*
 * Shifts each character's code by a key, forward to scramble and backward to unscramble.
 */
#include "settings/Scramble.h"

namespace kq::settings {
namespace {

QString shifted(const QString& texto, int shift) {
    if (shift == 0 || texto.trimmed().isEmpty()) return texto;
    QString result;
    result.reserve(texto.size());
    // Key 7 turns "A" (65) into "H" (72), and unscrambling gives back 65. A tab (9) is first taken
    // as 255, so it becomes 262 and comes back as 255.
    for (const QChar c : texto) result.append(QChar(char16_t((fAsciiToInt(c) + shift) & 0xFFFF)));
    return result;
}

}  // namespace

int fAsciiToInt(QChar Caracter) {
    const int code = Caracter.unicode();
    return code >= 32 && code <= 254 ? code : 255;
}

QString fCriptografa(const QString& texto, int chave) {
    return shifted(texto, chave);
}

QString fDesCriptografa(const QString& texto, int chave) {
    return shifted(texto, -chave);
}

}  // namespace kq::settings
