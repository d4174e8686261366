/*
 * Feeds two Qt tables from one report table: its rows, and a single line of sums. Cell text is
 * fetched from the table on request, while the row and column counts are cached and change only
 * inside a model reset, as views require. Nothing here watches the table, so the caller has to run
 * Refresh on both models after a change. Sorting goes around the reset and is announced as a
 * layout change.
 */
#include "app/qt/report_table_model.h"

#include <QString>

#include "text/measure_text.h"

namespace qto::app {

namespace {

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

ReportTableModel::ReportTableModel(ReportTable& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {
  // revision_ starts at UINT64_MAX, so this first call sees a difference and loads the counts.
  Refresh();
}

// The table is flat: a valid parent is a cell, and cells have no children.
int ReportTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int ReportTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
  // Checked against the table's present size, not the cached counts, because the table may have
  // shrunk since the last Refresh.
  if (!index.isValid() || index.row() >= static_cast<int>(table_.RowCount()) ||
      index.column() >= static_cast<int>(table_.ColumnCount()))
    return {};
  const auto col = static_cast<size_t>(index.column());
  switch (role) {
    case Qt::DisplayRole:
      return FromUtf8(table_.Cell(static_cast<size_t>(index.row()), col));
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment((table_.IsMeasured(col) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    default:
      return {};
  }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(table_.ColumnCount())) return {};
  if (role == Qt::DisplayRole) return FromUtf8(table_.ColumnTitle(static_cast<size_t>(section)));
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::Alignment(
        (table_.IsMeasured(static_cast<size_t>(section)) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  return {};
}

Qt::ItemFlags ReportTableModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ReportTableModel::sort(int column, Qt::SortOrder order) {
  Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  table_.SortBy(column < 0 ? std::nullopt : std::optional<size_t>(static_cast<size_t>(column)),
                order == Qt::AscendingOrder);
  // Taking over the revision here makes the next Refresh return false, so a sort alone causes no
  // reset.
  revision_ = table_.revision();
  Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool ReportTableModel::Refresh() {
  if (revision_ == table_.revision()) return false;
  beginResetModel();
  revision_ = table_.revision();
  rows_ = static_cast<int>(table_.RowCount());
  cols_ = static_cast<int>(table_.ColumnCount());
  endResetModel();
  return true;
}

TotalsModel::TotalsModel(const ReportTable& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {}

// With no totals loaded the footer has no row at all.
int TotalsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() || totals_.empty() ? 0 : 1; }

int TotalsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(totals_.size());
}

QVariant TotalsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || static_cast<size_t>(index.column()) >= totals_.size()) return {};
  const auto col = static_cast<size_t>(index.column());
  if (role == Qt::DisplayRole) {
    // A sum takes precedence over the label, even in the first column. With totals of none, 12.5
    // and none over 40 rows, the cells show "Total of 40 rows", the formatted 12.5 and nothing.
    if (totals_[col]) return QString::fromStdString(FormatMeasure(*totals_[col]));
    // The first column says what the row is.
    if (col == 0) return QStringLiteral("Total of %1 rows").arg(rows_);
    return {};
  }
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::Alignment((totals_[col] ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  return {};
}

void TotalsModel::Refresh() {
  // The column count follows the totals, so the sums and the row count are replaced inside one
  // reset.
  beginResetModel();
  totals_ = table_.Totals();
  rows_ = table_.RowCount();
  endResetModel();
}

}  // namespace qto::app
