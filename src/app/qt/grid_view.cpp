/*
 * Keeps a Qt table view and a neutral grid in step. What the user does passes through Qt first and
 * is reported as a current cell or stored as a new top row; the grid's own selection is then drawn
 * over what Qt selected by itself. Model rows and grid rows differ by the fixed rows, so rows are
 * converted on the way in and out. A shared flag marks the view's own updates, which would
 * otherwise come back as user moves.
 */
#include "app/qt/grid_view.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QScrollBar>

namespace qto::app {

GridView::GridView(StringGrid& grid, std::function<void(int col, int row)> selectCell, QWidget* parent)
    : QTableView(parent), grid_(grid), model_(grid), selectCell_(std::move(selectCell)) {
  setObjectName(QString::fromStdString(grid.layout.name));
  setModel(&model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setShowGrid(true);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  // Whole rows per scroll step, and uniform rows: a grid of 100 000 rows lays out nothing it
  // does not draw.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(grid.RowHeight());
  QHeaderView* header = horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setMinimumSectionSize(1);
  header->setDefaultSectionSize(StringGrid::kDefaultColWidth);
  header->setSectionsClickable(false);
  header->setHighlightSections(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setFixedHeight(grid.RowHeight());

  // The rows the user scrolls into view are the grid's top row.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    // With scrolling per item the bar's value is a model row: under one fixed row, value 0 is grid
    // row 1.
    if (!syncing_) grid_.SetTopRow(model_.GridRow(value));
  });
  Sync();
}

void GridView::Sync() {
  syncing_ = true;
  model_.Refresh();
  horizontalHeader()->setVisible(model_.FixedRows() > 0);
  for (int col = 0; col < grid_.ColCount(); ++col) setColumnWidth(col, grid_.ColWidth(col));
  setEnabled(grid_.enabled);
  SyncSelection();
  // The scroll range has to follow the new row count before the value is set, or the bar would
  // clamp the value to the old range.
  updateGeometries();
  verticalScrollBar()->setValue(model_.ModelRow(grid_.TopRow()));
  syncing_ = false;
}

void GridView::SyncSelection() {
  // Sync calls this with the flag already set; restoring the earlier value keeps its guard up
  // until the scroll position is set too.
  const bool wasSyncing = syncing_;
  syncing_ = true;
  const QModelIndex current = model_.index(model_.ModelRow(grid_.Row()), grid_.Col());
  // Moves the current cell without touching the selection, which the next step replaces whole.
  selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  const GridRect& rect = grid_.Selection();
  const QItemSelection selection(model_.index(model_.ModelRow(rect.top), rect.left),
                                 model_.index(model_.ModelRow(rect.bottom), rect.right));
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  syncing_ = wasSyncing;
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (syncing_ || !current.isValid() || !selectCell_) return;
  selectCell_(current.column(), model_.GridRow(current.row()));
}

void GridView::mousePressEvent(QMouseEvent* event) {
  QTableView::mousePressEvent(event);
  SyncSelection();
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
  QTableView::mouseMoveEvent(event);
  SyncSelection();
}

void GridView::keyPressEvent(QKeyEvent* event) {
  QTableView::keyPressEvent(event);
  SyncSelection();
}

}  // namespace qto::app
