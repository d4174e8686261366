// A string grid on screen: a table view over the grid's model that shows the neutral grid as it
// stands (cells, fixed title row, column widths, top row, current cell, selection, enabling) and
// reports every cell the user moves to, by mouse or keyboard. It keeps no state of its own
// beyond what the grid holds, except which rows are scrolled into view, which it hands back.
#pragma once

#include <functional>

#include <QTableView>

#include "ui/controls.h"
#include "app/qt/grid_model.h"
#include "app/layer.h"

namespace qto::app {

class GridView : public QTableView {
 public:
  // `selectCell` hears of every cell the user makes current, as a grid column and row.
  GridView(StringGrid& grid, std::function<void(int col, int row)> selectCell, QWidget* parent = nullptr);

  StringGrid& Grid() const { return grid_; }
  GridModel& Model() { return model_; }

  // Shows the grid as it now stands.
  void Sync();

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The view selects on its own after it told of the move; the grid's selection wins.
  void SyncSelection();

  StringGrid& grid_;
  GridModel model_;
  std::function<void(int, int)> selectCell_;
  bool syncing_ = false;
};

}  // namespace qto::app
