/*
 * Adapts an in-memory table to the report source interface, looking up the field's column by name
 * on every value call.
 */
#include "reports/ReportSource.h"

#include "base/Error.h"
#include "sql/MemTable.h"

namespace kq::reports {

int MemTableSource::rowCount() const { return table_.rowCount(); }

kq::sql::Value MemTableSource::value(int row, const QString& field) const {
    const int column = table_.fieldIndex(field);
    if (column < 0) throw kq::Error(QStringLiteral("Relatório: a tabela não tem o campo %1").arg(field));
    return table_.at(row, column);
}

}  // namespace kq::reports
