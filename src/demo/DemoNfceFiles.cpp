/*
 * Generates NFC-e XML documents, with signature and protocol blocks, into a folder, and gives the
 * same files for the same seed. document() assembles one file as text from header, item lines,
 * totals, payment lines and closing blocks. Every part draws from one shared QRandomGenerator, so
 * the order of those calls fixes what a seed yields. Money is kept as integer cents and turned
 * into text only by amount(). Signature, certificate, digest and QR values are random text over
 * the base64 alphabet, not computed from the content.
 */
#include "demo/DemoNfceFiles.h"

#include "base/Error.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace kq::demo {

namespace {

// A catalogue entry with its price in integer cents; ean is either 13 digits or "SEM GTIN".
struct Product {
    const char* code;
    const char* ean;
    const char* name;
    const char* ncm;
    const char* unit;
    int cents;
};

constexpr Product kProducts[] = {
    {"1001", "7891000100103", "ARROZ TIPO 1 5KG", "10063021", "UN", 2490},
    {"1002", "7896006711117", "FEIJAO CARIOCA 1KG", "07133399", "UN", 879},
    {"1003", "SEM GTIN", "PAO FRANCES KG", "19059090", "KG", 1599},
    {"1004", "7891910000197", "ACUCAR REFINADO 1KG", "17019900", "UN", 469},
    {"1005", "7894900011517", "REFRIGERANTE COLA 2L", "22021000", "UN", 999},
    {"1006", "7891149103102", "CAFE TORRADO MOIDO 500G", "09012100", "UN", 1890},
    {"1007", "SEM GTIN", "BANANA PRATA KG", "08039000", "KG", 699},
    {"1008", "7891024134702", "CREME DENTAL 90G", "33061000", "UN", 429},
};

// Pads the cents to two digits: 2490 gives "24.90" and 5 gives "0.05".
QString amount(qint64 cents) { return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0')); }

// alphabet holds 64 characters plus its terminator, so bounded(64) never picks the terminator;
// each character takes one draw, length draws in all.
QString base64Noise(QRandomGenerator& random, int length) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QString text(length, u'A');
    for (int i = 0; i < length; ++i) text[i] = QLatin1Char(alphabet[random.bounded(64)]);
    return text;
}

// One item line of a document; adds its value and ICMS to the totals.
QString item(int i, QRandomGenerator& random, qint64& total, qint64& icms) {
    const Product& p = kProducts[random.bounded(int(std::size(kProducts)))];
    const int quantity = 1 + random.bounded(4);
    const qint64 value = qint64(p.cents) * quantity;
    const qint64 tax = (value * 18 + 50) / 100;
    total += value;
    icms += tax;
    // Each .arg fills the lowest-numbered markers still left. In the first text, .arg(i) takes %1,
    // the five strings take %2 to %6, quantity takes %7 and the two amounts take %8 and %9. In the
    // second text, the two strings take %1 and %2, quantity takes %3 and the four amounts take %4
    // to %7.
    return QStringLiteral("<det nItem=\"%1\"><prod><cProd>%2</cProd><cEAN>%3</cEAN><xProd>%4</xProd><NCM>%5</NCM>"
                          "<CFOP>5102</CFOP><uCom>%6</uCom><qCom>%7.0000</qCom><vUnCom>%8</vUnCom><vProd>%9</vProd>")
               .arg(i)
               .arg(QLatin1String(p.code), QLatin1String(p.ean), QLatin1String(p.name), QLatin1String(p.ncm),
                    QLatin1String(p.unit))
               .arg(quantity)
               .arg(amount(p.cents), amount(value)) +
           QStringLiteral("<cEANTrib>%1</cEANTrib><uTrib>%2</uTrib><qTrib>%3.0000</qTrib><vUnTrib>%4</vUnTrib>"
                          "<indTot>1</indTot></prod><imposto><vTotTrib>%5</vTotTrib><ICMS><ICMS00><orig>0</orig>"
                          "<CST>00</CST><modBC>3</modBC><vBC>%6</vBC><pICMS>18.00</pICMS><vICMS>%7</vICMS></ICMS00>"
                          "</ICMS><PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT>"
                          "</COFINS></imposto></det>")
               .arg(QLatin1String(p.ean), QLatin1String(p.unit))
               .arg(quantity)
               .arg(amount(p.cents), amount(value * 31 / 100), amount(value), amount(tax));
}

// The payment lines: the total split in one to three parts.
QString payments(qint64 total, QRandomGenerator& random) {
    // Each part except the last takes half of what is left, and the last takes the rest, so the
    // parts sum exactly to the total: 1001 in three parts gives 500, 250 and 251. The count is
    // drawn first, then one payment code per part.
    QString lines;
    const int paymentCount = 1 + random.bounded(3);
    qint64 left = total;
    static const char* const kMeans[] = {"01", "03", "04", "17"};
    for (int i = 0; i < paymentCount; ++i) {
        const qint64 part = i + 1 == paymentCount ? left : left / 2;
        left -= part;
        lines += QStringLiteral("<detPag><tPag>%1</tPag><vPag>%2</vPag></detPag>")
                     .arg(QLatin1String(kMeans[random.bounded(4)]), amount(part));
    }
    return lines;
}

// What one document says about itself: number, key, moment of issue, and the drawn signature values.
struct Identity {
    // index is the position in the run and number is 100000 + index; document() fills emitted and
    // key.
    int index;
    int number;
    QString emitted;
    QString key;
};

// cDV repeats the key's last digit. A recipient block appears only when index % 5 == 0, index 0
// included. Its CPF ends in index % 100 on two digits, so index 5 gives "12345678905".
QString header(const Identity& id) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                          "versao=\"4.00\"><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe%1\">"
                          "<ide><cUF>35</cUF><cNF>%2</cNF><natOp>VENDA AO CONSUMIDOR</natOp><mod>65</mod><serie>1</serie>"
                          "<nNF>%3</nNF><dhEmi>%4</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG>"
                          "<tpImp>4</tpImp><tpEmis>1</tpEmis><cDV>%5</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe>"
                          "<indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi><verProc>KQ PDV 4.2</verProc></ide>")
               .arg(id.key)
               .arg(10000000 + id.index)
               .arg(id.number)
               .arg(id.emitted, id.key.right(1)) +
           QStringLiteral("<emit><CNPJ>12345678000195</CNPJ><xNome>SUPERMERCADO BOA COMPRA LTDA</xNome><xFant>BOA COMPRA</xFant>"
                          "<enderEmit><xLgr>AVENIDA PAULISTA</xLgr><nro>1000</nro><xBairro>BELA VISTA</xBairro>"
                          "<cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01310100</CEP><cPais>1058</cPais>"
                          "<xPais>BRASIL</xPais><fone>1133334444</fone></enderEmit><IE>111222333444</IE><CRT>3</CRT></emit>") +
           (id.index % 5 == 0 ? QStringLiteral("<dest><CPF>123456789%1</CPF><xNome>CONSUMIDOR IDENTIFICADO</xNome>"
                                               "<indIEDest>9</indIEDest></dest>")
                                    .arg(id.index % 100, 2, 10, QLatin1Char('0'))
                              : QString());
}

