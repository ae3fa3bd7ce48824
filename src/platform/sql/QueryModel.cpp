/*
 * Feeds a grid from a ResultSet it owns, appending rows in batches of batchSize_ as the view calls
 * fetchMore(). Holding a cursor is what the model uses to mean "more to read": reaching the end or
 * hitting an error drops it, and that stops further fetches and makes isComplete() true. Errors
 * while reading are caught, kept, and reported through readFailed().
 */
#include "sql/QueryModel.h"

#include "base/Error.h"
#include "sql/GridText.h"

namespace kq::sql {

QueryModel::QueryModel(QObject* parent) : QAbstractTableModel(parent) {}

void QueryModel::setResult(std::unique_ptr<ResultSet> result) {
    beginResetModel();
    rows_.clear();
    error_.clear();
    // The columns are copied before the cursor is moved in; with no result the grid has no
    // columns.
    columns_ = result ? result->columns() : QList<Column>();
    result_ = std::move(result);
    endResetModel();
    // The first batch is read right after the reset, so the view starts with rows.
    fetchMore({});
}

void QueryModel::clear() { setResult(nullptr); }

int QueryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int QueryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

namespace {

bool isNumber(FieldKind kind) {
    return kind == FieldKind::Integer || kind == FieldKind::Decimal || kind == FieldKind::Float;
}

}  // namespace

QVariant QueryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole && isNumber(columns_[index.column()].kind))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    return gridText(rows_[index.row()][index.column()]);
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return section < columns_.size() ? columns_[section].name : QString();
    return section + 1;
}

// More can be fetched while a cursor is held.
bool QueryModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && result_ != nullptr; }

void QueryModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !result_) return;
    std::vector<Row> batch;
    batch.reserve(batchSize_);
    Row row;
    bool failed = false;
    try {
        while (int(batch.size()) < batchSize_) {
            if (!result_->fetch(row)) {
                // Dropping the cursor at the end makes isComplete() true and stops further
                // fetchMore() calls.
                result_.reset();
                break;
            }
            batch.push_back(std::move(row));
        }
    } catch (const kq::Error& e) {
        // Called by the view as it scrolls, where an exception cannot pass: the rows end here, and the
        // error is kept for the window to say.
        result_.reset();
        error_ = e.message();
        failed = true;
    }
    if (!batch.empty()) {
        const int first = int(rows_.size());
        // With 256 rows held and a batch of 10, rows 256 to 265 are inserted.
        beginInsertRows({}, first, first + int(batch.size()) - 1);
        for (auto& r : batch) rows_.push_back(std::move(r));
        endInsertRows();
    }
    // The rows read before the error are already inserted when the signal fires.
    if (failed) Q_EMIT readFailed(error_);
}

}  // namespace kq::sql
