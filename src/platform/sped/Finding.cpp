/*
 * Formats findings and keeps a bounded, sorted list of them.
 */
#include "sped/Finding.h"

#include <algorithm>
#include <climits>

namespace kq::sped {

QString Finding::toString() const {
    QStringList where;
    where.append(line > 0 ? QStringLiteral("Linha %1").arg(line) : QStringLiteral("Arquivo"));
    if (!reg.isEmpty()) where.append(QStringLiteral("registro %1").arg(reg));
    if (!field.isEmpty()) where.append(QStringLiteral("campo %1").arg(field));
    return where.join(QStringLiteral(", ")) + QStringLiteral(": ") + text;
}

void FindingList::add(Finding finding) {
    // Findings beyond limit_ are only counted, so a limit of 0 keeps none.
    if (findings_.size() < limit_) {
        findings_.append(std::move(finding));
    } else {
        ++omitted_;
    }
}

QList<Finding> FindingList::take() {
    std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) {
        return (a.line == 0 ? LLONG_MAX : a.line) < (b.line == 0 ? LLONG_MAX : b.line);
    });
    if (omitted_ > 0) {
        findings_.append({0, {}, {}, QStringLiteral("mais %1 apontamentos além dos listados").arg(omitted_)});
    }
    return std::move(findings_);
}

}  // namespace kq::sped
