/*
 * Builds the column–value lists for the ARQ_SAI header and the ARQ_SAI1 items, and turns any such
 * list into a named-parameter INSERT. Each row sets its computed and fixed columns first. It then
 * appends the remaining columns from space-separated name lists, each given 0.00 or an empty text.
 * The order of a ColumnValues list is the column order of the SQL that insertStatement writes.
 */
#include "dbftools/returninvoice/ReturnRows.h"

#include <QStringList>

namespace kq::returninvoice {

namespace {

// Splits on single spaces and skips empty parts, so extra spaces in a list add no columns; every
// name gets the same value.
void addAll(ColumnValues& row, const QString& names, const sql::Value& value) {
    for (const QString& name : names.split(u' ', Qt::SkipEmptyParts)) row.append({name, value});
}

// numbered("entre", 2, 14) gives "entre2 entre3 … entre14"; a first number larger than the last
// gives an empty string.
QString numbered(const QString& prefix, int first, int last) {
    QStringList names;
    for (int n = first; n <= last; ++n) names << prefix + QString::number(n);
    return names.join(u' ');
}

// Header columns written as 0.00.
const QString kHeaderZeros = QStringLiteral(
    "difbas difali dificm vrnao imp1 imp2 imp3 ba_icm vr_icm ba_ipi is_ipi vr_ipi is_icm despesa vr_fre seguro "
    "desconto outras perven vrcomi retis irrf aliss vriss baiss km vrdesco redue redus baicmp ipico ou_ipi liq subbas "
    "subicm totdup totdup2");
// Header columns written as empty text.
const QString kHeaderBlanks = QStringLiteral(
    "status obsc reter nr_ped cgc3 placa obsis codven issretido espetra quantra marca numero cods tipo filer2 apurar "
    "stapg naturei regimei codati di tpdi draw percurso codmuo codmud espent nfeent cgc2 firma2");
// Appended after the entre and corpo columns.
const QString kHeaderLastBlanks = QStringLiteral("repres cobran entreg contato pedido proto cbenef");
// Item columns written as 0.00.
const QString kItemZeros = QStringLiteral(
    "bc despadu ii iof desconto icmst aliqre reducao vrcomi vrtabe baseipi difbas difali dificm qttrib vutrib vrtrib "
    "vrdesc mva icmsst basest frete pliq pbruto risento routrasdes seguro routras");
// Item columns written as empty text.
const QString kItemBlanks = QStringLiteral(
    "ref tabela codati outros parted codigf cgc1 nfent espent prazo untrib cods nitemped cbenef");

sql::Value text(const QString& s) { return sql::Value(s); }
sql::Value number(const Decimal& d) { return sql::Value(d); }

}  // namespace

ColumnValues headerRow(const HeaderData& h) {
    const QDate today = h.now.date();
    // obs and servico get "P" only when the payment kind, once trimmed, is "P"; otherwise they get
    // empty text.
    const QString term = h.paymentKind.trimmed() == QStringLiteral("P") ? QStringLiteral("P") : QString();
    ColumnValues row = {
        {QStringLiteral("nr_nf"), text(h.number)},
        {QStringLiteral("dupli"), text(h.dupli)},
        {QStringLiteral("serie"), text(QStringLiteral("001"))},
        {QStringLiteral("obs"), text(term)},
        {QStringLiteral("servico"), text(term)},
    };
    // The same day goes into all five date columns.
    addAll(row, QStringLiteral("periodo dtemi dtent venci dtsaid"), sql::Value(today));
    row += ColumnValues{
        {QStringLiteral("espe"), text(QStringLiteral("N.F."))},
        {QStringLiteral("liquota"), number(Decimal(0, 2))},
        {QStringLiteral("codigo"), text(h.customerCode)},
        {QStringLiteral("firma"), text(h.customerName.left(45))},
        {QStringLiteral("uf"), text(h.customerState)},
        {QStringLiteral("cgc1"), text(h.cgc)},
        {QStringLiteral("tband"), text(QStringLiteral("00"))},
        {QStringLiteral("fil1"), text(QStringLiteral("00"))},
        {QStringLiteral("modelo"), text(h.model)},
        {QStringLiteral("comu"), text(QStringLiteral("1"))},
        {QStringLiteral("horas"), text(h.now.time().toString(QStringLiteral("HH:mm")))},
        {QStringLiteral("cod"), text(h.cfop)},
        {QStringLiteral("cod1"), text(h.cfop)},
        {QStringLiteral("firma3"), text(QStringLiteral("O PROPRIO"))},
        {QStringLiteral("tipag"), text(h.paymentCode)},
        {QStringLiteral("condpa"), text(h.paymentName.left(18))},
        {QStringLiteral("con"), number(Decimal::fromInt(1))},
        {QStringLiteral("con2"), number(h.total)},
        {QStringLiteral("bruto"), text(QStringLiteral("0"))},
        {QStringLiteral("liquido"), text(QStringLiteral("0"))},
        {QStringLiteral("frete"), text(QStringLiteral("1"))},
        {QStringLiteral("tprodu"), number(h.total)},
        {QStringLiteral("vr_cont"), number(h.total)},
        {QStringLiteral("filer1"), text(QStringLiteral("1.50"))},
        {QStringLiteral("entre1"), text(QStringLiteral("REFERENTE A NF.: ") + h.entryFieldText)},
    };
    addAll(row, kHeaderZeros, number(Decimal(0, 2)));
    addAll(row, kHeaderBlanks, text(QString()));
    // entre1 already carries the reference line, so entre2 to entre14 and corpo1 to corpo6 are
    // blank.
    addAll(row, numbered(QStringLiteral("entre"), 2, 14) + u' ' + numbered(QStringLiteral("corpo"), 1, 6), text(QString()));
    addAll(row, kHeaderLastBlanks, text(QString()));
    return row;
}

// Most values come from the item already rounded. vr_nfe repeats the unit price, alcof and alpis
// are fixed at 7.60 and 1.65, and tr takes the whole ICMS-ST flag, while modbc, modbst and
// calc_ipi take its first letter.
ColumnValues itemRow(const ReturnItem& item, const HeaderData& h, const QString& cstPis, const QString& cstCofins) {
    ColumnValues row = {
        {QStringLiteral("nr_nf"), text(h.number)},
        {QStringLiteral("espe"), text(QStringLiteral("N.F."))},
        {QStringLiteral("modelo"), text(h.model)},
        {QStringLiteral("seq"), sql::Value(std::int64_t(item.seq))},
        {QStringLiteral("codig"), text(item.code)},
        {QStringLiteral("descr"), text(item.description)},
        {QStringLiteral("uni"), text(item.unit)},
        {QStringLiteral("cst"), text(item.cst)},
        {QStringLiteral("qtd"), number(item.quantity)},
        {QStringLiteral("unitario"), number(item.unitPrice)},
        {QStringLiteral("vr_nfe"), number(item.unitPrice)},
        {QStringLiteral("total"), number(item.total)},
        {QStringLiteral("aliqic"), number(item.icms.rate)},
        {QStringLiteral("icm"), number(item.icms.value)},
        {QStringLiteral("baicm"), number(item.icms.base)},
        {QStringLiteral("aliqip"), number(item.ipi.rate)},
        {QStringLiteral("ipi"), number(item.ipi.value)},
        {QStringLiteral("baipi"), number(item.ipi.base)},
        {QStringLiteral("aliqst"), number(item.icmsSt.rate)},
        {QStringLiteral("cfop"), text(item.cfop)},
        {QStringLiteral("dten"), sql::Value(h.now.date())},
        {QStringLiteral("csts"), text(QStringLiteral("102"))},
        {QStringLiteral("cstipi"), text(item.cstIpi)},
        {QStringLiteral("cstpis"), text(cstPis)},
        {QStringLiteral("cstcof"), text(cstCofins)},
        {QStringLiteral("alcof"), number(Decimal(760, 2))},
        {QStringLiteral("alpis"), number(Decimal(165, 2))},
        {QStringLiteral("tr"), text(item.icmsSt.flag)},
        {QStringLiteral("modbc"), text(item.icms.flag.left(1))},
        {QStringLiteral("modbst"), text(item.icmsSt.flag.left(1))},
        {QStringLiteral("calc_ipi"), text(item.ipi.flag.left(1))},
        {QStringLiteral("origem"), text(QStringLiteral("0"))},
        {QStringLiteral("marcador"), text(QStringLiteral("N"))},
        {QStringLiteral("out"), text(QString())},
    };
    addAll(row, kItemZeros, number(Decimal(0, 2)));
    addAll(row, kItemBlanks, text(QString()));
    return row;
}

// Each column name is also its parameter name: table T with a and b gives "INSERT INTO T (a, b)
// VALUES (:a, :b)". An empty row gives empty parentheses.
InsertStatement insertStatement(const QString& table, const ColumnValues& row) {
    QStringList columns;
    QStringList markers;
    InsertStatement statement;
    for (const auto& [column, value] : row) {
        columns << column;
        markers << u':' + column;
        statement.params.set(column, value);
    }
    statement.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QStringLiteral(", ")),
                                                                        markers.join(QStringLiteral(", ")));
    return statement;
}

}  // namespace kq::returninvoice
