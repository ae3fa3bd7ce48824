#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace kq::firebird::detail {

// Turns the bytes of a connection's character set into text and back. A connection with character set NONE
// carries the bytes the suite's programs wrote, which are Windows-1252.
class TextCodec {
public:
    enum class Encoding { Utf8, Win1252 };

    explicit TextCodec(Encoding encoding = Encoding::Utf8) : encoding_(encoding) {}

    Encoding encoding() const { return encoding_; }
    QString decode(QByteArrayView bytes) const;
    // Nothing when the text holds a character the encoding has no byte for.
    std::optional<QByteArray> tryEncode(QStringView text) const;
    // The first character of `text` that cannot be encoded (for messages), or empty text.
    QString firstUnencodable(QStringView text) const;

private:
    Encoding encoding_;
};

}  // namespace kq::firebird::detail
