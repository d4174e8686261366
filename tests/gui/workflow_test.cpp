// The window driven through a whole take-off: convert our sample, open the project, browse the
// storeys, write the reports; and what happens around a job: progress, errors, activation.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include "gui/window_fixture.h"
#include "support/layers.h"

namespace qto::test {
namespace {

using Names = std::vector<std::string>;

// The view shows its grid exactly: the fixed row as the title, every cell below it, the column
// widths, the enabling, the current row and the selection.
void ExpectShowsGrid(GridView& view, const StringGrid& grid) {
  SCOPED_TRACE(grid.layout.name);
  // Grid rows count the title and view rows do not, so every lookup below shifts by this number:
  // with one fixed row, grid row 1 is view row 0.
  const int fixed = grid.FixedRows();
  EXPECT_EQ(!view.horizontalHeader()->isHidden(), fixed > 0);
  // The sizes are asserted first because the loops below index the model by the grid's counts. A
  // failed assertion returns only from this helper, so the calling test still goes on to its next
  // grid.
  ASSERT_EQ(view.model()->rowCount(), grid.RowCount() - fixed);
  ASSERT_EQ(view.model()->columnCount(), grid.ColCount());
  for (int col = 0; col < grid.ColCount(); ++col) {
    if (fixed > 0) {
      EXPECT_EQ(view.model()->headerData(col, Qt::Horizontal).toString().toStdString(), grid.Cell(col, 0));
    }
    for (int row = fixed; row < grid.RowCount(); ++row)
      EXPECT_EQ(view.model()->index(row - fixed, col).data().toString().toStdString(), grid.Cell(col, row));
    EXPECT_EQ(view.columnWidth(col), grid.ColWidth(col));
  }
  EXPECT_EQ(view.isEnabled(), grid.enabled);
  // An invalid current index has row -1, so with one fixed row a view without a current row
  // matches only when the grid stands on row 0.
  EXPECT_EQ(view.currentIndex().row() + fixed, grid.Row());
  const GridRect& rect = grid.Selection();
  for (int row = fixed; row < grid.RowCount(); ++row) {
    // Only column 0 is asked, which is why the expectation also needs rect.left == 0: a selection
    // that starts further right leaves this cell unselected.
    EXPECT_EQ(view.selectionModel()->isSelected(view.model()->index(row - fixed, 0)),
              row >= rect.top && row <= rect.bottom && rect.left == 0)
        << "row " << row;
  }
}

// A case-sensitive substring search over the whole view, so "Bedroom" is not found in "Partition
// bedroom".
bool Shows(QAbstractItemView& view, const std::string& text) { return ViewText(view).find(text) != std::string::npos; }

// The four grids above the lists; the space and element lists are report tables.
std::vector<StringGrid*> AllGrids(MainForm& f) { return {&f.SGProject, &f.SGSite, &f.SGBuilding, &f.SGBuildingStorey}; }

TEST_F(WindowTest, ConvertsOurSampleAndOpensItIntoTheGrids) {
  // A fatal failure inside a helper only leaves that helper. The macro passes it on and ends the
  // test here, before later steps work on files that were not made.
  ASSERT_NO_FATAL_FAILURE(Convert());
  MainForm& form = Form();
  // Every log line of the conversion is in the memo, in order.
  auto& memo = Find<QPlainTextEdit>("Memo1");
  // front() below needs at least one line. The block count alone would not show an empty log
  // clearly, because an empty text document still has one block.
  ASSERT_FALSE(form.Memo1.lines.empty());
  EXPECT_EQ(memo.document()->blockCount(), static_cast<int>(form.Memo1.lines.size()));
  EXPECT_EQ(memo.document()->findBlockByNumber(0).text().toStdString(), form.Memo1.lines.front());

  ASSERT_NO_FATAL_FAILURE(Open());
  for (StringGrid* grid : AllGrids(form)) ExpectShowsGrid(View(*grid), *grid);
  for (StringGrid* grid : {&form.SGProject, &form.SGSite, &form.SGBuilding, &form.SGBuildingStorey}) {
    EXPECT_TRUE(View(*grid).isEnabled()) << grid->layout.name;
    EXPECT_FALSE(View(*grid).horizontalHeader()->isHidden()) << grid->layout.name << " has its title row";
  }
  EXPECT_TRUE(Shows(View(form.SGProject), "Demo House"));
  GridView& storeys = View(form.SGBuildingStorey);
  // The title row is in the header and not in the model, so two rows mean two storeys.
  ASSERT_EQ(storeys.model()->rowCount(), 2);
  EXPECT_TRUE(Shows(storeys, "Ground floor"));
  EXPECT_TRUE(Shows(storeys, "Upper floor"));
  // The first storey's spaces and elements; texts stay UTF-8 all the way ("Küche").
  EXPECT_TRUE(Shows(Table(form.SGSpace).View(), "K\xC3\xBC" "che"));
  EXPECT_TRUE(Shows(Table(form.SGSpace).View(), "Living room"));
  // This space belongs to the upper floor. Finding it here would mean the list shows more than the
  // selected storey.
  EXPECT_FALSE(Shows(Table(form.SGSpace).View(), "Bedroom"));
  EXPECT_TRUE(Shows(Table(form.SGBldgElement).View(), "Exterior wall north"));
  EXPECT_TRUE(Table(form.SGSpace).View().isEnabled());
  EXPECT_TRUE(Table(form.SGBldgElement).View().isEnabled());

  EXPECT_TRUE(Button("BSpaceQTO").isEnabled());
  EXPECT_TRUE(Button("BBldgElementsQTO").isEnabled());
  EXPECT_FALSE(Button("BOpenProject").isEnabled());
  EXPECT_TRUE(Find<RadioGroupBox>("RGoFSep").isEnabled()) << "the separator applies to the next reports";
  EXPECT_TRUE(Button("BWorkbook").isEnabled());
  // folder_ ends with a separator, so that file names can be appended to it directly. The title
  // shows the folder without it, hence the last character is cut: "/tmp/x/" becomes "/tmp/x".
  EXPECT_EQ(Window().windowTitle().toStdString(),
            "Quantity Takeoff \u2014 Demo House \u2014 " + folder_.substr(0, folder_.size() - 1));
  EXPECT_TRUE(Window().findChild<QLabel*>("StatusText")->text().contains("2 storeys"));
  // Checked a second time because the load adds lines of its own, and the memo must keep one block
  // per line after them too.
  EXPECT_EQ(memo.document()->blockCount(), static_cast<int>(form.Memo1.lines.size()));
}

TEST_F(WindowTest, ArrowKeysAndClicksInTheStoreyGridChangeTheLists) {
  ASSERT_NO_FATAL_FAILURE(ConvertAndOpen());
  MainForm& form = Form();
  GridView& storeys = View(form.SGBuildingStorey);
  // Row 0 is the title, so 1 is the first storey, where the load leaves the selection. The key
  // presses below count from here.
  ASSERT_EQ(form.SGBuildingStorey.Row(), 1);

  QTest::keyClick(&storeys, Qt::Key_Down);
  EXPECT_EQ(form.SGBuildingStorey.Row(), 2);
  EXPECT_TRUE(Shows(Table(form.SGSpace).View(), "Bedroom"));
  EXPECT_FALSE(Shows(Table(form.SGSpace).View(), "Living room"));
  EXPECT_TRUE(Shows(Table(form.SGBldgElement).View(), "Partition bedroom"));
  EXPECT_FALSE(Shows(Table(form.SGBldgElement).View(), "Exterior wall north"));
  // The lists alone would not show a view whose highlight stayed behind. This also compares
  // current row and selection, in the storey grid and in the three above it.
  for (StringGrid* grid : AllGrids(form)) ExpectShowsGrid(View(*grid), *grid);

  QTest::keyClick(&storeys, Qt::Key_Up);
  EXPECT_EQ(form.SGBuildingStorey.Row(), 1);
  EXPECT_TRUE(Shows(Table(form.SGSpace).View(), "Living room"));

  // The Up key has put the grid back on row 1, so this click is a real change of row and not a
  // click on the row already selected.
  ClickCell(storeys, 2, 2);
  EXPECT_EQ(form.SGBuildingStorey.Row(), 2);
  EXPECT_TRUE(Shows(Table(form.SGSpace).View(), "Bedroom"));
  for (StringGrid* grid : AllGrids(form)) ExpectShowsGrid(View(*grid), *grid);

  // A click in an upper grid only selects its row.
  const std::string spaces = ViewText(Table(form.SGSpace).View());
  ClickCell(View(form.SGProject), 1, 1);
  EXPECT_EQ(ViewText(Table(form.SGSpace).View()), spaces);
}

TEST_F(WindowTest, ReportButtonsWriteTheirFilesSayWhereAndComeBack) {
  ASSERT_NO_FATAL_FAILURE(ConvertAndOpen());
  auto& status = *Window().findChild<QLabel*>("StatusText");
  QAction* showFolder = Window().Action("actionShowReport");
  ASSERT_NE(showFolder, nullptr);
  EXPECT_FALSE(showFolder->isEnabled()) << "no report yet";
  // The separator is the default one, ";".
  QTest::mouseClick(&Button("BSpaceQTO"), Qt::LeftButton);
  ASSERT_TRUE(fs::exists(dir_ / "_Space_QTO.csv"));
  // The click returns after its handler has run, so the button can be checked at once, without
  // waiting.
  EXPECT_TRUE(Button("BSpaceQTO").isEnabled());
  EXPECT_EQ(status.text().toStdString(), "Wrote " + folder_ + "_Space_QTO.csv");
  EXPECT_TRUE(showFolder->isEnabled()) << "the action that opens the report's folder";
  // rfind with position 0 can match only at the start, so this is a "starts with" test that leaves
  // the rest of the log line open.
  EXPECT_EQ(Form().Memo1.lines.back().rfind("wrote " + folder_ + "_Space_QTO.csv", 0), 0u);
  const std::string spaces = ReadFile(dir_ / "_Space_QTO.csv");
  EXPECT_NE(spaces.find("Bedroom"), std::string::npos);
  EXPECT_NE(spaces.find(';'), std::string::npos);

  QTest::mouseClick(&Button("BBldgElementsQTO"), Qt::LeftButton);
  ASSERT_TRUE(fs::exists(dir_ / "_BldgElement_QTO.csv"));
  EXPECT_TRUE(Button("BBldgElementsQTO").isEnabled());
  // The separator is part of the expected start, so one comparison covers both the first heading
  // and the character that follows it.
  EXPECT_EQ(ReadFile(dir_ / "_BldgElement_QTO.csv").rfind("Bldg Element;", 0), 0u);
  EXPECT_EQ(status.text().toStdString(), "Wrote " + folder_ + "_BldgElement_QTO.csv");

  // The workbook, from the menu.
  Window().Action("actionWorkbook")->trigger();
  ASSERT_TRUE(fs::exists(dir_ / "_QTO.xlsx"));
  EXPECT_EQ(status.text().toStdString(), "Wrote " + folder_ + "_QTO.xlsx");

  // Pressed again, they write again.
  fs::remove(dir_ / "_Space_QTO.csv");
  QTest::mouseClick(&Button("BSpaceQTO"), Qt::LeftButton);
  // The file's existence proves a second write only because the first one was removed before the
  // click.
  EXPECT_TRUE(fs::exists(dir_ / "_Space_QTO.csv"));
}

TEST_F(WindowTest, TheSeparatorPickedInTheWindowReachesTheReports) {
  ASSERT_NO_FATAL_FAILURE(Convert());
  ClickRadio(*Find<RadioGroupBox>("RGoFSep").Buttons().at(3));
  // The index must have reached the form before the load and the report, which take the separator
  // from there. Item 3 is "|", as the report's first heading shows below.
  EXPECT_EQ(Form().RGoFSep.ItemIndex(), 3);
  ASSERT_NO_FATAL_FAILURE(Open());
  QTest::mouseClick(&Button("BBldgElementsQTO"), Qt::LeftButton);
  EXPECT_EQ(ReadFile(dir_ / "_BldgElement_QTO.csv").rfind("Bldg Element|", 0), 0u);
  // Picked again after the load, with the byte-order mark: the next report follows.
  ASSERT_TRUE(Find<RadioGroupBox>("RGoFSep").isEnabled());
  ClickRadio(*Find<RadioGroupBox>("RGoFSep").Buttons().at(0));
  // click() toggles, so the expected mark in the report relies on the box being off until now.
  Find<QCheckBox>("CBByteOrderMark").click();
  QTest::mouseClick(&Button("BBldgElementsQTO"), Qt::LeftButton);
  // The mark has to be the very first bytes of the file, followed by the heading with item 0's
  // comma. This also shows that the report with "|" was replaced and not appended to.
  EXPECT_EQ(ReadFile(dir_ / "_BldgElement_QTO.csv").rfind(std::string(kByteOrderMark) + "Bldg Element,", 0), 0u);
}

TEST_F(WindowTest, SavesAPictureOfTheLoadedWindow) {
  ASSERT_NO_FATAL_FAILURE(ConvertAndOpen());
  Window().resize(1280, 720);
  const QPixmap picture = Window().grab();
  // A pixmap's size is in device pixels, so this holds at a scale factor of 1. At a factor of 2
  // the same window would give 2560 x 1440.
  EXPECT_EQ(picture.size(), QSize(1280, 720));
  // BinDir() ends with a separator, so the first parent_path() only drops that and the second goes
  // up one folder: "/b/bin/" becomes "/b/bin", then "/b".
  const fs::path file = fs::path(BinDir()).parent_path().parent_path() / "qto-gui-window.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG")) << file;
  // A window painted in one flat colour compresses to far less than this, so the limit tells a
  // drawn window from an empty one.
  EXPECT_GT(fs::file_size(file), 10000u);
}

