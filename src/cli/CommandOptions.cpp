/*
 * Splits a command line into "--name value" pairs and positional arguments, then hands values out
 * as required, optional or the single positional one, each failure thrown as kq::Error.
 */
#include "CommandOptions.h"

#include "base/Error.h"

namespace kq::cli {

CommandOptions CommandOptions::parse(const QStringList& args, const QStringList& known) {
    CommandOptions options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Any argument that does not start with "--", including "-x" or a lone "-", is positional.
        if (!arg.startsWith(QLatin1String("--"))) {
            options.positional << arg;
            continue;
        }
        if (!known.contains(arg)) throw Error(QStringLiteral("unknown option %1").arg(arg));
        if (i + 1 >= args.size()) throw Error(QStringLiteral("%1 needs a value").arg(arg));
        // Consumes the next argument as the value, even if it starts with "--"; a repeated option
        // replaces its earlier value.
        options.values.insert(arg, args[++i]);
    }
    return options;
}

QString CommandOptions::required(const QString& name) const {
    const QString found = values.value(name);
    // An option given with an empty value counts as missing.
    if (found.isEmpty()) throw Error(QStringLiteral("%1 is required").arg(name));
    return found;
}

QString CommandOptions::single(const QString& usage) const {
    if (positional.size() != 1) throw Error(QStringLiteral("usage: kqcli %1").arg(usage));
    return positional.first();
}

}  // namespace kq::cli
