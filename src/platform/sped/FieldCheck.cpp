/*
 * Checks one field's value against its layout rule: fieldProblem lets an empty value pass unless
 * it is required, then sends numbers and text to their own checks and quotes the value in any
 * problem found.
 */
#include "sped/FieldCheck.h"

#include "sped/SpedText.h"

namespace kq::sped {

namespace {

constexpr int kTextLimit = 255;

bool isDateField(const FieldRule& rule) {
    return rule.type == FieldType::Number && rule.size == 8 && rule.exactSize &&
           QByteArrayView(rule.name).startsWith("DT_");
}

QString numberProblem(const FieldRule& rule, QByteArrayView value) {
    // Digits with at most one comma, and digits on both sides of it.
    qsizetype comma = -1;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // A second comma is not taken as the comma and falls to the branch below, so "1,5,0" is an
        // invalid number.
        if (c == ',' && comma < 0) {
            comma = i;
        } else if (c < '0' || c > '9') {
            return QStringLiteral("número inválido");
        }
    }
    const QByteArrayView whole = comma < 0 ? value : value.first(comma);
    const QByteArrayView fraction = comma < 0 ? QByteArrayView() : value.sliced(comma + 1);
    // Rejects ",5" and "5,": each side of the comma needs a digit.
    if (whole.isEmpty() || (comma >= 0 && fraction.isEmpty())) return QStringLiteral("número inválido");
    // A negative decimals count marks an integer field.
    if (comma >= 0 && rule.decimals < 0) return QStringLiteral("número inteiro esperado");
    if (fraction.size() > rule.decimals && rule.decimals >= 0) {
        return QStringLiteral("mais de %1 casas decimais").arg(rule.decimals);
    }
    // The comma is not a digit: "123,45" counts 5.
    const qsizetype digits = whole.size() + fraction.size();
    if (rule.exactSize && rule.size > 0 && digits != rule.size) {
        return QStringLiteral("deve ter exatamente %1 dígitos").arg(rule.size);
    }
    if (!rule.exactSize && rule.size > 0 && digits > rule.size) {
        return QStringLiteral("mais de %1 dígitos").arg(rule.size);
    }
    // The date is read only after the digit checks passed, so a date field here already has 8
    // digits.
    if (isDateField(rule) && !parseDate(value)) return QStringLiteral("data inválida (ddmmaaaa)");
    return {};
}

QString textProblem(const FieldRule& rule, QByteArrayView value) {
    if (rule.exactSize && rule.size > 0 && value.size() != rule.size) {
        return QStringLiteral("deve ter exatamente %1 caracteres").arg(rule.size);
    }
    // A text rule without a size is held to kTextLimit; sizes count bytes, not decoded characters.
    const int limit = rule.size > 0 ? rule.size : kTextLimit;
    if (value.size() > limit) return QStringLiteral("mais de %1 caracteres").arg(limit);
    return {};
}

}  // namespace

QString fieldProblem(const FieldRule& rule, QByteArrayView value, bool required) {
    if (value.isEmpty()) return required ? QStringLiteral("campo obrigatório vazio") : QString();
    const QString problem = rule.type == FieldType::Number ? numberProblem(rule, value) : textProblem(rule, value);
    if (problem.isEmpty()) return {};
    return QStringLiteral("%1 (\"%2\")").arg(problem, decodeField(value));
}

}  // namespace kq::sped
