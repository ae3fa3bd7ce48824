/*
 * Writes one authorised NF-e XML file for each issued invoice in ARQ_SAI whose PROTO is empty,
 * named after an access key built from that invoice. invoicesWithoutProtocol reads the invoices,
 * accessKey derives the key, authorisedFile fills the nfeProc text with it, and writeKept stores
 * the file only where none exists yet. Counted in NR_NF order, the second invoice gets no file and
 * the last gets a second copy, so a run leaves one invoice without a file and one with two.
 */
#include "demo/DemoProtocol.h"

#include "base/Error.h"
#include "dbf/FolderConnection.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>

namespace kq::demo {

namespace {

struct IssuedInvoice {
    QString number;
    QDate issued;
    QString total;
};

// Rows come back sorted by NR_NF, and that order decides which invoice counts as second and which
// as last. The number is trimmed; the total stays as the table's text.
QList<IssuedInvoice> invoicesWithoutProtocol(const QString& dbfFolder) {
    dbf::FolderConnection connection(dbf::FolderConnection::connectionString(dbfFolder));
    connection.open();
    auto rows = connection.query(
        QStringLiteral("SELECT NR_NF, DTEMI, TOTAL FROM ARQ_SAI WHERE EMPTY(PROTO) ORDER BY NR_NF"), {});
    QList<IssuedInvoice> invoices;
    sql::Row row;
    while (rows->fetch(row)) invoices.append({row[0].toText().trimmed(), row[1].toDate(), row[2].toText()});
    return invoices;
}

// The 44-digit access key: the 43 digits and their modulus-11 check digit.
QString accessKey(const IssuedInvoice& invoice) {
    // The parts join into 2 + 4 + 19 + 9 + 1 + 8 = 43 digits while the number fits nine characters
    // and its value is below 80000000. Example: number "12" issued in January 2024 gives "27" +
    // "2401" + the literal + "000000012" + "1" + "20000012".
    const QString digits = QStringLiteral("27") + invoice.issued.toString(QStringLiteral("yyMM")) +
                           QStringLiteral("1234567800019555001") + invoice.number.rightJustified(9, u'0') +
                           QStringLiteral("1") + QString::number(20000000 + invoice.number.toInt());
    int sum = 0;
    // Weights run 2 to 9 from the rightmost digit and then start again at 2: the last digit times
    // 2, the one before times 3, the ninth from the right times 2 again.
    for (int i = 0; i < digits.size(); ++i) sum += digits.at(digits.size() - 1 - i).digitValue() * (2 + i % 8);
    const int rest = sum % 11;
    // Remainders 0 and 1 both give check digit 0, and any other remainder r gives 11 - r. For
    // example, a sum of 300 leaves 300 % 11 = 3, so the digit is 8.
    return digits + QString::number(rest < 2 ? 0 : 11 - rest);
}

QByteArray authorisedFile(const IssuedInvoice& invoice, const QString& key) {
    const QString issued = invoice.issued.toString(QStringLiteral("yyyy-MM-dd"));
    // A digest in mixed case, as the authority gives it.
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(key.toLatin1(), QCryptographicHash::Sha1).toBase64());
    // %1, the key, appears in both Id and chNFe, and %3, the date, serves both the issue and the
    // receipt times. nNF drops leading zeros through toInt, vNF turns a decimal comma into a
    // point, and nProt is "227240" followed by the zero-padded nine-digit number.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
               "<NFe><infNFe Id=\"NFe%1\" versao=\"4.00\"><ide><cUF>27</cUF><natOp>VENDA</natOp><mod>55</mod><serie>1</serie>"
               "<nNF>%2</nNF><dhEmi>%3T09:30:00-03:00</dhEmi><tpNF>1</tpNF></ide><emit><CNPJ>12345678000195</CNPJ>"
               "<xNome>KQ DEMONSTRACAO LTDA</xNome></emit><total><ICMSTot><vNF>%4</vNF></ICMSTot></total></infNFe></NFe>"
               "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>AL_NFE_PL009</verAplic><chNFe>%1</chNFe>"
               "<dhRecbto>%3T10:15:00-03:00</dhRecbto><nProt>227240%5</nProt><digVal>%6</digVal><cStat>100</cStat>"
               "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>\n")
        .arg(key, QString::number(invoice.number.toInt()), issued, QString(invoice.total).replace(u',', u'.'),
             invoice.number.rightJustified(9, u'0'), digest)
        .toUtf8();
}

void writeKept(const QString& path, const QByteArray& content) {
    // An existing file is left untouched, so a second run writes only the files that are still
    // absent.
    if (QFile::exists(path)) return;
    QFile file(path);
    // A short write also counts as a failure, and the message carries QFile's error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw Error(QStringLiteral("não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
}

}  // namespace

QString demoProtocolFolder(const QString& driveRoot) {
    return QDir(driveRoot).filePath(QStringLiteral("KQ/ESTOQUE/NFE/AUTORIZADAS"));
}

QString writeDemoProtocolFiles(const QString& driveRoot) {
    const QString folder = demoProtocolFolder(driveRoot);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) throw Error(QStringLiteral("não foi possível criar a pasta %1").arg(folder));
    const QList<IssuedInvoice> invoices = invoicesWithoutProtocol(QDir(driveRoot).filePath(QStringLiteral("KQ/ESTOQUE")));
    for (qsizetype i = 0; i < invoices.size(); ++i) {
        if (i == 1) continue;
        const QString key = accessKey(invoices[i]);
        const QByteArray content = authorisedFile(invoices[i], key);
        writeKept(QDir(folder).filePath(key + QStringLiteral("-nfe.xml")), content);
        // With a single invoice, that invoice is both the first and the last, so it gets both
        // files. With no invoices, nothing is written and the folder is still returned.
        if (i == invoices.size() - 1) writeKept(QDir(folder).filePath(key + QStringLiteral("-copia-nfe.xml")), content);
    }
    return folder;
}

}  // namespace kq::demo
