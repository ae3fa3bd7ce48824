#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace kq::sped {

// One fault the validator found, for the list of errors shown after a generation.
struct Finding {
    qint64 line = 0;  // 0: the file as a whole
    QString reg;      // register code, empty when the line has none
    QString field;    // field name, empty when the fault is the line's
    QString text;

    // "Linha 12, registro C100, campo DT_DOC: data inválida (\"31022020\")".
    QString toString() const;
};

}  // namespace kq::sped
