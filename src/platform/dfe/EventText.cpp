/*
 * Holds the checks an event entry passes before anything is built: text normalisation, access-key
 * format and check digit, sequence range and whole-number parsing. Each throws kq::Error with a
 * Portuguese message that names the field, and none keeps state.
 */
#include "dfe/EventText.h"

#include "base/Error.h"

namespace kq::dfe {

QString normaliseEventText(const QString& text, int minLength, int maxLength, const QString& field) {
    // simplified turns every run of whitespace, tabs and line breaks included, into one space and
    // trims the ends: "  a\n\tb " becomes "a b", length 3.
    const QString joined = text.simplified();
    for (const QChar c : joined) {
        // Because whitespace is already collapsed to spaces, line breaks do not trip the
        // below-0x20 test; only other control characters and anything above Latin-1 do.
        if (c.unicode() < 0x20 || c.unicode() > 0xFF)
            throw Error(QStringLiteral("%1 tem o caractere \"%2\", que o padrão fiscal não aceita. Troque-o e envie de novo.")
                            .arg(field, QString(c)));
    }
    // Lengths count the simplified text in UTF-16 units, so repeated and surrounding blanks do not
    // help reach the minimum.
    if (joined.size() < minLength)
        throw Error(QStringLiteral("%1 deve ter pelo menos %2 caracteres (tem %3, sem contar espaços repetidos e das pontas). "
                                   "Nada foi enviado.")
                        .arg(field)
                        .arg(minLength)
                        .arg(joined.size()));
    if (joined.size() > maxLength)
        throw Error(QStringLiteral("%1 deve ter no máximo %2 caracteres (tem %3). Nada foi enviado.")
                        .arg(field)
                        .arg(maxLength)
                        .arg(joined.size()));
    return joined;
}

int accessKeyCheckDigit(const QString& first43) {
    int sum = 0;
    int weight = 2;
    // Weights run 2, 3 … 9 from the rightmost digit and then restart at 2. Non-digits would give
    // digitValue -1, so callers pass digits only.
    for (qsizetype i = first43.size() - 1; i >= 0; --i) {
        sum += first43.at(i).digitValue() * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    // A remainder of 0 or 1 gives 11 or 10, both mapped to 0; a remainder of 3 gives 8.
    const int digit = 11 - sum % 11;
    return digit >= 10 ? 0 : digit;
}

void checkAccessKey(const QString& key, const QString& document) {
    // An empty key starts as not-digits, so it fails here; only ASCII '0' to '9' count as digits.
    bool digits = !key.isEmpty();
    for (const QChar c : key) digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digits || key.size() != 44)
        throw Error(QStringLiteral("A chave de acesso da %1 deve ter 44 dígitos (informado: \"%2\", %3 caracteres).")
                        .arg(document, key)
                        .arg(key.size()));
    const int expected = accessKeyCheckDigit(key.left(43));
    // The last digit is compared with the one computed from the first 43.
    if (key.at(43).digitValue() != expected)
        throw Error(QStringLiteral("A chave de acesso da %1 tem o dígito verificador errado: termina em %2, deveria "
                                   "terminar em %3. Confira a chave.")
                        .arg(document, key.right(1))
                        .arg(expected));
}

void checkEventSequence(int sequence, int maximum) {
    if (sequence < 1 || sequence > maximum)
        throw Error(QStringLiteral("O número de sequência do evento deve ser de 1 a %1 (informado: %2).")
                        .arg(maximum)
                        .arg(sequence));
}

int wholeNumber(const QString& text, const QString& field) {
    bool ok = false;
    // An empty text or a number beyond int's range makes toInt report failure, so both throw.
    const int value = text.trimmed().toInt(&ok);
    if (!ok) throw Error(QStringLiteral("'%1' não é um número inteiro válido (%2).").arg(text, field));
    return value;
}

}  // namespace kq::dfe