// vBC, vProd and vNF all take %1, the item total. The text ends by opening <pag>: document() puts
// the payment lines next and closing() starts with </pag>, so those three must stay in that order.
QString totals(qint64 total, qint64 icms) {
    return QStringLiteral("<total><ICMSTot><vBC>%1</vBC><vICMS>%2</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
                          "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>%1</vProd>"
                          "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
                          "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro>"
                          "<vNF>%1</vNF><vTotTrib>%3</vTotTrib></ICMSTot></total><transp><modFrete>9</modFrete></transp>"
                          "<pag>")
        .arg(amount(total), amount(icms), amount(total * 31 / 100));
}

// The closing blocks: additional data, QR code, signature and the authorisation protocol.
QString closing(const Identity& id, qint64 total, QRandomGenerator& random) {
    // Drawn in this order, so that a seed gives the files it has always given.
    const QString protocolDigest = base64Noise(random, 28);
    const QString certificate = base64Noise(random, 1600);
    const QString signature = base64Noise(random, 344);
    const QString digest = base64Noise(random, 28);
    const QString qrNoise = base64Noise(random, 40);
    // The approximate tax in infCpl uses the same total * 31 / 100 as vTotTrib in totals(). The
    // key appears in the QR text, the signature reference and the protocol.
    return QStringLiteral("</pag><infAdic><infCpl>Trib aprox R$ %1 Fonte: IBPT. Obrigado pela preferencia!</infCpl></infAdic>"
                          "<infRespTec><CNPJ>98765432000110</CNPJ><xContato>SUPORTE KQ</xContato><email>suporte@example.com"
                          "</email><fone>1140044004</fone></infRespTec></infNFe><infNFeSupl><qrCode><![CDATA[https://www."
                          "nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx?p=%2|2|1|1|%3]]></qrCode>"
                          "<urlChave>https://www.nfce.fazenda.sp.gov.br/consulta</urlChave></infNFeSupl>")
               .arg(amount(total * 31 / 100), id.key, qrNoise) +
           QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><CanonicalizationMethod "
                          "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/><SignatureMethod Algorithm=\"http://"
                          "www.w3.org/2000/09/xmldsig#rsa-sha1\"/><Reference URI=\"#NFe%1\"><Transforms><Transform Algorithm="
                          "\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/><Transform Algorithm=\"http://www.w3.org/"
                          "TR/2001/REC-xml-c14n-20010315\"/></Transforms><DigestMethod Algorithm=\"http://www.w3.org/2000/09/"
                          "xmldsig#sha1\"/><DigestValue>%2</DigestValue></Reference></SignedInfo><SignatureValue>%3"
                          "</SignatureValue><KeyInfo><X509Data><X509Certificate>%4</X509Certificate></X509Data></KeyInfo>"
                          "</Signature></NFe>")
               .arg(id.key, digest, signature, certificate) +
           QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFCE_PL009_V400</verAplic>"
                          "<chNFe>%1</chNFe><dhRecbto>%2</dhRecbto><nProt>1352400%3</nProt><digVal>%4</digVal>"
                          "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>")
               .arg(id.key, id.emitted)
               .arg(id.number, 8, 10, QLatin1Char('0'))
               .arg(protocolDigest);
}