TEST_F(WindowTest, ActivationResetsTheWindowOnlyAtStartUp) {
  ASSERT_NO_FATAL_FAILURE(ConvertAndOpen());
  MainForm& form = Form();
  const int storeyRows = form.SGBuildingStorey.RowCount();
  const size_t logLines = form.Memo1.lines.size();
  MainWindow& window = Window();
  // Focus coming back, the window hidden and shown again.
  QEvent activate(QEvent::WindowActivate);
  // sendEvent delivers at once and leaves the event with the caller, so one object on the stack
  // can be sent twice. A posted event would have to be on the heap.
  QApplication::sendEvent(&window, &activate);
  window.hide();
  window.show();
  QApplication::sendEvent(&window, &activate);
  EXPECT_EQ(form.SGBuildingStorey.RowCount(), storeyRows);
  EXPECT_TRUE(View(form.SGBuildingStorey).isEnabled());
  EXPECT_TRUE(Button("BSpaceQTO").isEnabled());
  EXPECT_TRUE(Button("BBldgElementsQTO").isEnabled());
  EXPECT_EQ(form.Memo1.lines.size(), logLines);
}

TEST_F(WindowTest, AMissingConfigurationFileShowsTheErrorBoxAndLeavesTheWindowUsable) {
  ASSERT_NO_FATAL_FAILURE(Convert());
  // The program's folder without one of its take-off configuration files.
  TempDir exedir;
  // The whole folder is copied so that exactly one file is missing and the shipped data stays
  // untouched for other tests.
  fs::copy(fs::path(QTO_SOURCE_DIR) / "data", exedir.path(), fs::copy_options::recursive);
  fs::remove(exedir / "QTO-PSetsToRead.txt");
  MainForm& form = Form();
  const std::string shippedExedir = form.exedir;
  form.exedir = exedir.dir();

  // A modal box holds up the click that raised it, so the watch has to be in place before the load
  // starts.
  MessageBoxWatch boxes;
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_EQ(boxes.count, 1) << "no error box";
  EXPECT_EQ(boxes.lastIcon, QMessageBox::Critical);
  EXPECT_TRUE(boxes.lastText.contains("QTO-PSetsToRead.txt")) << boxes.lastText.toStdString();
  EXPECT_EQ(form.Memo1.lines.back(), "reading QTO-PSetsToRead.txt") << "the load stopped at that step";
  EXPECT_FALSE(Button("BSpaceQTO").isEnabled()) << "the report buttons keep their state";
  // Override cursors are stacked, so a null here means that the failed load took back each one it
  // had set.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is gone";
  EXPECT_FALSE(Window().ProgressBar()->isVisible());

  // The window goes on: a click in the file list brings the button back, and with the file in
  // place the load completes.
  form.exedir = shippedExedir;
  ASSERT_TRUE(ClickListItem(Files(), "IfcProject.csv"));
  // A disabled button ignores mouse clicks, so without this check the next click could do nothing
  // and the failure would show up further down.
  ASSERT_TRUE(Button("BOpenProject").isEnabled());
  QTest::mouseClick(&Button("BOpenProject"), Qt::LeftButton);
  // The count is still that of the first load, so the second one raised no box.
  EXPECT_EQ(boxes.count, 1);
  EXPECT_TRUE(Button("BSpaceQTO").isEnabled());
  EXPECT_TRUE(Shows(Table(form.SGSpace).View(), "Living room"));
}

