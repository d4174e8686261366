/*
 * Serves a string grid's cells and titles to Qt views without copying them. Text is read from the
 * grid at the moment a view asks, while the shape is remembered from construction or the last
 * refresh, so the two can disagree for a while and reads are checked against the live grid.
 * Refresh ends the disagreement and tells the views what to redraw.
 */
#include "app/qt/grid_model.h"

#include <QString>

namespace qto::app {

GridModel::GridModel(const StringGrid& grid, QObject* parent)
    : QAbstractTableModel(parent),
      grid_(grid),
      rows_(grid.RowCount() - grid.FixedRows()),
      cols_(grid.ColCount()),
      fixed_(grid.FixedRows()) {}

// The table is flat: a cell has no children, so a valid parent has no rows.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const int row = GridRow(index.row());
  // A view may paint while a job is still reshaping the grid (the progress display repaints).
  if (row >= grid_.RowCount() || index.column() >= grid_.ColCount()) return {};
  return QString::fromUtf8(grid_.Cell(index.column(), row));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  if (section < 0 || section >= grid_.ColCount()) return {};
  QString text;
  // Fixed rows holding "Area" and "m2" in this column give a title of two lines.
  for (int row = 0; row < fixed_ && row < grid_.RowCount(); ++row) {
    if (row > 0) text += QLatin1Char('\n');
    text += QString::fromUtf8(grid_.Cell(section, row));
  }
  return text;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void GridModel::Refresh() {
  const int fixed = grid_.FixedRows();
  const int rows = grid_.RowCount() - fixed;
  const int cols = grid_.ColCount();
  if (rows != rows_ || cols != cols_ || fixed != fixed_) {
    // Views drop their indexes here, so the remembered shape changes only between the two reset
    // calls.
    beginResetModel();
    rows_ = rows;
    cols_ = cols;
    fixed_ = fixed;
    endResetModel();
    return;
  }
  Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1), {Qt::DisplayRole});
  Q_EMIT headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
}

}  // namespace qto::app
