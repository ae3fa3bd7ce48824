/*
 * Builds a command's usage line from its Syntax. Grouped alternatives are shown once, joined with
 * " | " inside one bracket; repeated options get "..."; the operand comes last. misuse puts an
 * error text in front of that line.
 */
#include "Syntax.h"

#include <QStringList>

namespace kq::cli {
namespace {

QString optionText(const Option& option) {
    return option.valueName.isEmpty() ? option.name : option.name + u' ' + option.valueName;
}

// Collects every option in first's group in declaration order, in parentheses when first is
// required and square brackets otherwise. For example, --dbf FOLDER and --fdb DATABASE give
// "(--dbf FOLDER | --fdb DATABASE)".
QString groupText(const Syntax& syntax, const Option& first) {
    QStringList members;
    for (const Option& option : syntax.options)
        if (option.group == first.group) members << optionText(option);
    const QString joined = members.join(QStringLiteral(" | "));
    return first.required ? u'(' + joined + u')' : u'[' + joined + u']';
}

QString operandText(const Syntax& syntax) {
    switch (syntax.operands) {
    case Operands::None: return {};
    case Operands::One: return syntax.operandName;
    case Operands::OptionalOne: return u'[' + syntax.operandName + u']';
    case Operands::OneOrMore: return syntax.operandName + QStringLiteral("...");
    }
    return {};
}

}  // namespace

// Returns the first option with that name, or null when there is none.
const Option* Syntax::find(const QString& name) const {
    for (const Option& option : options)
        if (option.name == name) return &option;
    return nullptr;
}

QString Syntax::usage() const {
    QStringList parts{command};
    QStringList groupsShown;
    for (const Option& option : options) {
        if (!option.group.isEmpty()) {
            // A group is shown at the position of its first member; later members are skipped.
            if (!groupsShown.contains(option.group)) parts << groupText(*this, option);
            groupsShown << option.group;
        } else if (option.kind == OptionKind::Repeated) {
            // A repeated option is always shown as optional with "...", whatever its required flag
            // says.
            parts << u'[' + optionText(option) + QStringLiteral("]...");
        } else {
            parts << (option.required ? optionText(option) : u'[' + optionText(option) + u']');
        }
    }
    if (operands != Operands::None) parts << operandText(*this);
    return parts.join(u' ');
}

QString Syntax::misuse(const QString& what) const { return what + QStringLiteral("; uso: kqcli ") + usage(); }

}  // namespace kq::cli
