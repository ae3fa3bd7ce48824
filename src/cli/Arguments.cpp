/*
 * Reads a command line against a Syntax in a single pass. Each argument is either a known option,
 * which takes the next argument as its value unless it is a flag, or an operand; anything shaped
 * like an option but unknown is refused. Folder-typed values and operands are made absolute
 * against the current directory. After the pass, the operand count, the option groups and the
 * required options are checked in that order, and each failure throws a kq::Error carrying the
 * text from syntax.misuse.
 */
#include "Arguments.h"

#include "base/Error.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

namespace kq::cli {
namespace {

// "-p", "--pdf", "--dir-sistema"; a negative number, "." or an SQL statement is not one.
bool looksLikeOption(const QString& arg) {
    // "-p" and "--dir-sistema" match. "-5" does not, because a letter must follow the dashes, and
    // "---x" does not because at most two dashes are allowed.
    static const QRegularExpression option(QStringLiteral("^--?[A-Za-z][A-Za-z0-9-]*$"));
    return option.match(arg).hasMatch();
}

bool isDrivePath(const QString& path) {
    return path.size() >= 2 && path[1] == u':' && path[0].isLetter();
}

QString typedValue(ValueType type, const QString& text) {
    if (type != ValueType::Folder || text.isEmpty()) return text;
    // Drive paths such as "C:\dados" and paths starting with a backslash are kept as given, even
    // where QDir does not call them absolute. A relative path such as "dados/../x" becomes the
    // current directory plus "/x".
    if (QDir::isAbsolutePath(text) || isDrivePath(text) || text.startsWith(u'\\')) return text;
    return QDir::cleanPath(QDir::current().absoluteFilePath(text));
}

void checkOperands(const Syntax& syntax, const QStringList& operands) {
    if (syntax.operands == Operands::None && !operands.isEmpty())
        throw Error(syntax.misuse(QStringLiteral("argumento inesperado %1").arg(operands.first())));
    if (syntax.operands == Operands::One && operands.size() != 1)
        throw Error(syntax.misuse(QStringLiteral("informe um %1").arg(syntax.operandName)));
    if (syntax.operands == Operands::OptionalOne && operands.size() > 1)
        throw Error(syntax.misuse(QStringLiteral("informe no máximo um %1").arg(syntax.operandName)));
    if (syntax.operands == Operands::OneOrMore && operands.isEmpty())
        throw Error(syntax.misuse(QStringLiteral("informe ao menos um %1").arg(syntax.operandName)));
}

QStringList groupMembers(const Syntax& syntax, const QString& group) {
    QStringList names;
    for (const Option& option : syntax.options)
        if (option.group == group) names << option.name;
    return names;
}

// Each group is checked once, from its first option in syntax order. Giving two or more members
// fails. Giving none fails only when that first option is required.
void checkGroups(const Syntax& syntax, const Arguments& args) {
    QStringList checked;
    for (const Option& first : syntax.options) {
        if (first.group.isEmpty() || checked.contains(first.group)) continue;
        checked << first.group;
        const QStringList names = groupMembers(syntax, first.group);
        const auto given = std::count_if(names.begin(), names.end(), [&](const QString& name) { return args.has(name); });
        if (given > 1 || (first.required && given == 0))
            throw Error(syntax.misuse(QStringLiteral("indique um de %1").arg(names.join(QStringLiteral(", ")))));
    }
}

void checkRequired(const Syntax& syntax, const Arguments& args) {
    for (const Option& option : syntax.options) {
        // Grouped options are left to checkGroups. A required option given with an empty value
        // fails here just like a missing one.
        if (!option.required || !option.group.isEmpty()) continue;
        if (args.value(option.name).isEmpty()) throw Error(syntax.misuse(QStringLiteral("%1 é obrigatório").arg(option.name)));
    }
}

}  // namespace

Arguments Arguments::parse(const Syntax& syntax, const QStringList& args) {
    Arguments result;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const Option* option = syntax.find(arg);
        if (!option) {
            if (looksLikeOption(arg)) throw Error(syntax.misuse(QStringLiteral("opção desconhecida %1").arg(arg)));
            result.operands_ << typedValue(syntax.operandType, arg);
            continue;
        }
        // Only Value options are refused when repeated; flags and other kinds are appended once
        // for each occurrence.
        if (option->kind == OptionKind::Value && result.has(arg))
            throw Error(syntax.misuse(QStringLiteral("%1 aparece duas vezes").arg(arg)));
        if (option->kind == OptionKind::Flag) {
            result.given_.append({arg, {}});
            continue;
        }
        // The next argument becomes the value even if it starts with a dash, and i steps past it.
        // A value option in last place has no value and fails.
        if (i + 1 >= args.size()) throw Error(syntax.misuse(QStringLiteral("%1 precisa de um valor").arg(arg)));
        result.given_.append({arg, typedValue(option->type, args[++i])});
    }
    checkOperands(syntax, result.operands_);
    checkGroups(syntax, result);
    checkRequired(syntax, result);
    return result;
}

bool Arguments::has(const QString& option) const {
    return std::any_of(given_.begin(), given_.end(), [&](const Given& g) { return g.option == option; });
}

// With repeats, the first occurrence's value is returned.
QString Arguments::value(const QString& option) const {
    for (const Given& g : given_)
        if (g.option == option) return g.value;
    return {};
}

QString passwordFromEnvironment(const Arguments& args) {
    const QString variable = args.value(QStringLiteral("--password-env"));
    if (variable.isEmpty()) return {};
    const QByteArray name = variable.toLocal8Bit();
    // Checking "is set" first tells an unset variable apart from one set to an empty string; the
    // latter is returned as an empty password.
    if (!qEnvironmentVariableIsSet(name.constData()))
        throw Error(QStringLiteral("a variável de ambiente %1 (--password-env) não está definida").arg(variable));
    return qEnvironmentVariable(name.constData());
}

}  // namespace kq::cli
