#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The two copy operations on an EFD ICMS/IPI file. Both read the source line by line (it is never changed),
// write every line with CR LF, create the target's folder when it is missing, and throw kq::Error when a
// file cannot be read or written.
namespace kq::taxpayroll {

// Where the copies go, as the suite's paths name it.
inline const QString kSpedCopyTarget = QStringLiteral("C:\\KQ\\SPEED.TXT");
// The message after a copy.
QString spedCopyDoneMessage(const QString& target);

// Field n replaced by `value`: the line up to the separator that opens the field, the value and a closing
// separator, then the rest after the old closing separator. A line without that closing separator loses what
// followed the opening one; a line with fewer separators than n comes back unchanged.
QByteArray replaceField(QByteArrayView line, int n, QByteArrayView value);

// Copies the file with VL_BC_ICMS of every C100 (field 21) and C190 (field 6) set to "0,00".
void zeroIcmsBase(const QString& source, const QString& target);

// Copies the file without its C195 registers and the C197 registers under them. When any were dropped,
// the counts that change are written anew: C990, the 9900 lines (those of C195 and C197 go), 9990 and 9999.
// Answers how many lines were dropped.
qint64 dropC195(const QString& source, const QString& target);

}  // namespace kq::taxpayroll
