#include "app/qt/values_pane.h"

#include <vector>

#include <QHeaderView>

namespace qto::app {

namespace {

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

ValuesPane::ValuesPane(QWidget* parent) : QTableWidget(0, 5, parent) {
  setObjectName("Values");
  setHorizontalHeaderLabels({"Value of", "Value", "Unit", "Set", "Column kind"});
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setWordWrap(false);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setStretchLastSection(true);
  setMinimumWidth(240);
}

void ValuesPane::Show(const ReportTable& table, int row) {
  setRowCount(0);
  if (row < 0 || static_cast<size_t>(row) >= table.RowCount()) return;
  // The object's values: the columns where its line is empty are left out.
  std::vector<ValueDetail> details = table.Details(static_cast<size_t>(row));
  std::erase_if(details, [](const ValueDetail& detail) { return detail.value.empty(); });
  // Then an element's material parts, each layer with its thickness and volume.
  for (ValueDetail& part : table.MaterialDetails(static_cast<size_t>(row))) details.push_back(std::move(part));
  setRowCount(static_cast<int>(details.size()));
  for (int r = 0; r < rowCount(); ++r) {
    const ValueDetail& detail = details[static_cast<size_t>(r)];
    const std::string* cells[] = {&detail.column, &detail.value, &detail.unit, &detail.set, &detail.source};
    // Values stay left-aligned: a long text makes the column wider than the pane, and a number
    // aligned to its right edge would be out of sight; the unit beside it says what it measures.
    for (int c = 0; c < 5; ++c) setItem(r, c, new QTableWidgetItem(FromUtf8(*cells[c])));
  }
  resizeColumnsToContents();
}

}  // namespace qto::app
