#pragma once

#include "dfe/NfeDocument.h"

#include <string_view>
#include <vector>

// Where the groups the XML tools read stand in the layout versions they accept.
namespace kq::xml::parts {

// The payment entries in document order: `pag/detPag` (layout 4.00) or the repeated `pag` (3.10).
std::vector<dfe::NfeElement> paymentEntries(const dfe::NfeElement& infNFe);

// The tax group inside an item's ICMS, PIS or COFINS element (ICMS00, ICMSSN102, PISAliq, COFINSNT ...).
inline dfe::NfeElement taxGroup(const dfe::NfeElement& det, std::string_view tax) {
    return det.child("imposto").child(tax).firstChild();
}

// Whether the item is read through the ISSQN branch: its ISSQN group carries `cSitTrib` (layouts up to 2.00).
inline bool isIssqnItem(const dfe::NfeElement& det) {
    return !det.child("imposto").child("ISSQN").text("cSitTrib").empty();
}

// The first non-empty text among `alternatives` ("dhEmi|dEmi") below `source`.
std::string_view firstText(const dfe::NfeElement& source, std::string_view alternatives);

// Whether a layout amount is greater than zero (an absent one is not).
bool isPositive(std::string_view amount);

}  // namespace kq::xml::parts
