#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace kq::codepage {

// The single-byte code pages found in the suite's DBF tables and settings files. Every one of them is ASCII
// in its lower half; the upper halves come from fixed tables, so the result is the same on every machine.
enum class CodePage { Cp437, Cp850, Cp852, Cp860, Cp865, Cp866, Cp1250, Cp1251, Cp1252, Cp1253, Cp1254, Latin1 };

// Each byte becomes one character. A byte that has no character in the code page decodes to the character of
// the same number, so text that is not edited is written back with the same bytes.
QString decode(CodePage page, QByteArrayView bytes);

// Throws kq::Error naming the first character that has no byte in the code page.
QByteArray encode(CodePage page, QStringView text);
// As encode, but answers nothing when a character cannot be encoded.
std::optional<QByteArray> tryEncode(CodePage page, QStringView text);

// Accepts the usual spellings, case and separators ignored: "1252", "CP1252", "WIN1252", "windows-1252",
// "IBM850", "ISO-8859-1", "LATIN1". Answers nothing for any other name.
std::optional<CodePage> fromName(const QString& name);
// A short name for messages and settings: "CP850", "CP1252", "LATIN1".
QString name(CodePage page);

// The DBF header's code page mark (language driver id). Marks of code pages outside the enum, and 0 (no
// mark), answer nothing.
std::optional<CodePage> fromDbfMark(quint8 mark);
// The mark a table written in this code page carries; 0 when the code page has no mark (Latin1).
quint8 dbfMark(CodePage page);

}  // namespace kq::codepage
