#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Files beside the NF-e documents of a folder: the authority's event registered for one of them, and an
// NF-e TXT-layout file holding several documents.
namespace kq::test {

// A `procEventoNFe` file of event `type` (110111 cancellation, 110110 correction letter ...) for the
// document `key`, answered by the authority with `status` (135 registered, 155 registered late, 573 refused).
inline QByteArray eventXml(const QString& key, const QString& type = QStringLiteral("110111"),
                           const QString& status = QStringLiteral("135")) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe versao=\"1.00\" "
               "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><evento versao=\"1.00\"><infEvento Id=\"ID%2%101\">"
               "<cOrgao>35</cOrgao><tpAmb>1</tpAmb><CNPJ>12345678000195</CNPJ><chNFe>%1</chNFe>"
               "<dhEvento>2024-01-15T11:00:00-03:00</dhEvento><tpEvento>%2</tpEvento><nSeqEvento>1</nSeqEvento>"
               "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento>"
               "<nProt>135240000012345</nProt><xJust>Venda desfeita a pedido do cliente</xJust></detEvento>"
               "</infEvento></evento><retEvento versao=\"1.00\"><infEvento><tpAmb>1</tpAmb><verAplic>SP_EVENTOS</verAplic>"
               "<cOrgao>35</cOrgao><cStat>%3</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>"
               "<chNFe>%1</chNFe><tpEvento>%2</tpEvento><nSeqEvento>1</nSeqEvento>"
               "<dhRegEvento>2024-01-15T11:00:05-03:00</dhRegEvento><nProt>135240000099999</nProt></infEvento>"
               "</retEvento></procEventoNFe>")
        .arg(key, type, status)
        .toUtf8();
}

// One NFC-e of the TXT layout, without protocol: number and numeric code `number`, one item `itemCode`
// of 9,00 and one payment of 9,00 by `paymentCode`.
struct TxtDocument {
    QString key;
    QString number;
    QString itemCode;
    QString paymentCode;
};

inline QByteArray txtFile(const QList<TxtDocument>& documents) {
    QStringList lines{QStringLiteral("NOTAFISCAL|%1|").arg(documents.size())};
    for (const TxtDocument& d : documents) {
        const QString code = d.number.rightJustified(8, u'0');
        lines << QStringLiteral("A|4.00|NFe%1|").arg(d.key)
              << QStringLiteral("B|35|%1|VENDA|65|1|%2|2024-01-15T10:30:00-03:00||1|1|3550308|4|1|0|1|1|1|1|0|KQ|||")
                     .arg(code, d.number)
              << QStringLiteral("C|MERCADO TESTE LTDA|MERCADO|111111111111||||3|")
              << QStringLiteral("C02|12345678000195|") << QStringLiteral("H|1||")
              << QStringLiteral("I|%1||PRODUTO %1|22021000||5102|UN|2.0000|4.5000000000|9.00||UN|2.0000|4.5000000000|||||1||||")
                     .arg(d.itemCode)
              << QStringLiteral("N|") << QStringLiteral("N02|0|00|3|9.00|18.0000|1.62|") << QStringLiteral("Q|")
              << QStringLiteral("Q02|01|9.00|1.6500|0.15|") << QStringLiteral("S|")
              << QStringLiteral("S02|01|9.00|7.6000|0.68|") << QStringLiteral("W|")
              << QStringLiteral("W02|9.00|1.62|0.00|0.00|0.00|0.00|0.00|0.00|9.00|0.00|0.00|0.00|0.00|0.00|0.00|0.15|0.68|0.00|9.00|0.00|")
              << QStringLiteral("X|9|") << QStringLiteral("YA||") << QStringLiteral("YA01||%1|9.00|").arg(d.paymentCode);
    }
    return lines.join(u'\n').toUtf8() + '\n';
}

// Two NFC-e of one TXT file, 1001 paid in cash and 1002 by credit card.
inline const QList<TxtDocument> kTwoTxtDocuments{
    {QStringLiteral("35240112345678000195650010000010011000010010"), QStringLiteral("1001"), QStringLiteral("101"),
     QStringLiteral("01")},
    {QStringLiteral("35240112345678000195650010000010021000010020"), QStringLiteral("1002"), QStringLiteral("202"),
     QStringLiteral("03")},
};

}  // namespace kq::test
