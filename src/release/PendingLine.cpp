/*
 * Splits one pending-list line into a source path and target folders with a state machine over the
 * trimmed line. It waits for "Source:", collects up to ";" as the source, then gathers folder
 * names between backslashes until the closing ";".
 */
#include "release/PendingLine.h"

namespace kq::release {
namespace {

bool isKeyword(const QString& collected, const QString& keyword) {
    return collected.trimmed().compare(keyword, Qt::CaseInsensitive) == 0;
}

// A folder piece of the target ("ESTOQUE" or "ESTOQUE\NFCE" when written without a backslash at its end).
void appendFolders(QStringList& folders, const QString& piece) {
    for (const QString& part : piece.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        const QString folder = part.trimmed();
        if (!folder.isEmpty()) folders.append(folder);
    }
}

}  // namespace

PendingCopy parsePendingLine(const QString& line) {
    enum class State { SeekSource, ReadSource, ReadTarget, Done };
    const QString sourceKeyword = QStringLiteral("Source:");
    const QString targetKeyword = QStringLiteral("DestDir:");
    PendingCopy copy;
    State state = State::SeekSource;
    QString temp;
    // Traced for "Source: C:\A.DLL; DestDir: \ESTOQUE\NFCE;": the source is "C:\A.DLL", the lone
    // first backslash is kept, " \ESTOQUE\" yields "ESTOQUE" and "NFCE;" yields "NFCE". Without a
    // closing ";" the last folder is never added.
    for (const QChar ch : line.trimmed()) {
        if (state == State::Done) break;
        temp.append(ch);
        if (state == State::SeekSource) {
            // Text before the keyword stays in temp and blocks the match, leaving the source
            // empty.
            if (isKeyword(temp, sourceKeyword)) {
                temp.clear();
                state = State::ReadSource;
            }
        } else if (state == State::ReadSource) {
            if (ch == QLatin1Char(';')) {
                temp.chop(1);
                copy.source = temp.trimmed();
                temp.clear();
                state = State::ReadTarget;
            }
        } else if (isKeyword(temp, targetKeyword)) {
            temp.clear();
            copy.targetFolders.clear();
        } else if (ch == QLatin1Char('\\')) {
            if (temp.trimmed() != QStringLiteral("\\")) {
                appendFolders(copy.targetFolders, temp);
                temp.clear();
            }
        } else if (ch == QLatin1Char(';')) {
            temp.remove(QLatin1Char(';'));
            appendFolders(copy.targetFolders, temp);
            state = State::Done;
        }
    }
    return copy;
}

}  // namespace kq::release
