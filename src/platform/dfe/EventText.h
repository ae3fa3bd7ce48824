#pragma once

#include <QString>

namespace kq::dfe {

// The checks an event's entry passes before anything is built. Each throws kq::Error with a message in
// Portuguese that names the field and says what is wrong.

// The free text of an event as the published patterns take it: the lines joined by one blank, runs of
// blanks (tabs and line breaks included) made one, blanks at both ends removed. Throws when the result is
// shorter than `minLength` or longer than `maxLength`, or holds a character the standards do not accept
// (only the Latin-1 range is); `field` names it in the message ("O texto da correção").
QString normaliseEventText(const QString& text, int minLength, int maxLength, const QString& field);

// The check digit of a 43-character access key (modulus 11, weights 2 to 9 from the right; 0 for 10 and 11).
int accessKeyCheckDigit(const QString& first43);

// Throws unless `key` is 44 digits whose last one is the check digit of the others. `document` names the
// document in the message ("NF-e", "CT-e", "MDF-e").
void checkAccessKey(const QString& key, const QString& document);

// Throws unless `sequence` lies within 1..`maximum`.
void checkEventSequence(int sequence, int maximum);

// The whole number of a typed text (surrounding blanks ignored); throws naming `field` when the text is
// empty or not a whole number.
int wholeNumber(const QString& text, const QString& field);

}  // namespace kq::dfe
