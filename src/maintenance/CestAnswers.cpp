/*
 * Replays a file of CEST answers for the CEST update. The constructor keeps the non-blank lines,
 * and questions() builds the CestQuestions pair: its tell records the last message for error
 * texts, its ask consumes lines in order. Each code question takes the next line and keeps its
 * description for the description question that follows it.
 */
#include "maintenance/CestAnswers.h"

#include "base/Error.h"

namespace kq::maintenance {

CestAnswers::CestAnswers(const QStringList& lines) {
    // Blank lines are dropped here, so used_ counts only real answers.
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty()) lines_ << line;
}

CestQuestions CestAnswers::questions(std::function<void(const QString& text)> tell) {
    return {.tell =
                [this, tell = std::move(tell)](const QString& text) {
                    // Carriage returns become spaces so the message fits inside a one-line error
                    // text.
                    lastTold_ = QString(text).replace(u'\r', u' ');
                    tell(text);
                },
            .ask = [this](const QString& prompt, const QString& current) { return answer(prompt, current); }};
}

std::optional<QString> CestAnswers::answer(const QString& prompt, const QString& current) {
    if (prompt == kCestAskCode) {
        if (used_ >= lines_.size())
            throw Error(QStringLiteral("NENHUMA RESPOSTA NO ARQUIVO PARA A PERGUNTA %1 (%2). NADA FOI ALTERADO.")
                            .arg(used_ + 1)
                            .arg(lastTold_));
        const QString line = lines_[used_++];
        const qsizetype semicolon = line.indexOf(u';');
        const QString code = line.left(semicolon).trimmed();
        // A line without a semicolon has an empty description, which falls back to the previous
        // one below.
        description_ = semicolon < 0 ? QString() : line.mid(semicolon + 1).trimmed();
        // An empty code answers like a cancel, so the update keeps the previous code.
        if (code.isEmpty()) return std::nullopt;
        return code;
    }
    if (!description_.isEmpty()) return description_;
    if (!current.isEmpty()) return current;
    // used_ is already past the line taken, so it gives that line's 1-based position: after the
    // first line, it reads 1.
    throw Error(QStringLiteral("A RESPOSTA %1 DO ARQUIVO NÃO TEM DESCRIÇÃO (%2). NADA FOI ALTERADO.")
                    .arg(used_)
                    .arg(lastTold_));
}

}  // namespace kq::maintenance
