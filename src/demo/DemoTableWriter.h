#pragma once

#include "dbf/TableCreator.h"
#include "sql/Value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace kq::demo {

// A demo row: values by field name; fields left out stay blank.
using Row = QHash<QString, sql::Value>;

// "CODIG C13, VENDA N12.2, DTCAD D, OBS M" -> field specs.
QList<dbf::FieldSpec> fieldSpecs(const QString& text);
// Fields that share one layout, named in a list separated by blanks: alike("N14.2", "A B") -> "A N14.2, B N14.2".
QString alike(const QString& layout, const QString& names);

// One demo table: created with its rows unless its file exists (a demo root is completed, never overwritten).
// `name` is the file name without ".dbf", or with an extension of its own ("PLNCUSTO.ATU").
class TableWriter {
public:
    TableWriter(const QString& folder, const QString& name, const QString& fieldText,
                dbf::TableFormat format = dbf::TableFormat::DBase3);
    bool created() const { return created_; }
    void add(const Row& row, bool deleted = false) { rows_.append({row, deleted}); }
    void write();

private:
    QString path_;
    bool created_ = false;
    QList<std::pair<Row, bool>> rows_;
};

}  // namespace kq::demo
