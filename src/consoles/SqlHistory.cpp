/*
 * Keeps a console's statement history in one section of a settings file, with one numbered key per
 * statement and a running counter. append reads the counter, writes the encoded statement under
 * the next number, then stores that number. entries reads keys from 1 upward and decodes each one.
 * encode and decode are a pair that turn line breaks into a one-line escaped form and back.
 */
#include "consoles/SqlHistory.h"

#include "settings/IniFile.h"

namespace kq::consoles {
namespace {

const QString kMultiLineMarker = QStringLiteral("{ML}");

}  // namespace

SqlHistory::SqlHistory(kq::settings::IniFile& settings, QString section)
    : settings_(settings), section_(std::move(section)) {}

// keyFor(12) gives SQL00000012; a number with more than eight digits gives a longer key.
QString SqlHistory::keyFor(int number) {
    return QStringLiteral("SQL") + QStringLiteral("%1").arg(number, 8, 10, QLatin1Char('0'));
}

void SqlHistory::append(const QString& statement) {
    // A missing SEQ reads as 0, so the first statement goes to SQL00000001.
    const int next = settings_.readInteger(section_, QStringLiteral("SEQ"), 0) + 1;
    settings_.writeString(section_, keyFor(next), encode(statement));
    settings_.writeInteger(section_, QStringLiteral("SEQ"), next);
}

QStringList SqlHistory::entries() const {
    QStringList result;
    for (int n = 1;; ++n) {
        const QString stored = settings_.readString(section_, keyFor(n), QString());
        // The walk stops at the first empty value, so any later keys are not read.
        if (stored.isEmpty()) break;
        result << decode(stored);
    }
    return result;
}

QString SqlHistory::encode(const QString& statement) {
    const bool needsEscape = statement.contains(QLatin1Char('\n')) || statement.contains(QLatin1Char('\r')) ||
                             statement.startsWith(kMultiLineMarker);
    if (!needsEscape) return statement;
    QString out = kMultiLineMarker;
    for (qsizetype i = 0; i < statement.size(); ++i) {
        const QChar c = statement[i];
        // Backslashes are doubled so that decode can tell them from the escaped line breaks.
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\r') && i + 1 < statement.size() && statement[i + 1] == QLatin1Char('\n')) {
            out += QLatin1String("\\n");
            ++i;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            out += QLatin1String("\\n");
        else
            out += c;
    }
    return out;
}

QString SqlHistory::decode(const QString& stored) {
    if (!stored.startsWith(kMultiLineMarker)) return stored;
    QString out;
    for (qsizetype i = kMultiLineMarker.size(); i < stored.size(); ++i) {
        const QChar c = stored[i];
        // After a backslash, n gives a line feed and any other character is taken as it is. A
        // backslash at the very end is kept.
        if (c == QLatin1Char('\\') && i + 1 < stored.size()) {
            const QChar n = stored[++i];
            out += n == QLatin1Char('n') ? QString(QLatin1Char('\n')) : QString(n);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace kq::consoles
