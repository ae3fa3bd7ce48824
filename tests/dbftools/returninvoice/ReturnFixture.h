#pragma once

#include "MaintenanceFixture.h"

#include <QMap>
#include <QString>

namespace kq::test {

// A DBF folder with the tables the return-invoice generator reads and writes, in the suite's layouts: a
// supplier that is also a customer, entry invoice 000500 with its items, products and payment types, and
// issued invoices up to 000041 (duplicate 000007).
class ReturnFolder : public MaintenanceFolder {
public:
    // `entryItems`: the items of entry invoice 000500; `issued`: whether ARQ_SAI holds invoices.
    ReturnFolder(const QList<demo::Row>& entryItems, bool issued = true, const QString& exitItemsLayout = {});

    static const QString kCgc;
    // An entry item of invoice 000500 with the given code, quantity, unit price, total and rates.
    static demo::Row item(const QString& code, const char* quantity, const char* unit, const char* total,
                          int icms = 0, int icmsSt = 0, int ipi = 0);
    static QString exitItemsLayout();

    // The files of the tables the generation writes, by name.
    QMap<QString, QByteArray> writtenFiles() const;
};

// What differs between two states of a DBF file beyond what a rolled-back append leaves (a record marked
// deleted after the old ones, the header's count and date of the last change); empty when nothing does.
QString changedBesidesDeletedAppends(const QByteArray& before, const QByteArray& after);

}  // namespace kq::test
