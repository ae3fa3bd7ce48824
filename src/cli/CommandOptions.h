#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace kq::cli {

// A command's "--name value" options and its remaining positional arguments.
struct CommandOptions {
    QHash<QString, QString> values;
    QStringList positional;

    // Throws kq::Error for an option not in `known` or one without its value.
    static CommandOptions parse(const QStringList& args, const QStringList& known);
    // The option's value; throws kq::Error naming the option when it is missing or empty.
    QString required(const QString& name) const;
    QString value(const QString& name, const QString& defaultValue = {}) const { return values.value(name, defaultValue); }
    // The one positional argument; throws kq::Error with `usage` when there is none or more than one.
    QString single(const QString& usage) const;
};

}  // namespace kq::cli
