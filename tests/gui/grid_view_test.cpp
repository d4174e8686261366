// A grid view over a neutral grid, alone: the title row, cells read in place, following the grid
// after its handlers ran, reporting every row the user passes, and a grid of 100 000 rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include "app/qt/grid_view.h"
#include "gui/gui_support.h"
#include "support/layers.h"

namespace qto::test {
namespace {

using Clock = std::chrono::steady_clock;

// Keeps fractions of a millisecond, which the per-page average needs.
double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Each cell holds its own grid position, for example "r2c1" for row 2 and column 1, so a view that
// is off by one row shows it in the text. The fixed rows are set last, once the rows they are
// taken from exist.
StringGrid Filled(int cols, int rows, int fixed) {
  StringGrid grid(cols, rows, 0);
  grid.layout.name = "SGTest";
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) grid.SetCell(c, r, "r" + std::to_string(r) + "c" + std::to_string(c));
  grid.SetFixedRows(fixed);
  return grid;
}

// A view wired as the window wires it: a move goes to the grid, then the view shows the result.
struct Wired {
  // Members are built in the order they are declared: the application comes first because no
  // widget can exist without it, and the view last because its callback uses the grid and the list
  // of moves.
  explicit Wired(StringGrid& g)
      : app(&App()), grid(g), view(g, [this](int col, int row) {
          // The move is recorded before the grid decides on it, so refused rows are listed too.
          // Sync must follow SelectCell, as it copies the grid's decision back to the view.
          moves.push_back(row);
          grid.SelectCell(col, row);
          view.Sync();
        }) {
    view.resize(400, 24 * 8);
    view.show();
  }
  QApplication* app;
  StringGrid& grid;
  std::vector<int> moves;
  GridView view;
};

TEST(GridView, TheFixedRowIsTheTitleAndAnOrdinaryRowOtherwise) {
  App();
  StringGrid titled = Filled(3, 4, 1);
  GridView withTitle(titled, nullptr);
  EXPECT_FALSE(withTitle.horizontalHeader()->isHidden());
  // The title row is not a model row. With one fixed row, a model row is the grid row minus one,
  // so four grid rows give three and model row 0 shows "r1c0".
  EXPECT_EQ(withTitle.model()->rowCount(), 3);
  EXPECT_EQ(withTitle.model()->headerData(2, Qt::Horizontal).toString(), "r0c2");
  EXPECT_EQ(withTitle.model()->index(0, 0).data().toString(), "r1c0");

  StringGrid plain = Filled(3, 4, 0);
  GridView withoutTitle(plain, nullptr);
  EXPECT_TRUE(withoutTitle.horizontalHeader()->isHidden());
  EXPECT_EQ(withoutTitle.model()->rowCount(), 4);
  EXPECT_EQ(withoutTitle.model()->index(0, 0).data().toString(), "r0c0");
  // Cells are shown, never edited.
  EXPECT_FALSE(withoutTitle.model()->flags(withoutTitle.model()->index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_EQ(withoutTitle.editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST(GridView, ReadsTheGridsCellsInPlace) {
  App();
  StringGrid grid = Filled(2, 3, 1);
  GridView view(grid, nullptr);
  grid.SetCell(1, 2, "changed after the view was made");
  grid.SetCell(0, 0, "new title");
  // Model row 1 is grid row 2. No Sync was called, so a view that kept copies of the cells would
  // fail here.
  EXPECT_EQ(view.model()->index(1, 1).data().toString(), "changed after the view was made");
  EXPECT_EQ(view.model()->headerData(0, Qt::Horizontal).toString(), "new title");
  // A row the grid no longer has reads empty until the view catches up.
  grid.SetRowCount(2);
  // The view still counts two model rows, so the index is valid, but it stands for grid row 2,
  // which is gone. The model has to check the grid's present size before it reads a cell.
  EXPECT_FALSE(view.model()->index(1, 0).data().isValid());
}

TEST(GridView, FollowsTheGridsShapeWidthsEnablingSelectionAndTopRow) {
  App();
  StringGrid grid = Filled(2, 1, 0);
  GridView view(grid, nullptr);
  view.resize(300, 24 * 5);
  view.show();
  EXPECT_EQ(view.columnWidth(0), StringGrid::kDefaultColWidth);
  EXPECT_EQ(view.verticalHeader()->defaultSectionSize(), StringGrid::kDefaultRowHeight);

  // Everything from here to Sync changes only the grid, and one Sync must bring it all across. The
  // grid is enlarged first so that the cells, widths and rows used below exist.
  grid.SetColCount(4);
  grid.SetRowCount(50);
  for (int r = 0; r < 50; ++r) grid.SetCell(3, r, "cell " + std::to_string(r));
  grid.SetFixedRows(1);
  grid.SetColWidth(3, 10);
  grid.enabled = false;
  // The rectangle is left, top, right, bottom: columns 0 to 3 of rows 7 to 9.
  grid.SetSelection({0, 7, 3, 9});
  grid.SetTopRow(20);
  view.Sync();

  EXPECT_EQ(view.model()->rowCount(), 49);
  EXPECT_EQ(view.model()->columnCount(), 4);
  EXPECT_FALSE(view.horizontalHeader()->isHidden());
  EXPECT_EQ(view.model()->index(48, 3).data().toString(), "cell 49");
  EXPECT_EQ(view.columnWidth(3), 10) << "an all-empty column is 10 pixels wide";
  EXPECT_FALSE(view.isEnabled());
  // Grid row 7, the top of the selection, is model row 6 below the single title row.
  EXPECT_EQ(view.currentIndex(), view.model()->index(6, 0));
  std::vector<int> selected;
  for (const QModelIndex& index : view.selectionModel()->selectedRows()) selected.push_back(index.row() + 1);
  // Qt promises no order for the selected rows, so they are sorted before comparing.
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ(selected, (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(view.rowAt(0) + 1, 20) << "the grid's top row is the first row shown";

  // The user's scrolling becomes the grid's top row.
  view.verticalScrollBar()->setValue(30);
  // The scroll bar counts model rows, so 30 at the top means grid row 31.
  EXPECT_EQ(grid.TopRow(), 31);
}

TEST(GridView, ReportsEveryRowPassedWithArrowKeysAndMouse) {
  StringGrid grid = Filled(3, 8, 1);
  Wired wired(grid);
  ASSERT_EQ(grid.Row(), 1);
  // The keys are sent singly because handlers must see each row on the way: from row 1, four
  // presses report 2, 3, 4 and 5, not just the last.
  for (int i = 0; i < 4; ++i) QTest::keyClick(&wired.view, Qt::Key_Down);
  EXPECT_EQ(wired.moves, (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(grid.Row(), 5);
  QTest::keyClick(&wired.view, Qt::Key_Up);
  EXPECT_EQ(wired.moves.back(), 4);

  wired.moves.clear();
  ClickCell(wired.view, 1, 6);
  // Exactly one report is expected: neither the release nor the Sync inside the callback may send
  // the move a second time.
  EXPECT_EQ(wired.moves, (std::vector<int>{6}));
  EXPECT_EQ(grid.Row(), 6);
  EXPECT_EQ(grid.Selection(), (GridRect{0, 6, 2, 6})) << "a click selects the whole row";
  EXPECT_EQ(wired.view.selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(wired.view.selectionModel()->selectedRows().front().row(), 5);
}

TEST(GridView, AMoveTheGridRefusesLeavesTheViewOnTheGridsRow) {
  StringGrid grid = Filled(3, 8, 1);
  // Refuses row 4 alone; the handler is in place before the view is wired, so it judges each move.
  grid.onSelectCell = [](int, int row, bool& canSelect) { canSelect = row != 4; };
  Wired wired(grid);
  ClickCell(wired.view, 0, 3);
  ASSERT_EQ(grid.Row(), 3);
  ClickCell(wired.view, 0, 4);
  EXPECT_EQ(grid.Row(), 3);
  // Qt moves its own current item on the click, before the grid has refused. Both the current item
  // and the selection must be brought back, or the view would mark a row the grid is not on.
  EXPECT_EQ(wired.view.currentIndex().row() + 1, 3);
  ASSERT_EQ(wired.view.selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(wired.view.selectionModel()->selectedRows().front().row() + 1, 3);
}

TEST(GridView, AHundredThousandRowsScrollSmoothly) {
  App();
  // One title row and 100 000 rows of data.
  constexpr int kRows = 100'001;
  StringGrid grid(5, 1, 0);
  grid.SetRowCount(kRows);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < 5; ++c) grid.SetCell(c, r, "element " + std::to_string(r) + "/" + std::to_string(c));
  grid.SetFixedRows(1);

  auto start = Clock::now();
  GridView view(grid, nullptr);
  view.resize(1290, 379);
  view.show();
  // Covers making, sizing and showing the view; filling the grid above is left out of the time.
  const double syncMs = MillisecondsSince(start);

  // A page at a time through the whole grid, each page painted.
  constexpr int kPages = 200;
  // 100 000 / 200 gives steps of 500 rows, so the last step asks for 100 000. That is beyond the
  // end of the scroll bar, which stops at its maximum and so shows the last rows.
  const int step = (kRows - 1) / kPages;
  start = Clock::now();
  qint64 painted = 0;
  for (int page = 0; page <= kPages; ++page) {
    view.verticalScrollBar()->setValue(page * step);
    // Grabbing the viewport makes it paint at once; setting the scroll bar alone would only ask
    // for a repaint later, and the time would miss the painting.
    painted += view.viewport()->grab().toImage().sizeInBytes();
  }
  // The loop includes both ends, so 201 pages were painted.
  const double pageMs = MillisecondsSince(start) / (kPages + 1);
  std::printf("100 000 rows: view made and shown in %.1f ms, %.2f ms per painted page\n", syncMs, pageMs);
  EXPECT_GT(painted, 0);
  // Model row 99 999, which is grid row 100 000 because of the title.
  const QModelIndex lastRow = view.model()->index(kRows - 2, 0);
  EXPECT_TRUE(view.viewport()->rect().intersects(view.visualRect(lastRow))) << "scrolled to the last page";
  EXPECT_EQ(view.model()->index(kRows - 2, 4).data().toString(), "element 100000/4");
  EXPECT_LT(syncMs, 500.0);
  EXPECT_LT(pageMs, 50.0) << "a page must paint within a few frames, also on a busy machine";
}

}  // namespace
}  // namespace qto::test
