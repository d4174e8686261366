// A report table on screen: an optional filter field, the table (sorted by a click on a column's
// title, a range of cells copied as tab-separated text with Ctrl+C) and the totals footer under
// it, whose columns follow the table's. Columns are sized on a sample of the rows, so that a list
// of 100 000 elements is sized as fast as one of 200.
#pragma once

#include <functional>
#include <string>

#include <QTableView>
#include <QWidget>

#include "ui/controls.h"
#include "ui/report_table.h"
#include "app/qt/report_table_model.h"
#include "app/layer.h"

class QLineEdit;

namespace qto::app {

// The table itself: copies the selected cells with the copy key.
class ReportGridView : public QTableView {
 public:
  explicit ReportGridView(QWidget* parent = nullptr);
  // The selected cells as text: the rectangle around them, a line per row, cells joined by tabs
  // (unselected cells inside it empty).
  QString SelectedText() const;
  void CopySelection() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class ReportTableView : public QWidget {
 public:
  // `grid` gives the name and the enabling; `withFilter` adds the filter field above the table;
  // `currentRow` hears of the shown row the user makes current (-1: none).
  ReportTableView(const StringGrid& grid, ReportTable& table, bool withFilter, std::function<void(int row)> currentRow,
                  QWidget* parent = nullptr);

  ReportGridView& View() { return *view_; }
  QTableView& TotalsView() { return *totals_; }
  QLineEdit* Filter() const { return filter_; }
  ReportTableModel& Model() { return model_; }
  TotalsModel& Totals() { return totalsModel_; }
  ReportTable& Table() { return table_; }

  // Shows the table as it now stands: rows, totals, column widths when the list changed.
  void Sync();
  // Sizes every column to its title and the texts of a sample of the rows (at most 300 pixels).
  void SizeColumns();

 private:
  void SyncTotals();

  const StringGrid& grid_;
  ReportTable& table_;
  ReportTableModel model_;
  TotalsModel totalsModel_;
  QLineEdit* filter_ = nullptr;
  ReportGridView* view_ = nullptr;
  QTableView* totals_ = nullptr;
  std::function<void(int)> currentRow_;
  uint64_t sizedList_ = UINT64_MAX;
};

}  // namespace qto::app
