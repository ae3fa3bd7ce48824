#pragma once

#include "reports/ReportDefinition.h"

#include <vector>

namespace kq::reports {

// What one page holds: the detail rows [firstRow, firstRow + rows) and, on the last page, the summary.
// Every page has the page header at its top and the page footer at its bottom.
struct PagePlan {
    int firstRow = 0;
    int rows = 0;
    bool summary = false;
};

// Splits `rowCount` detail rows over pages: as many rows as fit between header and footer, the summary after
// the last row, on a page of its own when it does not fit below it. A report without rows is one page.
// Throws kq::Error when the detail or the summary band alone is taller than the room a page leaves.
std::vector<PagePlan> paginate(const Report& report, int rowCount);

}  // namespace kq::reports
