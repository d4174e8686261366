// The pane beside the lists: every value of the object selected in the space or element list (its
// empty columns left out), a line each, with its unit, the set it came from and the kind of column
// it fills.
#pragma once

#include <QTableWidget>

#include "ui/report_table.h"
#include "app/layer.h"

namespace qto::app {

class ValuesPane : public QTableWidget {
 public:
  explicit ValuesPane(QWidget* parent = nullptr);
  // Lists the values of a shown row of `table`; a row of -1 empties the pane.
  void Show(const ReportTable& table, int row);
};

}  // namespace qto::app
