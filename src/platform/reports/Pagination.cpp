/*
 * Plans the pages of a banded report from the band heights in millimetres: how many detail rows
 * each page takes and which page carries the summary. A page's room is the printable height less
 * the page header and footer, which every page carries.
 */
#include "reports/Pagination.h"

#include "base/Error.h"

#include <cmath>

namespace kq::reports {
namespace {

constexpr double kTolerance = 1e-6;  // mm; bands that fit exactly must not spill

}  // namespace

std::vector<PagePlan> paginate(const Report& report, int rowCount) {
    // Example: 277 mm printable with a 15 mm header and a 12 mm footer leaves 250 mm.
    const double room = report.printableMm().height() - report.pageHeader.heightMm - report.pageFooter.heightMm;
    const double detail = report.detail.present() ? report.detail.heightMm : 0.0;
    const double summary = report.summary.present() ? report.summary.heightMm : 0.0;
    // The detail band is checked only when there are rows to print.
    if (rowCount > 0 && detail > room + kTolerance)
        throw kq::Error(QStringLiteral("Relatório: a faixa de detalhe (%1 mm) não cabe na página (%2 mm livres)")
                            .arg(detail)
                            .arg(room));
    if (summary > room + kTolerance)
        throw kq::Error(QStringLiteral("Relatório: a faixa de resumo (%1 mm) não cabe na página (%2 mm livres)")
                            .arg(summary)
                            .arg(room));

    std::vector<PagePlan> pages;
    if (detail <= 0.0) rowCount = 0;  // rows without a detail band print nothing
    // With 250 mm of room and a 10 mm detail band, 25 rows fit, so 60 rows give pages of 25, 25
    // and 10; the check above keeps perPage at least 1.
    const int perPage = rowCount > 0 ? int(std::floor((room + kTolerance) / detail)) : 0;
    int row = 0;
    double usedOnLast = 0.0;
    while (row < rowCount) {
        PagePlan page;
        page.firstRow = row;
        page.rows = std::min(perPage, rowCount - row);
        row += page.rows;
        // Only the last page's use matters, for placing the summary.
        usedOnLast = page.rows * detail;
        pages.push_back(page);
    }
    if (pages.empty()) {
        // No rows gives one empty page; it always takes a present summary, which the check above
        // keeps within the room.
        pages.push_back(PagePlan{});
        usedOnLast = 0.0;
    }
    if (report.summary.present()) {
        // After 10 rows of 10 mm the last page has used 100 mm and a 40 mm summary fits below;
        // after a full 250 mm page it goes on a page of its own.
        if (usedOnLast + summary <= room + kTolerance)
            pages.back().summary = true;
        else
            pages.push_back(PagePlan{rowCount, 0, true});
    }
    return pages;
}

}  // namespace kq::reports
