/*
 * Answers layout questions that differ between versions: where payment entries stand, which of
 * alternative elements holds a value, and whether an amount is above zero.
 */
#include "xml/NfeParts.h"

namespace kq::xml::parts {

std::vector<dfe::NfeElement> paymentEntries(const dfe::NfeElement& infNFe) {
    std::vector<dfe::NfeElement> entries;
    for (const auto& pag : infNFe.children("pag")) {
        auto details = pag.children("detPag");
        // A `pag` without `detPag` counts as an entry itself only when it has `tPag`; otherwise it
        // adds nothing.
        if (!details.empty())
            entries.insert(entries.end(), details.begin(), details.end());
        else if (pag.child("tPag"))
            entries.push_back(pag);
    }
    return entries;
}

std::string_view firstText(const dfe::NfeElement& source, std::string_view alternatives) {
    while (true) {
        const size_t bar = alternatives.find('|');
        const std::string_view text = source.text(alternatives.substr(0, bar));
        // The last alternative's text is returned even when empty, which ends the loop.
        if (!text.empty() || bar == std::string_view::npos) return text;
        alternatives.remove_prefix(bar + 1);
    }
}

bool isPositive(std::string_view amount) {
    if (amount.empty() || amount.front() == '-') return false;
    for (char c : amount)
        if (c >= '1' && c <= '9') return true;
    return false;
}

}  // namespace kq::xml::parts
