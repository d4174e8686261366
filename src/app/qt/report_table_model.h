// The table model of a report table (ui/report_table.h): every cell is read from the project model
// when a view asks for it, so a list of 100 000 elements costs only the rows drawn. Measured
// columns are right-aligned; sorting goes to the report table, which orders the rows it shows.
// TotalsModel is the one-row footer under it: per measured column the sum over the rows shown.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QAbstractTableModel>

#include "ui/report_table.h"
#include "app/layer.h"

namespace qto::app {

class ReportTableModel : public QAbstractTableModel {
 public:
  explicit ReportTableModel(ReportTable& table, QObject* parent = nullptr);

  ReportTable& Table() const { return table_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // Catches up with the table when it changed (its revision); returns whether it did.
  bool Refresh();

 private:
  ReportTable& table_;
  uint64_t revision_ = UINT64_MAX;
  int rows_ = 0;
  int cols_ = 0;
};

class TotalsModel : public QAbstractTableModel {
 public:
  explicit TotalsModel(const ReportTable& table, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // The sums of the rows the table shows now.
  void Refresh();
  const std::vector<std::optional<double>>& Totals() const { return totals_; }

 private:
  const ReportTable& table_;
  std::vector<std::optional<double>> totals_;
  size_t rows_ = 0;
};

}  // namespace qto::app
