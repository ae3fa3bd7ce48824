#pragma once

#include <QByteArrayView>
#include <QString>

namespace kq::taxpayroll {

// One line of an EFD ICMS/IPI file read as the working tables take it: field n as text, cut to a column size.
class SourceLine {
public:
    explicit SourceLine(QByteArrayView line) : line_(line) {}
    QString column(int field, int size) const;

private:
    QByteArrayView line_;
};

}  // namespace kq::taxpayroll
