/*
 * Converts between text and the connection's bytes, either as UTF-8 or through the Windows-1252
 * code page table.
 */
#include "firebird/FbTextCodec.h"

#include "base/CodePages.h"

namespace kq::firebird::detail {

using kq::codepage::CodePage;

QString TextCodec::decode(QByteArrayView bytes) const {
    return encoding_ == Encoding::Utf8 ? QString::fromUtf8(bytes) : kq::codepage::decode(CodePage::Cp1252, bytes);
}

std::optional<QByteArray> TextCodec::tryEncode(QStringView text) const {
    if (encoding_ == Encoding::Utf8) return text.toUtf8();
    return kq::codepage::tryEncode(CodePage::Cp1252, text);
}

QString TextCodec::firstUnencodable(QStringView text) const {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Tests one character at a time, taking a surrogate pair as one, so the result is a whole
        // character. It returns empty when every character encodes.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView character = text.mid(i, length);
        if (!tryEncode(character)) return character.toString();
        i += length - 1;
    }
    return {};
}

}  // namespace kq::firebird::detail
