#pragma once

#include <QList>
#include <QString>

namespace kq::cli {

// How an option takes its argument.
enum class OptionKind {
    Flag,      // present or not: "--tree"
    Value,     // one value: "--from DD/MM/YYYY"
    Repeated,  // any number of values, kept in the order given: "-p NAME=TEXT"
};

// What a value names. A folder given as a relative path ("." included) is taken from the current folder; a
// drive path ("C:\KQ\ESTOQUE") or an absolute one is kept as written.
enum class ValueType { Text, Folder };

struct Option {
    QString name{};  // "--from", "-p"
    OptionKind kind = OptionKind::Value;
    QString valueName{};  // "DD/MM/YYYY" in the usage line; empty for a flag
    ValueType type = ValueType::Text;
    bool required = false;
    // Options with the same group are alternatives: at most one of them is given, exactly one when the
    // first of them is required.
    QString group{};
};

// How many operands (the arguments that are not options) a command takes.
enum class Operands { None, One, OptionalOne, OneOrMore };

// Everything a command accepts on its command line; its usage line is made from it.
struct Syntax {
    QString command{};  // "verify-xml", "dfe status"
    QList<Option> options{};
    Operands operands = Operands::None;
    QString operandName{};  // "FOLDER", "FILE"
    ValueType operandType = ValueType::Text;

    const Option* find(const QString& name) const;
    // "verify-xml --from DD/MM/YYYY --to DD/MM/YYYY [--pdf FILE] FOLDER"
    QString usage() const;
    // The text of an error in the command line: what is wrong, then the usage line.
    QString misuse(const QString& what) const;
};

}  // namespace kq::cli
