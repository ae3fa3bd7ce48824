/*
 * Turns one parsed NF-e document or event into the flat values the XML tools keep: a summary, one
 * item row per `det`, one payment row per payment entry, and the cancellation checks. Numbers,
 * integers and dates go through the forms helpers together with their element name, so a value
 * that does not fit is reported as kq::Error naming that element. Item taxes are read from each
 * item's tax group (parts::taxGroup), and payments are read from parts::paymentEntries, so both
 * payment shapes give rows in document order. captureSummary fills a local copy and assigns it to
 * the caller's summary only at the end.
 */
#include "xml/NfeCapture.h"

#include "xml/NfeParts.h"
#include "xml/ValueForms.h"

namespace kq::xml {

namespace {

using dfe::NfeElement;

// Reads the element's text below `source` and hands the element name to forms::number, so a
// malformed amount is reported under that name.
QString number(const NfeElement& source, std::string_view element) { return forms::number(source.text(element), element); }

// The access key: the protocol's, or else the `Id` less its "NFe" prefix. Some emitters write the Id
// without the prefix; it is then the key as it stands.
QString accessKey(const dfe::NfeDocument& document) {
    const std::string_view protocolKey = document.infProt.text("chNFe");
    if (!protocolKey.empty()) return forms::text(protocolKey);
    std::string_view id = document.infNFe.attribute("Id");
    // Only an exact leading "NFe" is removed. For example, an Id "NFe" followed by 44 digits gives
    // those 44 digits as the key.
    if (id.substr(0, 3) == "NFe") id.remove_prefix(3);
    // substr clamps: a shorter Id is kept whole, and a longer one keeps only its first 44
    // characters.
    return forms::text(id.substr(0, 44));
}

// The four item columns one contribution fills, so that PIS and COFINS share captureContribution
// with their own columns.
struct ContributionFields {
    ItemField cst, base, rate, value;
};

// PIS and COFINS: base, rate and value depend on the group's CST; other CSTs leave them empty.
void captureContribution(ItemRow& row, const NfeElement& det, std::string_view tax, std::string_view rateElement,
                         std::string_view valueElement, ContributionFields fields) {
    const NfeElement group = parts::taxGroup(det, tax);
    const std::string_view cst = group.text("CST");
    row.set(fields.cst, forms::text(cst));
    // CSTs 01, 02 and 99 take the base from vBC and the rate from the tax's own rate element. CST
    // 03 puts qBCProd in the base column and vAliqProd in the rate column. Both take the value
    // element. Any other CST, such as 04 or 07, sets only the CST column.
    if (cst == "01" || cst == "02" || cst == "99") {
        row.set(fields.base, number(group, "vBC"));
        row.set(fields.rate, number(group, rateElement));
        row.set(fields.value, number(group, valueElement));
    } else if (cst == "03") {
        row.set(fields.base, number(group, "qBCProd"));
        row.set(fields.rate, number(group, "vAliqProd"));
        row.set(fields.value, number(group, valueElement));
    }
}

ItemRow itemRow(const NfeElement& det) {
    ItemRow row;
    const NfeElement prod = det.child("prod");
    row.set(ItemField::SEQ, forms::integer(det.attribute("nItem"), "nItem"));
    row.set(ItemField::CODPROD, forms::text(prod.text("cProd")));
    row.set(ItemField::CEAN, forms::text(prod.text("cEAN")));
    row.set(ItemField::XPROD, forms::text(prod.text("xProd")));
    row.set(ItemField::NCM, forms::text(prod.text("NCM")));
    row.set(ItemField::CFOP, forms::text(prod.text("CFOP")));
    row.set(ItemField::UNCOM, forms::text(prod.text("uCom")));
    row.set(ItemField::QCOM, number(prod, "qCom"));
    row.set(ItemField::VUNCOM, number(prod, "vUnCom"));
    row.set(ItemField::VPROD, number(prod, "vProd"));
    row.set(ItemField::vDesc, number(prod, "vDesc"));

    const NfeElement icms = parts::taxGroup(det, "ICMS");
    // A non-empty CSOSN marks a Simples Nacional group: CST is then stored empty and CSOSN as
    // written. Otherwise CST is stored and CSOSN becomes "0", the same exclusion the tree shows.
    const std::string_view csosn = icms.text("CSOSN");
    row.set(ItemField::CST, csosn.empty() ? forms::text(icms.text("CST")) : QString());
    row.set(ItemField::CSOSN, csosn.empty() ? QStringLiteral("0") : forms::text(csosn));
    row.set(ItemField::ORIG, forms::text(icms.text("orig")));
    // Items read through the ISSQN branch leave the ICMS base, rate and value columns unset.
    if (!parts::isIssqnItem(det)) {
        row.set(ItemField::VBC, number(icms, "vBC"));
        row.set(ItemField::pICMS, number(icms, "pICMS"));
        row.set(ItemField::vICMS, number(icms, "vICMS"));
    }
    captureContribution(row, det, "PIS", "pPIS", "vPIS",
                        {ItemField::PIS_CST, ItemField::PIS_BC, ItemField::PIS_ALIQ, ItemField::PIS_VALOR});
    captureContribution(row, det, "COFINS", "pCOFINS", "vCOFINS",
                        {ItemField::COF_CST, ItemField::COF_BC, ItemField::COF_AKIQ, ItemField::COF_VALOR});
    return row;
}

}  // namespace

void captureSummary(const dfe::NfeDocument& document, ReaderVariant variant, DocumentSummary& summary) {
    const NfeElement& infNFe = document.infNFe;
    const NfeElement& protocol = document.infProt;
    const NfeElement ide = infNFe.child("ide");
    const NfeElement dest = infNFe.child("dest");
    const NfeElement totals = infNFe.child("total").child("ICMSTot");

    // Built in a local and moved into `summary` on the last line, so a helper that throws midway
    // leaves the caller's summary as it was.
    DocumentSummary s;
    s.vChave = accessKey(document);
    s.vRecibo = forms::dateTime(protocol.text("dhRecbto"), "dhRecbto");
    s.vProto = forms::text(protocol.text("nProt"));
    s.vStatus = forms::integer(protocol.text("cStat"), "cStat");
    s.vModelo = forms::integer(ide.text("mod"), "mod");
    s.vSerie = forms::integer(ide.text("serie"), "serie");
    // Only the verification variant numbers a document that is not model 55 (a model 65 document,
    // say) by cNF. The import variant and model 55 always use nNF.
    const bool byCode = variant == ReaderVariant::Verification && s.vModelo != u"55";
    s.vNF = byCode ? forms::integer(ide.text("cNF"), "cNF") : forms::integer(ide.text("nNF"), "nNF");
    // dhEmi is tried first, then dEmi. An unfit value is reported as dhEmi whichever of the two
    // was read.
    s.vDtEmis = forms::dateTime(parts::firstText(ide, "dhEmi|dEmi"), "dhEmi");
    s.vHrSaiEnt = forms::timeOfDay(ide.text("hSaiEnt"), "hSaiEnt");
    s.vCNPJDest = forms::text(parts::firstText(dest, "CNPJ|CPF"));
    s.vCodMunDest = forms::integer(dest.child("enderDest").text("cMun"), "cMun");
    s.vTotBc = number(totals, "vBC");
    s.vTotIcms = number(totals, "vICMS");
    s.vTotProd = number(totals, "vProd");
    s.vTotDesc = number(totals, "vDesc");
    s.vTotPis = number(totals, "vPIS");
    s.vTotCofins = number(totals, "vCOFINS");
    s.vTotNF = number(totals, "vNF");
    summary = std::move(s);
}

// Appends without clearing, so rows of earlier documents stay ahead of these.
void captureItems(const dfe::NfeDocument& document, std::vector<ItemRow>& items) {
    for (const auto& det : document.infNFe.children("det")) items.push_back(itemRow(det));
}

void capturePayments(const dfe::NfeDocument& document, std::vector<PaymentRow>& payments) {
    for (const auto& entry : parts::paymentEntries(document.infNFe)) {
        PaymentRow row;
        row.set(PaymentField::COD, forms::text(entry.text("tPag")));
        row.set(PaymentField::VALOR, number(entry, "vPag"));
        payments.push_back(std::move(row));
    }
}

bool isCancellation(const dfe::NfeEvent& event) {
    const std::string_view type = event.infEvento.text("tpEvento");
    return type == "110111" || type == "110112";
}

// Answers only for a cancellation whose authority answer carries cStat 135 or 155. The key is
// taken from the event first, then from the answer, and the result is nothing when both are empty.
std::optional<QString> cancelledDocument(const dfe::NfeEvent& event) {
    const std::string_view status = event.retInfEvento.text("cStat");
    if (!isCancellation(event) || (status != "135" && status != "155")) return std::nullopt;
    std::string_view key = event.infEvento.text("chNFe");
    if (key.empty()) key = event.retInfEvento.text("chNFe");
    if (key.empty()) return std::nullopt;
    return forms::text(key);
}

}  // namespace kq::xml
