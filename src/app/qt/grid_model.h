// The table model of a string grid: reads the neutral grid's cells on demand, so a view over a
// grid of any size costs only the rows it draws. The grid's fixed rows are the view's header; the
// model's rows are the grid's rows below them.
#pragma once

#include <QAbstractTableModel>

#include "ui/controls.h"
#include "app/layer.h"

namespace qto::app {

class GridModel : public QAbstractTableModel {
 public:
  explicit GridModel(const StringGrid& grid, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The number of grid rows above the model's first row, as the view last learnt it.
  int FixedRows() const { return fixed_; }
  int GridRow(int modelRow) const { return modelRow + fixed_; }
  int ModelRow(int gridRow) const { return gridRow - fixed_; }

  // Catches up with the grid after its handlers ran: a new shape (rows, columns, fixed rows)
  // resets the model, otherwise every cell and header is reported changed.
  void Refresh();

 private:
  const StringGrid& grid_;
  // The shape the views know; the grid may have moved on until the next Refresh.
  int rows_ = 0;
  int cols_ = 0;
  int fixed_ = 0;
};

}  // namespace qto::app