// What the window shows while a job runs, seen from a timer: the job lets timers and paint events
// through, and no user input.
struct JobWatch {
  // The timer's handler keeps this object's address and a reference to the window, so a watch must
  // stay where it was made and must not outlive the window.
  explicit JobWatch(MainWindow& window) {
    // With interval 0 the timer fires whenever the event loop runs and has nothing else to do, so
    // each time the job lets events through there is a chance for a tick.
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [this, &window] {
      ++ticks;
      const QCursor* cursor = QApplication::overrideCursor();
      if (cursor && cursor->shape() == Qt::WaitCursor) ++waitCursor;
      if (window.ProgressBar()->isVisible()) {
        ++progressShown;
        // Taken only while the bar is visible, so a value left in a hidden bar is not mistaken for
        // progress.
        lastValue = window.ProgressBar()->value();
      }
      memoLines = window.findChild<QPlainTextEdit*>("Memo1")->document()->blockCount();
    });
    timer.start();
  }
  QTimer timer;
  // The other counters are compared with this one: when they are equal, the condition held at
  // every tick and not just at some.
  int ticks = 0;
  int waitCursor = 0;
  int progressShown = 0;
  int lastValue = -1;
  int memoLines = 0;
};

TEST_F(WindowTest, AJobShowsTheWaitCursorAndItsProgress) {
  Window();
  {
    JobWatch watch(Window());
    ASSERT_NO_FATAL_FAILURE(Convert());
    EXPECT_GT(watch.ticks, 0) << "the conversion never let the window repaint";
    EXPECT_EQ(watch.waitCursor, watch.ticks);
    EXPECT_EQ(watch.progressShown, watch.ticks);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(Window().ProgressBar()->isVisible());

  JobWatch watch(Window());
  const size_t before = Form().Memo1.lines.size();
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_GT(watch.ticks, 0) << "the load never let the window repaint";
  EXPECT_EQ(watch.waitCursor, watch.ticks);
  EXPECT_EQ(watch.progressShown, watch.ticks);
  EXPECT_GT(watch.lastValue, 0) << "the load's steps move the bar";
  EXPECT_GT(watch.memoLines, static_cast<int>(before)) << "the log grows while the load runs";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(Window().ProgressBar()->isVisible());

  // The load ran beside the window on threads of its own; its lines reached the memo in the order
  // the command line writes them.
  const RunResult takeoff = qto::test::Run(ShellQuote(BinDir() + "qto") + " takeoff -v " + ShellQuote(folder_));
  ASSERT_EQ(takeoff.exitCode, 0) << takeoff.err;
  std::string memo;
  for (size_t line = before; line < Form().Memo1.lines.size(); ++line) memo += Form().Memo1.lines[line] + "\n";
  // The command line ends with what the reports log (the house's material report has no rows) and
  // a summary line per report, which the load itself does not log.
  const std::string log = takeoff.err.substr(0, takeoff.err.find("   > Warning : _Material_QTO.csv has no rows\n"));
  EXPECT_NE(takeoff.err.find("\n_Space_QTO.csv: "), std::string::npos) << takeoff.err;
  EXPECT_EQ(memo, log);
}

TEST_F(WindowTest, AutosizecolMeasuresWithTheGridsFont) {
  ASSERT_NO_FATAL_FAILURE(ConvertAndOpen());
  MainForm& form = Form();
  for (StringGrid* grid : {&form.SGProject, &form.SGBuildingStorey}) {
    const QFontMetrics metrics = View(*grid).fontMetrics();
    for (int col = 0; col < grid->ColCount(); ++col) {
      int widest = 0;
      // Starts at row 0, unlike the loops that skip the fixed row, because the title takes part in
      // the width as well.
      for (int row = 0; row < grid->RowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(grid->Cell(col, row))));
      // The margin is 10 pixels on top of the widest text: 80 gives 90, and a column of empty
      // cells is 10 wide. The grid's width and the view's are checked separately, since each holds
      // its own.
      EXPECT_EQ(grid->ColWidth(col), widest + 10) << grid->layout.name << " column " << col;
      EXPECT_EQ(View(*grid).columnWidth(col), widest + 10) << grid->layout.name << " column " << col;
    }
  }
}

}  // namespace
}  // namespace qto::test