// Draws the hour (8 to 19), minute and second, then the item count of 2 to 6, the items, the
// payments and the closing, in that order; the day depends on index alone. The key is a fixed
// 25-character prefix, then the number on 9 digits and 10000000 + index on 10, 44 characters in
// all: index 7 ends in "000100007" followed by "0010000007".
QByteArray document(int index, QRandomGenerator& random) {
    Identity id{index, 100000 + index, {}, {}};
    id.emitted = QStringLiteral("2024-01-%1T%2:%3:%4-03:00")
                     .arg(1 + index % 28, 2, 10, QLatin1Char('0'))
                     .arg(8 + random.bounded(12), 2, 10, QLatin1Char('0'))
                     .arg(random.bounded(60), 2, 10, QLatin1Char('0'))
                     .arg(random.bounded(60), 2, 10, QLatin1Char('0'));
    id.key = QStringLiteral("3524011234567800019565001%1%2")
                 .arg(id.number, 9, 10, QLatin1Char('0'))
                 .arg(10000000 + index, 10, 10, QLatin1Char('0'));
    QString items;
    qint64 total = 0, icms = 0;
    const int itemCount = 2 + random.bounded(5);
    for (int i = 1; i <= itemCount; ++i) items += item(i, random, total, icms);
    const QString paymentLines = payments(total, random);
    return (header(id) + items + totals(total, icms) + paymentLines + closing(id, total, random)).toUtf8();
}

}  // namespace

QString demoNfceFolder(const QString& driveRoot) {
    return QDir(driveRoot).filePath(QStringLiteral("KQ/ESTOQUE/NFCE/ARQ. NFCE/nfe"));
}

// Files are named by their position on six digits, so index 42 gives NFCE000042.xml. A count of 0
// or less only creates the folder. A short write counts as a failure and throws.
void writeDemoNfceFiles(const QString& folder, int count, unsigned seed) {
    if (!QDir().mkpath(folder)) throw Error(QStringLiteral("não foi possível criar a pasta %1").arg(folder));
    QRandomGenerator random(seed);
    for (int i = 0; i < count; ++i) {
        const QByteArray content = document(i, random);  // drawn even for kept files: the same files for the same seed
        const QString path = QDir(folder).filePath(QStringLiteral("NFCE%1.xml").arg(i, 6, 10, QLatin1Char('0')));
        // An existing file is kept as it is, even if another seed produced it.
        if (QFile::exists(path)) continue;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            throw Error(QStringLiteral("não foi possível gravar %1: %2").arg(path, file.errorString()));
    }
}

}  // namespace kq::demo
