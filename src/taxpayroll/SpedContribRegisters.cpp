/*
 * Builds the fields of each EFD-Contribuições register from the working-table rows and the
 * complementary data; the generation trims and writes them in order. Numbers, dates and codes pass
 * through the spedvalue helpers together with their field name and an owner text, such as " do
 * item " plus the code. PIS and COFINS are figured with percentOf from kPisRate and kCofinsRate,
 * held to four decimals and written through money.
 */
#include "taxpayroll/SpedContribRegisters.h"

#include "sped/SpedText.h"
#include "taxpayroll/Percent.h"
#include "taxpayroll/SpedValues.h"

namespace kq::taxpayroll::contrib {

using namespace spedvalue;

namespace {

const QString kCompany = QStringLiteral(" da empresa");
const QString kAccountant = QStringLiteral(" do contador");
const QString kParticipant = QStringLiteral(" do participante ");
const QString kItem = QStringLiteral(" do item ");
const QString kDocument = QStringLiteral(" do documento ");

// Money is held to four decimals before it is written with two.
Decimal heldPercentOf(const Decimal& value, const Decimal& percent) { return percentOf(value, percent).rounded(4); }

QString choice(int position, const char* codes) {
    const QByteArrayView all(codes);
    // Maps a list position to one code character. For example, choice(2, "123") gives "3", while
    // position 5 or -1 in "12" falls back to "1".
    return position >= 0 && position < all.size() ? QString(QLatin1Char(all[position])) : QString(QLatin1Char(all[0]));
}

}  // namespace

QStringList opening(const CompanyRow& company, const FileHeader& header, const SpedComplement& data) {
    // Only positions 0 to 4 are written; position 5 (none), or anything else, leaves the field
    // empty.
    const QString situation = data.specialSituation >= 0 && data.specialSituation <= 4
                                  ? QString::number(data.specialSituation) : QString();
    // The previous receipt goes out only for a rectifying file; otherwise the field is empty even
    // if a receipt is stored.
    return {header.layoutCode, header.rectifying ? QStringLiteral("1") : QStringLiteral("0"), situation,
            header.rectifying ? data.previousReceipt : QString(), sped::formatDate(header.periodStart),
            sped::formatDate(header.periodEnd), sped::withoutAccents(company.name), company.cnpj, company.uf,
            cityCode(company.cityCode, "COD_MUN", kCompany), data.suframa, QStringLiteral("00"),
            company.activity.trimmed() == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("9")};
}

QStringList accountant(const SpedComplement& data) {
    const auto& a = data.accountant;
    return {a.name, a.cpf, a.crc, a.cnpj, a.cep, a.address, a.number, a.complement, a.district, a.phone, a.phone,
            a.email, cityCode(a.cityCode, "COD. MUN.", kAccountant)};
}

QStringList taxRegime(const SpedComplement& data, const QString& layoutCode) {
    QStringList fields = {choice(data.taxIncidence, "123"), choice(data.creditAppropriation, "12"),
                          choice(data.contributionType, "12")};
    // Layouts 1.00 to 2.00 had no IND_REG_CUM.
    if (layoutCode != QLatin1String("001") && layoutCode != QLatin1String("002")) fields.append(QString());
    return fields;
}

QStringList establishment(const CompanyRow& company, const SpedComplement& data) {
    return {QStringLiteral("001"), company.name, company.cnpj, company.uf, company.ie,
            cityCode(company.cityCode, "COD_MUN", kCompany), company.im, data.suframa};
}

QStringList participant(const ParticipantRow& row) {
    return {row.code, row.name, row.country, row.cnpj, row.cpf, row.ie,
            cityCode(row.cityCode, "COD_MUN", Owner(kParticipant, row.code)), row.suframa,
            row.address, row.number, row.complement, row.district};
}

QStringList unit(const UnitRow& row) { return {row.unit, row.description}; }

QStringList item(const ItemRow& row) {
    const Owner what(kItem, row.code);
    // A blank ICMS rate leaves the field empty instead of failing conversion.
    const QString rate = row.icmsRate.trimmed().isEmpty()
                             ? QString() : money(decimalNumber(row.icmsRate, "ALIQ_ICMS", what));
    return {row.code, row.description, row.barcode, QString(), row.unit,
            itemTypeCode(wholeNumber(row.type, "TIPO_ITEM", what)), row.ncm, QString(), row.genre,
            row.serviceCode, rate};
}

QStringList nature(const NatureRow& row) { return {row.code, row.description}; }

QStringList account(const SpedComplement& data, const QDate& today) {
    return {sped::formatDate(today), QStringLiteral("04"), QStringLiteral("S"), QStringLiteral("1"), data.account,
            data.account, QString(), QString()};
}

QStringList bookkeeping(const CompanyRow& company, const SpedComplement& data) {
    return {company.cnpj, choice(data.bookkeeping, "12")};
}

bool isCancelled(const DocumentRow& row) {
    bool ok = false;
    // A COD_SIT that is not a whole number counts as not cancelled here rather than throwing.
    const int situation = row.situation.trimmed().toInt(&ok);
    return ok && isCancelledSituation(situation);
}

QStringList document(const DocumentRow& row, const QDate& periodEnd) {
    const Owner what(kDocument, row.number);
    // The situation is converted before the cancellation check, so a non-numeric COD_SIT throws
    // here even though isCancelled would just answer false.
    const QString situation = situationCode(wholeNumber(row.situation, "COD_SIT", what));
    if (isCancelled(row)) {
        QStringList fields = {QStringLiteral("1"), QStringLiteral("0"), QString(), row.model, situation, row.series,
                              row.number, row.key};
        while (fields.size() < 28) fields.append(QString());
        return fields;
    }
    const Decimal total = decimalNumber(row.total, "VL_DOC", what);
    const QString zero = QStringLiteral("0,00");
    return {QStringLiteral("1"), QStringLiteral("0"), row.participant, row.model, situation, row.series, row.number,
            row.key, sped::formatDate(documentDate(row.issueDate, "DT_DOC", what)),
            sped::formatDate(documentDate(row.entryDate, "DT_E_S", what)), money(total),
            paymentCode(wholeNumber(row.payment, "IND_PGTO", what), periodEnd),
            money(decimalOrZero(row.discount, "VL_DESC", what)), zero,
            money(decimalNumber(row.goods, "VL_MERC", what)),
            freightCode(wholeNumber(row.freightBy, "IND_FRT", what)), zero, zero, zero,
            money(decimalOrZero(row.icmsBase, "VL_BC_ICMS", what)),
            money(decimalOrZero(row.icms, "VL_ICMS", what)), zero, zero, zero,
            money(heldPercentOf(total, kPisRate)), money(heldPercentOf(total, kCofinsRate)), zero, zero};
}

QStringList analytic(const AnalyticRow& row, const Decimal& documentDiscount, const SpedComplement& data) {
    // The rates are constant, so their text is formatted once on the first call.
    static const QString pisRate = sped::formatDecimal(kPisRate, 4);
    static const QString cofinsRate = sped::formatDecimal(kCofinsRate, 4);
    // Example: VL_OPR 500 with a document discount of 50 gives 450, PIS 450 x 1,65 / 100 = 7,425
    // and COFINS 34,2.
    const Decimal value = decimalNumber(row.operationValue, "VL_OPR", Owner(kDocument, row.documentNumber))
                          - documentDiscount;
    const Decimal pis = heldPercentOf(value, kPisRate);
    const Decimal cofins = heldPercentOf(value, kCofinsRate);
    const QString valueText = money(value);
    // The net value, already reduced by the discount, is written three times, and the third field
    // stays "0,00".
    return {row.cfop, valueText, QStringLiteral("0,00"), QStringLiteral("01"), valueText, pisRate, QString(), QString(),
            money(pis), QStringLiteral("01"), valueText, cofinsRate, QString(), QString(), money(cofins), data.account,
            QString()};
}

}  // namespace kq::taxpayroll::contrib
