/*
 * Builds small NF-e/NFC-e XML documents for tests from field defaults that a test changes before
 * calling xml(). Each FixtureItem becomes one det element and each FixturePayment one detPag
 * inside pag. These are joined with fixed ide, emit, total and transp text. The result is wrapped
 * in nfeProc with a protNFe unless withProtocol is false. The ICMSTot totals are fixed text and do
 * not follow the items or payments.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Small NF-e/NFC-e XML documents for the reader's tests: an authorised NFC-e of layout 4.00 by default,
// with what a test needs changed.
namespace kq::test {

// The defaults describe one item of 2 × 4.50 = 9.00 with 18% ICMS of 1.62, PIS of 0.15 and COFINS
// of 0.68. The icms, pis and cofins fields are whole XML fragments inserted verbatim.
struct FixtureItem {
    QString code = QStringLiteral("101");
    QString ean = QStringLiteral("SEM GTIN");
    QString description = QStringLiteral("REFRIGERANTE LATA 350ML");
    QString unit = QStringLiteral("UN");
    QString quantity = QStringLiteral("2.0000");
    QString unitPrice = QStringLiteral("4.5000000000");
    // Written as vProd without being checked against quantity × unitPrice.
    QString total = QStringLiteral("9.00");
    QString discount;                                                    // prod/vDesc, absent when empty
    QString icms = QStringLiteral("<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>9.00</vBC>"
                                  "<pICMS>18.00</pICMS><vICMS>1.62</vICMS></ICMS00>");
    QString pis = QStringLiteral("<PISAliq><CST>01</CST><vBC>9.00</vBC><pPIS>1.65</pPIS><vPIS>0.15</vPIS></PISAliq>");
    QString cofins = QStringLiteral("<COFINSAliq><CST>01</CST><vBC>9.00</vBC><pCOFINS>7.60</pCOFINS>"
                                    "<vCOFINS>0.68</vCOFINS></COFINSAliq>");
};

// code goes to tPag and value goes to vPag.
struct FixturePayment {
    QString code;
    QString value;
};

struct NfeFixture {
    // When false, the output is a bare NFe root with the XML declaration and no nfeProc or
    // protNFe.
    bool withProtocol = true;
    // The namespace attribute goes on both NFe and nfeProc; when false, neither root carries it.
    bool withNamespace = true;
    // Used in the infNFe Id as "NFe" + key and in the protocol's chNFe.
    QString key = QStringLiteral("35240112345678000195650010000012341123456780");
    // Only the protocol's cStat; it has no effect when withProtocol is false.
    QString status = QStringLiteral("100");
    // An empty value leaves dhRecbto as an empty element.
    QString received = QStringLiteral("2024-01-15T10:31:02-03:00");
    QString model = QStringLiteral("65");
    QString number = QStringLiteral("1234");
    // Becomes ide/cNF; number becomes nNF.
    QString code = QStringLiteral("12345678");
    QString emitted = QStringLiteral("2024-01-15T10:30:00-03:00");
    // The whole dest fragment is inserted verbatim, so an empty string omits the recipient.
    QString recipient = QStringLiteral("<dest><CPF>12345678909</CPF><xNome>CONSUMIDOR</xNome>"
                                       "<enderDest><xLgr>RUA A</xLgr><nro>1</nro><xBairro>CENTRO</xBairro>"
                                       "<cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF></enderDest></dest>");
    QString ideExtra;      // inserted at the end of ide (references)
    QString transpExtra;   // inserted after modFrete (volumes)
    // An empty list yields a document without any det element.
    QList<FixtureItem> items{FixtureItem{}};
    QList<FixturePayment> payments{{QStringLiteral("01"), QStringLiteral("9.00")}};

    QByteArray xml() const {
        QString det;
        // nItem counts from 1 in list order.
        int n = 0;
        for (const auto& item : items) {
            // arg(++n) replaces only %1, the lowest marker. The second arg then fills %2 to %9 in
            // order, replacing every occurrence, so %3, %5, %6 and %7 each appear in both the
            // commercial and the taxable fields.
            det += QStringLiteral("<det nItem=\"%1\"><prod><cProd>%2</cProd><cEAN>%3</cEAN><xProd>%4</xProd>"
                                  "<NCM>22021000</NCM><CFOP>5102</CFOP><uCom>%5</uCom><qCom>%6</qCom>"
                                  "<vUnCom>%7</vUnCom><vProd>%8</vProd><cEANTrib>%3</cEANTrib><uTrib>%5</uTrib>"
                                  "<qTrib>%6</qTrib><vUnTrib>%7</vUnTrib>%9<indTot>1</indTot></prod>")
                       .arg(++n).arg(item.code, item.ean, item.description, item.unit, item.quantity, item.unitPrice,
                                     item.total,
                                     item.discount.isEmpty() ? QString() : "<vDesc>" + item.discount + "</vDesc>");
            det += "<imposto><ICMS>" + item.icms + "</ICMS><PIS>" + item.pis + "</PIS><COFINS>" + item.cofins +
                   "</COFINS></imposto></det>";
        }
        // An empty payments list still yields an empty pag element.
        QString pag = QStringLiteral("<pag>");
        for (const auto& p : payments) pag += "<detPag><tPag>" + p.code + "</tPag><vPag>" + p.value + "</vPag></detPag>";
        pag += QStringLiteral("</pag>");
        const QString ns = withNamespace ? QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/nfe\"") : QString();
        // The multi-argument arg substitutes in one pass, so a '%' inside ideExtra or the key is
        // not read as a marker.
        const QString nfe =
            QStringLiteral("<NFe%1><infNFe versao=\"4.00\" Id=\"NFe%2\"><ide><cUF>35</cUF><cNF>%3</cNF>"
                           "<natOp>VENDA</natOp><mod>%4</mod><serie>1</serie><nNF>%5</nNF><dhEmi>%6</dhEmi>"
                           "<tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>4</tpImp><tpEmis>1</tpEmis>"
                           "<cDV>0</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres>"
                           "<procEmi>0</procEmi><verProc>KQ 1.0</verProc>%7</ide>")
                .arg(ns, key, code, model, number, emitted, ideExtra) +
            QStringLiteral("<emit><CNPJ>12345678000195</CNPJ><xNome>MERCADO TESTE LTDA</xNome><enderEmit>"
                           "<xLgr>AV B</xLgr><nro>100</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun>"
                           "<xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais>"
                           "</enderEmit><IE>111111111111</IE><CRT>3</CRT></emit>") +
            recipient + det +
            QStringLiteral("<total><ICMSTot><vBC>9.00</vBC><vICMS>1.62</vICMS><vICMSDeson>0.00</vICMSDeson>"
                           "<vBCST>0.00</vBCST><vST>0.00</vST><vProd>9.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg>"
                           "<vDesc>0.50</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vPIS>0.15</vPIS><vCOFINS>0.68</vCOFINS>"
                           "<vOutro>0.00</vOutro><vNF>8.50</vNF></ICMSTot></total><transp><modFrete>9</modFrete>") +
            transpExtra + QStringLiteral("</transp>") + pag + QStringLiteral("</infNFe></NFe>");
        // The declaration is prepended here because the nfeProc branch writes its own.
        if (!withProtocol) return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + nfe).toUtf8();
        // nProt and digVal are fixed; only the key, receipt and status vary.
        const QString protocol =
            QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFCE</verAplic>"
                           "<chNFe>%1</chNFe><dhRecbto>%2</dhRecbto><nProt>135240000012345</nProt>"
                           "<digVal>abc=</digVal><cStat>%3</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                           "</infProt></protNFe>")
                .arg(key, received, status);
        return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\"%1>").arg(ns) + nfe +
                protocol + QStringLiteral("</nfeProc>"))
            .toUtf8();
    }
};

}  // namespace kq::test
