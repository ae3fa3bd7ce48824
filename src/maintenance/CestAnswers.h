#pragma once

#include "maintenance/CestUpdate.h"

#include <QStringList>

namespace kq::maintenance {

// The answers of a CEST update run without a person: one "CEST;DESCRIPTION" line for each product whose NCM
// has no CEST yet, in the order the update asks (blank lines skipped). An empty CEST keeps the previous
// answer's code, an empty description the previous description, as the input boxes carry them over. A
// question with no line left, or a description that is empty with none before it, throws kq::Error naming
// the product asked about, and the update changes nothing.
class CestAnswers {
public:
    explicit CestAnswers(const QStringList& lines);

    // Questions answered from the lines; what the update tells goes to `tell`.
    CestQuestions questions(std::function<void(const QString& text)> tell);

private:
    std::optional<QString> answer(const QString& prompt, const QString& current);

    QStringList lines_;
    int used_ = 0;          // lines taken
    QString description_;  // the description of the line taken last
    QString lastTold_;
};

}  // namespace kq::maintenance
