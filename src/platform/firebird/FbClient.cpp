#include "firebird/FbClient.h"

#include <QStringList>

namespace kq::firebird::detail {

Firebird::IMaster* master() {
    static Firebird::IMaster* const instance = Firebird::fb_get_master_interface();
    return instance;
}

Firebird::IUtil* util() { return master()->getUtilInterface(); }

Status::Status() : status_(master()->getStatus()), wrapper_(status_) {}

Status::~Status() { status_->dispose(); }

namespace {
// Identifiers and values in messages come in the connection's character set; most connections speak UTF-8
// and the rest a single-byte set, which Latin-1 shows well enough for a message.
QString decodeMessage(const char* text) {
    const QByteArray bytes(text);
    const QString utf8 = QString::fromUtf8(bytes);
    return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(bytes) : utf8;
}
}  // namespace

QString statusText(const Firebird::FbException& error) {
    const ISC_STATUS* vector = error.getStatus()->getErrors();
    QStringList lines;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0) {
        QString line = decodeMessage(buffer).trimmed();
        if (line.startsWith(QLatin1Char('-'))) line = line.mid(1).trimmed();
        if (!line.isEmpty()) lines << line;
    }
    if (lines.isEmpty()) return QStringLiteral("erro do Firebird sem descrição");
    return lines.join(QStringLiteral(" - "));
}

}  // namespace kq::firebird::detail
