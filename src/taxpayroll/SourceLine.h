#pragma once

#include <QByteArrayView>
#include <QString>
#include <array>

namespace kq::taxpayroll {

// One line of an EFD ICMS/IPI file read as the working tables take it: field n as text, cut to a column
// size. Field n is the text between the n-th and the (n+1)-th "|"; without a closing "|" it runs to the end.
// The separators are found once per line.
class SourceLine {
public:
    explicit SourceLine(QByteArrayView line);
    QString column(int field, int size) const;

private:
    static constexpr int kMaxSeparators = 40;  // the widest register read has 29 fields
    QByteArrayView line_;
    std::array<qsizetype, kMaxSeparators> separators_{};
    int count_ = 0;
};

}  // namespace kq::taxpayroll
