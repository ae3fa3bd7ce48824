#pragma once

#include <QByteArrayView>
#include <QList>

// Lines of SPED text files: "|REG|field 2|field 3|...|". Fields count the register code as field 1.
namespace kq::sped {

// Field n is the text between the line's n-th and its (n+1)-th "|" (the line begins with "|"). A line with
// fewer than n separators has no such field (empty); without a closing separator the field runs to the end.
QByteArrayView fieldAt(QByteArrayView line, int n);
// Characters 2 to 5 of the line.
QByteArrayView registerCode(QByteArrayView line);
// A register code of four characters as one number, for lookups that should not build a string per line.
inline quint32 registerKey(QByteArrayView code) {
    quint32 key = 0;
    for (char c : code) key = key << 8 | quint8(c);
    return key;
}
// The fields between the first and the last "|", register code first; empty for a line not framed by "|".
QList<QByteArrayView> splitFields(QByteArrayView line);
// The same into `fields`, whose room is kept from line to line.
void splitFields(QByteArrayView line, QList<QByteArrayView>& fields);

// Where field n lies in the line, or -1 start when the line has fewer than n separators; end is -1 when the
// field has no closing separator.
struct FieldSpan {
    qsizetype start = -1;
    qsizetype end = -1;
};
FieldSpan fieldSpan(QByteArrayView line, int n);

}  // namespace kq::sped
