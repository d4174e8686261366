// The element list of a project of 100 000 elements on one storey: shown, its columns sized,
// sorted, filtered and scrolled. The times are printed for the record (speed is judged with
// `make bench`); the checks are that each step did its work.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "app/qt/report_table_view.h"
#include "gui/gui_support.h"
#include "support/synthetic_model.h"
#include "text/measure_text.h"
#include "support/layers.h"

namespace qto::test {
namespace {

using Clock = std::chrono::steady_clock;

// Counts in fractional milliseconds: a duration of double needs no cast, so a step under one
// millisecond still shows as more than zero. The steady clock doesn't jump when the system time is
// set.
double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

TEST(LargeLists, AHundredThousandElementsAreShownSizedSortedFilteredAndScrolled) {
  App();
  constexpr size_t kElements = 100'000;
  ProjectModel model;
  FillSyntheticModel(model, kElements);
  StringGrid grid(5, 1, 0);
  grid.layout.name = "SGBldgElement";
  grid.enabled = true;
  ReportTable table(ReportKind::Elements);
  table.Attach(model);
  // Row numbers 0 to 99 999, one for each element, in the model's order.
  std::vector<size_t> rows(kElements);
  std::iota(rows.begin(), rows.end(), size_t{0});

  ReportTableView view(grid, table, true, nullptr);
  view.resize(1290, 500);
  view.show();
  // The clock starts after show(), so the time covers handing over the rows and Sync(), not
  // building the widget.
  auto start = Clock::now();
  table.SetRows(rows);
  view.Sync();
  const double showMs = MillisecondsSince(start);
  ASSERT_EQ(view.View().model()->rowCount(), static_cast<int>(kElements));
  EXPECT_GT(view.View().columnWidth(2), 40) << "the names' column is sized to them";

  start = Clock::now();
  view.SizeColumns();
  const double sizeMs = MillisecondsSince(start);

  const int area = 5;  // Bldg Element, GlobalId, Name, Tag, TypeName, NetSideArea
  ASSERT_EQ(table.ColumnName(area), "NetSideArea");
  start = Clock::now();
  // Emits the header's own signal instead of sending a mouse event, so no scrolling to the title
  // is needed.
  view.View().horizontalHeader()->sectionClicked(area);
  const double sortNumberMs = MillisecondsSince(start);
  // Starting at -1 lets a first value of 0 pass, and equal neighbours pass too. A cell that
  // doesn't parse as a number ends the test, so the first 1000 rows must all hold one.
  double previous = -1;
  for (int row = 0; row < 1000; ++row) {
    double value = 0;
    ASSERT_TRUE(ParseMeasure(view.View().model()->index(row, area).data().toString().toStdString(), value));
    ASSERT_GE(value, previous);
    previous = value;
  }
  start = Clock::now();
  view.View().horizontalHeader()->sectionClicked(2);
  const double sortTextMs = MillisecondsSince(start);

  start = Clock::now();
  view.Filter()->setText("Slab 1");
  const double filterMs = MillisecondsSince(start);
  EXPECT_GT(view.View().model()->rowCount(), 0);
  // Fewer than 25 000 rows may remain, so a filter that lets nearly everything through fails.
  EXPECT_LT(view.View().model()->rowCount(), static_cast<int>(kElements / 4));
  start = Clock::now();
  view.Filter()->clear();
  const double unfilterMs = MillisecondsSince(start);
  ASSERT_EQ(view.View().model()->rowCount(), static_cast<int>(kElements));

  constexpr int kPages = 100;
  start = Clock::now();
  // Steps of 1000 rows, from 0 to 100 000: 101 pages, hence the division by kPages + 1. The scroll
  // bar clamps the last value to its maximum, and grab() paints at once without waiting for the
  // event loop.
  for (int page = 0; page <= kPages; ++page) {
    view.View().verticalScrollBar()->setValue(page * static_cast<int>(kElements / kPages));
    view.View().viewport()->grab();
  }
  const double pageMs = MillisecondsSince(start) / (kPages + 1);
  const QString total = view.TotalsView().model()->index(0, area).data().toString();
  EXPECT_FALSE(total.isEmpty());
  std::printf("100 000 elements in the list: shown and sized %.0f ms (sizing alone %.0f ms), sorted by a number "
              "%.0f ms, by a text %.0f ms, filtered %.0f ms, unfiltered %.0f ms, %.2f ms per painted page\n",
              showMs, sizeMs, sortNumberMs, sortTextMs, filterMs, unfilterMs, pageMs);
}

}  // namespace
}  // namespace qto::test
