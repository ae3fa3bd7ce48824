#pragma once

#include <QString>
#include <stdexcept>

namespace kq {

// The one exception type of the toolbox. Its text is meant for a person: what failed, and on which
// table, file, column or record.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

}  // namespace kq
