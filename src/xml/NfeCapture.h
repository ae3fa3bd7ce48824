#pragma once

#include "dfe/NfeDocument.h"
#include "xml/DocumentSummary.h"
#include "xml/ReaderVariant.h"
#include "xml/WorkTables.h"

#include <optional>
#include <vector>

// The values the XML tools take from one document. Each throws kq::Error naming the element when a value
// does not fit its form.
namespace kq::xml {

// Assigns every summary field from the document.
void captureSummary(const dfe::NfeDocument& document, ReaderVariant variant, DocumentSummary& summary);
// Appends one `cdsItens` row for each item (`det`), in document order.
void captureItems(const dfe::NfeDocument& document, std::vector<ItemRow>& items);
// Appends one `cdsPag` row for each payment entry, in document order.
void capturePayments(const dfe::NfeDocument& document, std::vector<PaymentRow>& payments);
// Whether the event is a cancellation (110111) or a cancellation by substitution (110112).
bool isCancellation(const dfe::NfeEvent& event);
// The access key of the document a cancellation cancels when the authority registered it (cStat 135, or 155
// when registered after its term). Nothing for any other event.
std::optional<QString> cancelledDocument(const dfe::NfeEvent& event);

}  // namespace kq::xml
