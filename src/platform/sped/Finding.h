#pragma once

#include <QString>
#include <QList>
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

// The findings of one check, up to a limit: a file with a fault on every line would otherwise fill memory
// with lines nobody reads. What goes beyond the limit is only counted, and named in a last finding.
class FindingList {
public:
    explicit FindingList(qsizetype limit) : limit_(limit) {}
    void add(Finding finding);
    // The findings kept, sorted by line (those of the whole file last), then the count of the others.
    QList<Finding> take();

private:
    qsizetype limit_;
    qint64 omitted_ = 0;
    QList<Finding> findings_;
};

}  // namespace kq::sped
