/*
 * Builds the test material for the protocol scans: NF-e XML texts whose access key, protocol
 * number and expected PROTO text are all derived from the invoice number, a DBF folder holding
 * ARQ_SAI with an xml folder beneath it, and two ways of reading ARQ_SAI back as "NR_NF=PROTO"
 * lines. nfeFile, protocolOf and eventFile share the same two derivation helpers, so a test can
 * predict the protocol a file yields from the number alone.
 */
#include "ProtocolFixture.h"

#include "sql/Connection.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>

namespace kq::test {

namespace {

// Pads the number with zeros to nine digits and keeps the last nine, so "5" gives 000000005
// between the two fixed parts; a number longer than nine digits loses its leading digits.
QString accessKeyOf(const QString& number) {
    return QStringLiteral("3524031234567800019555001%1%2").arg(number.rightJustified(9, u'0').right(9), QStringLiteral("1000000010"));
}

// Same scheme with eight digits: "123" becomes 00000123 after the fixed prefix, so numbers that
// agree in their last eight digits share a protocol number.
QString protocolNumberOf(const QString& number) {
    return QStringLiteral("1352400%1").arg(number.rightJustified(8, u'0').right(8));
}

}  // namespace

// The key goes into the infNFe Id and, with a blank on each side, into chNFe; protocolOf has no
// such blanks, so the tests expect them dropped on reading. Status and digest are inserted as
// given, so a denied status still carries a protocol number and receipt.
QByteArray nfeFile(const QString& number, const QString& status, const QString& digest) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
               "<NFe><infNFe Id=\"NFe%1\" versao=\"4.00\"><ide><cUF>35</cUF><mod>55</mod><serie>1</serie><nNF>%2</nNF>"
               "<dhEmi>2024-03-05T09:00:00-03:00</dhEmi></ide><emit><CNPJ>12345678000195</CNPJ></emit></infNFe></NFe>"
               "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe> %1 </chNFe>"
               "<dhRecbto>2024-03-05T10:15:30-03:00</dhRecbto><nProt>%3</nProt><digVal>%4</digVal><cStat>%5</cStat>"
               "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>")
        .arg(accessKeyOf(number), number, protocolNumberOf(number), digest, status)
        .toUtf8();
}

// Protocol number, access key, receipt time and digest joined by single spaces; it must stay in
// step with the values nfeFile writes, or every expected PROTO in the tests stops matching.
QString protocolOf(const QString& number, const QString& digest) {
    return QStringLiteral("%1 %2 05/03/2024 10:15:30 %3").arg(protocolNumberOf(number), accessKeyOf(number), digest);
}

// Shares its key with the invoice's NF-e file but has no NFe element; the tests use it where a
// well-formed file must yield no protocol.
QByteArray eventFile(const QString& number) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
               "<evento versao=\"1.00\"><infEvento Id=\"ID110111%1\"><chNFe>%1</chNFe><tpEvento>110111</tpEvento>"
               "<detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento></detEvento></infEvento></evento>"
               "<retEvento versao=\"1.00\"><infEvento><cStat>135</cStat><nProt>135240000000999</nProt></infEvento></retEvento>"
               "</procEventoNFe>")
        .arg(accessKeyOf(number))
        .toUtf8();
}

ProtocolFolders::ProtocolFolders(const QList<InvoiceRow>& rows, int protoWidth, int numberWidth) {
    // Only NR_NF, DTEMI and PROTO get values; CODIGO and TOTAL are declared in the structure but
    // left unset.
    QList<demo::Row> table;
    for (const InvoiceRow& row : rows)
        table.append({{QStringLiteral("NR_NF"), row.number}, {QStringLiteral("DTEMI"), row.issued},
                      {QStringLiteral("PROTO"), row.proto}});
    // NR_NF and PROTO take their widths from the arguments, so a test can make PROTO too narrow
    // for a protocol or NR_NF seven characters wide.
    folder_.write(QStringLiteral("ARQ_SAI"),
                  QStringLiteral("NR_NF C%1, CODIGO C5, DTEMI D, PROTO C%2, TOTAL N14.2").arg(numberWidth).arg(protoWidth),
                  table);
    // The xml folder exists even when no file is added, so scans and addFile always find it.
    QDir().mkpath(xml());
}

void ProtocolFolders::addFile(const QString& name, const QByteArray& content) const {
    QFile file(QDir(xml()).filePath(name));
    // A failed open or a short write aborts the whole test run, since a scan over a partial file
    // would test nothing meaningful.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
}

QStringList ProtocolFolders::dbfreadRows() const {
    QString error;
    const QJsonArray rows = folder_.dbfread(QStringLiteral("ARQ_SAI.dbf"), &error);
    // A failure is only warned about; callers see the list that results and skip their check when
    // it is empty.
    if (!error.isEmpty()) qWarning("python3-dbfread: %s", qPrintable(error));
    QStringList out;
    // Absent values read as empty text, so an unfilled PROTO shows as "000007=".
    for (const auto& row : rows)
        out << row.toObject().value(QStringLiteral("NR_NF")).toString() + u'=' +
                   row.toObject().value(QStringLiteral("PROTO")).toString();
    return out;
}

QStringList protocolRows(sql::Connection& connection) {
    auto rows = connection.query(QStringLiteral("SELECT NR_NF, PROTO FROM ARQ_SAI"), {});
    QStringList out;
    sql::Row row;
    while (rows->fetch(row)) out << row[0].toText().trimmed() + u'=' + row[1].toText().trimmed();
    return out;
}

}  // namespace kq::test
