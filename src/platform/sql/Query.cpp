/*
 * Drives one statement through a Connection: open() takes a cursor and reads the first row, and
 * next() reads one more row from the engine only when the walk passes the last row kept. Rows
 * already read stay in memory, so first() can go back without running the statement again. Column
 * names are looked up in upper case. setSql(), open() and execute() all close first, which drops
 * the cursor and every kept row.
 */
#include "sql/Query.h"

#include "base/Error.h"

namespace kq::sql {

Query::Query(Connection& connection) : connection_(connection) {}

Query::Query(Connection& connection, const QString& sql) : connection_(connection), sql_(sql) {}

void Query::setSql(const QString& sql) {
    close();
    sql_ = sql;
}

void Query::open() {
    close();
    result_ = connection_.query(sql_, params_, style_);
    const auto& cols = result_->columns();
    for (int i = 0; i < cols.size(); ++i) {
        const QString key = cols[i].name.toUpper();
        // When two columns share a name, the first one wins.
        if (!columnByName_.contains(key)) columnByName_.insert(key, i);
    }
    // The first row is read at once, so eof() is already true for an empty result.
    fetchOne();
}

std::int64_t Query::execute() {
    close();
    return connection_.execute(sql_, params_, style_);
}

void Query::close() {
    result_.reset();
    columnByName_.clear();
    rows_.clear();
    exhausted_ = false;
    current_ = 0;
}

bool Query::fetchOne() {
    if (exhausted_ || !result_) return false;
    Row row;
    if (!result_->fetch(row)) {
        exhausted_ = true;
        return false;
    }
    rows_.push_back(std::move(row));
    return true;
}

void Query::requireOpen() const {
    if (!result_) throw Error(QStringLiteral("A consulta não está aberta: %1").arg(sql_.left(200)));
}

bool Query::eof() const { return !result_ || current_ >= int(rows_.size()); }

void Query::first() {
    requireOpen();
    current_ = 0;
}

void Query::next() {
    requireOpen();
    // At eof, next() does nothing.
    if (current_ >= int(rows_.size())) return;
    ++current_;
    // Stepping past the last kept row reads one more, so eof() turns true only when the engine has
    // no more rows.
    if (current_ == int(rows_.size())) fetchOne();
}

int Query::rowCount() {
    requireOpen();
    while (fetchOne()) {
    }
    return int(rows_.size());
}

const QList<Column>& Query::columns() const {
    requireOpen();
    return result_->columns();
}

int Query::columnIndex(const QString& name) const { return columnByName_.value(name.toUpper(), -1); }

const Value& Query::value(const QString& name) const {
    requireOpen();
    const int index = columnIndex(name);
    if (index < 0) throw Error(QStringLiteral("Campo '%1' não encontrado no resultado").arg(name));
    return value(index);
}

const Value& Query::value(int column) const {
    requireOpen();
    if (eof()) throw Error(QStringLiteral("Nenhum registro atual na consulta"));
    const Row& row = rows_[current_];
    if (column < 0 || column >= int(row.size()))
        throw Error(QStringLiteral("Coluna %1 fora do resultado").arg(column));
    return row[column];
}

}  // namespace kq::sql