namespace qto::test {
namespace {

TEST_F(WindowTest, OpensARealExportAndBrowsesEveryStorey) {
  const std::string samples = SharedSamplesDir();
  if (samples.empty()) GTEST_SKIP() << "shared samples not found (../shared/samples or QTO_SHARED_SAMPLES)";
  // The window works on a copy in the test's own folder, so the files it writes do not end up
  // among the shared samples.
  fs::copy_file(fs::path(samples) / "AC20-FZK-Haus.ifc", dir_ / "AC20-FZK-Haus.ifc");
  Window();
  ClickRadio(FunctionItem(0));
  ASSERT_TRUE(ClickListItem(Files(), "AC20-FZK-Haus.ifc"));
  auto start = std::chrono::steady_clock::now();
  // The click returns when the conversion is done, so the time around it is that of the whole job.
  // The times are printed and not checked, as they depend on the machine.
  QTest::mouseClick(&Button("BOpenProject"), Qt::LeftButton);
  const double convertMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  start = std::chrono::steady_clock::now();
  ASSERT_NO_FATAL_FAILURE(Open());
  const double loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("AC20-FZK-Haus through the window: conversion %.0f ms, load %.0f ms\n", convertMs, loadMs);

  MainForm& form = Form();
  ASSERT_TRUE(form.BSpaceQTO.enabled) << "the load did not complete";
  GridView& storeys = View(form.SGBuildingStorey);
  // With fewer than two storeys the loop below would not run once, and the test would pass without
  // browsing.
  ASSERT_GE(storeys.model()->rowCount(), 2);
  // Down through every storey and back up: each step shows that storey's lists.
  for (int row = 2; row <= storeys.model()->rowCount(); ++row) {
    QTest::keyClick(&storeys, Qt::Key_Down);
    // Fatal, because after one lost key press each later row would be off by one and fail as well.
    // With three storeys the loop expects rows 2 and 3.
    ASSERT_EQ(form.SGBuildingStorey.Row(), row);
    for (StringGrid* grid : AllGrids(form)) ExpectShowsGrid(View(*grid), *grid);
  }
  // In a table view Home alone moves to the first column of the same row; with Ctrl it goes to the
  // first row too, in one jump over all storeys.
  QTest::keyClick(&storeys, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(form.SGBuildingStorey.Row(), 1);
  for (StringGrid* grid : AllGrids(form)) ExpectShowsGrid(View(*grid), *grid);
}

}  // namespace
}  // namespace qto::test

namespace qto::test {
namespace {

// The take-off of a large project lives in the lists, measured in gui/large_lists_test.cpp.
}  // namespace
}  // namespace qto::test
