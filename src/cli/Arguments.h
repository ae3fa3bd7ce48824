#pragma once

#include "Syntax.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kq::cli {

// A command line read against a command's Syntax: the options given, in order, and the operands.
class Arguments {
public:
    struct Given {
        QString option;
        QString value;  // empty for a flag
    };

    // Throws kq::Error with the usage line for an unknown option, an option without its value, a value or an
    // alternative given twice, a required option missing or empty, and too few or too many operands. Folder
    // values and operands come back absolute.
    static Arguments parse(const Syntax& syntax, const QStringList& args);

    bool has(const QString& option) const;
    // The value of a Value option; empty when it is not given.
    QString value(const QString& option) const;
    // Every option given, in command-line order (a Repeated option once per value).
    const QList<Given>& given() const { return given_; }
    const QStringList& operands() const { return operands_; }
    // The operand of a command that takes one.
    QString operand() const { return operands_.value(0); }

private:
    QList<Given> given_;
    QStringList operands_;
};

// The value of the environment variable a "--password-env VAR" option names; empty when the option is not
// given. Throws kq::Error naming the variable when it is not set. Passwords never come from the command line,
// where other users of the machine can read them.
QString passwordFromEnvironment(const Arguments& args);

}  // namespace kq::cli
