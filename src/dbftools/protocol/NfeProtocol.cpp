/*
 * Turns an NF-e file's last document into an NfeProtocol and supplies the number and date forms
 * the protocol tools share. invoiceNumberValue parses a number, sixDigits pads it for NR_NF, and
 * receivedText rewrites dhRecbto. text() joins the fields stored in PROTO.
 */
#include "dbftools/protocol/NfeProtocol.h"

#include "dfe/NfeFileLoader.h"

#include <QRegularExpression>

namespace kq::dbftools {

namespace {

QString textOf(std::string_view text) {
    // Uses the view's size, since its data need not end in a null.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// "0000123" -> "123"; a text that is no number stays as written.
QString plainNumber(const QString& text) {
    const auto value = invoiceNumberValue(text);
    return value ? QString::number(*value) : text;
}

}  // namespace

bool NfeProtocol::authorised() const {
    return status == u"100" || status == u"150";
}

QString NfeProtocol::statusText() const {
    return authorised() ? QStringLiteral("AUTORIZADO") : QStringLiteral("NÃO AUTORIZADO");
}

QString NfeProtocol::text() const {
    // Only the protocol number and key are trimmed; receivedAt and digest go as they are, keeping
    // the digest's Base64 exact.
    return protocolNumber.trimmed() + u' ' + accessKey.trimmed() + u' ' + receivedAt + u' ' + digest;
}

std::optional<qint64> NfeProtocol::numberValue() const {
    return invoiceNumberValue(number);
}

std::optional<NfeProtocol> readProtocolFile(const QString& path) {
    const dfe::NfeFile file = dfe::loadNfeFile(path);
    if (file.documents().empty()) return std::nullopt;
    // With several documents in one file, only the last one's protocol is taken.
    const dfe::NfeDocument& document = file.documents().back();
    const dfe::NfeElement& prot = document.infProt;
    NfeProtocol protocol;
    protocol.accessKey = textOf(prot.text("chNFe"));
    protocol.receivedAt = receivedText(textOf(prot.text("dhRecbto")));
    protocol.protocolNumber = textOf(prot.text("nProt"));
    protocol.digest = textOf(prot.text("digVal"));
    protocol.status = textOf(prot.text("cStat"));
    // The invoice number comes from infNFe's ide, not from the protocol part; plainNumber drops
    // its leading zeros.
    protocol.number = plainNumber(textOf(document.infNFe.child("ide").text("nNF")));
    return protocol;
}

std::optional<qint64> invoiceNumberValue(const QString& text) {
    // At most 18 digits keeps toLongLong inside qint64, since 19 digits could overflow; texts such
    // as "12a" or "1.5" fail.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    const QString trimmed = text.trimmed();
    if (!integer.match(trimmed).hasMatch()) return std::nullopt;
    return trimmed.toLongLong();
}

QString sixDigits(qint64 number) {
    // The sign stays outside the padding: -5 -> "-000005".
    const QString digits = QString::number(number < 0 ? -number : number).rightJustified(6, u'0');
    return number < 0 ? u'-' + digits : digits;
}

QString receivedText(const QString& dhRecbto) {
    // Only the date part is required, and nothing is required after the seconds, so a zone or
    // fraction is ignored: "yyyy-mm-ddThh:mm:ss-03:00" gives "dd/mm/yyyy hh:mm:ss".
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2}):(\\d{2}))?"));
    const auto match = form.match(dhRecbto.trimmed());
    if (!match.hasMatch()) return QStringLiteral("30/12/1899 00:00:00");
    // When only the date matched, the clock groups are absent and each reads "00".
    const auto clock = [&match](int part) { return match.hasCaptured(part) ? match.captured(part) : QStringLiteral("00"); };
    return QStringLiteral("%1/%2/%3 %4:%5:%6")
        .arg(match.captured(3), match.captured(2), match.captured(1), clock(4), clock(5), clock(6));
}

}  // namespace kq::dbftools
