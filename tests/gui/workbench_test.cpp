// The window as a take-off workbench on our sample: the lists with the reports' quantities, sorted
// by a click on a title, filtered, summed in their footers and copied as text; the values of the
// selected object; a dropped IFC file converted and opened; the grids of a project left behind
// emptied; what the status bar says after a conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <QClipboard>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include "app/qt/values_pane.h"
#include "gui/window_fixture.h"
#include "text/measure_text.h"
#include "support/layers.h"

namespace qto::test {
namespace {

// Works through the sample project in the window and compares what the lists, footers, values
// pane, clipboard and status text show with each other. Most tests begin with the fixture's
// ConvertAndOpen(), which clicks through a conversion and the load that needs its files; others
// drop the file or call the window's own command. The helpers here find columns by title and read
// cells through the view's model, so they see rows as sorted and filtered at that moment. A row or
// column number is therefore good only until the next sort, filter or load.
class Workbench : public WindowTest {
 protected:
  ReportGridView& Elements() { return Table(Form().SGBldgElement).View(); }
  // Matches the start of a title because measured columns carry their unit after the name. The
  // first match wins, so "Material" could also hit "MaterialSet" if that came first. With no match
  // the failure is recorded, but the test goes on with column 0.
  int ColumnTitled(QAbstractItemView& view, const QString& prefix) {
    for (int col = 0; col < view.model()->columnCount(); ++col)
      if (view.model()->headerData(col, Qt::Horizontal).toString().startsWith(prefix)) return col;
    ADD_FAILURE() << "no column " << prefix.toStdString();
    return 0;
  }
  // Reads the cells in the order of the view's model, so an index into the result is also the row
  // to click on.
  std::vector<std::string> Column(QAbstractItemView& view, int col) {
    std::vector<std::string> cells;
    for (int row = 0; row < view.model()->rowCount(); ++row)
      cells.push_back(view.model()->index(row, col).data().toString().toStdString());
    return cells;
  }
  // Scrolls first, since a title outside the visible part can't be clicked; that takes at least
  // one row, as the scroll goes to a cell of row 0. The click lands in the middle of the title,
  // away from the edges where a header resizes its columns: a section at 120 that is 80 wide is
  // clicked at 160.
  void ClickTitle(QTableView& view, int col) {
    QHeaderView* header = view.horizontalHeader();
    view.scrollTo(view.model()->index(0, col));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2));
  }
  QString Status() { return Window().findChild<QLabel*>("StatusText")->text(); }
};

TEST_F(Workbench, TheListsShowTheReportsColumnsWithQuantitiesRightAligned) {
  // An ASSERT inside a helper only leaves the helper. This wrapper makes the test stop as well,
  // instead of going on with a project that never loaded.
  ASSERT_NO_FATAL_FAILURE(ConvertAndOpen());
  ReportGridView& elements = Elements();
  // The header as the element report's, measured columns with their unit.
  EXPECT_EQ(elements.model()->headerData(0, Qt::Horizontal).toString(), "Bldg Element");
  const int volume = ColumnTitled(elements, "NetVolume");
  EXPECT_TRUE(elements.model()->headerData(volume, Qt::Horizontal).toString().contains("m\u00b3"));
  // The trailing columns last, as the report ends its lines, the material ones at the end.
  const int columns = elements.model()->columnCount();
  // The last columns are counted from the end, so a change in the number of quantity columns
  // before them leaves these checks valid.
  EXPECT_EQ(elements.model()->headerData(columns - 1, Qt::Horizontal).toString(), "MaterialSet");
  EXPECT_EQ(elements.model()->headerData(columns - 2, Qt::Horizontal).toString(), "Material");
  EXPECT_EQ(elements.model()->headerData(columns - 3, Qt::Horizontal).toString(), "NoQuantityReason");
  EXPECT_EQ(elements.model()->headerData(columns - 4, Qt::Horizontal).toString(), "PartOf");
  EXPECT_EQ(elements.model()->headerData(columns - 5, Qt::Horizontal).toString(), "QuantitySource");
  const QModelIndex value = elements.model()->index(0, volume);
  EXPECT_FALSE(value.data().toString().isEmpty()) << "the wall has a volume";
  // The alignment is a set of flags and may hold a vertical part as well, so the bit is tested and
  // not the whole value.
  EXPECT_TRUE(value.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
  EXPECT_TRUE(elements.model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
}

// Numbers as numbers: report_table_test.cpp; here the clicks on a title of the element list.
TEST_F(Workbench, AClickOnATitleSortsAndASecondReverses) {
  ASSERT_NO_FATAL_FAILURE(ConvertAndOpen());
  ReportGridView& elements = Elements();
  const int name = ColumnTitled(elements, "Name");
  // Kept from before the first click, to show below that the click changed the order at all.
  const std::vector<std::string> listed = Column(elements, name);
  ClickTitle(elements, name);
  std::vector<std::string> sorted = listed;
  std::sort(sorted.begin(), sorted.end());
  // The expected order is that of std::sort on the strings, which compares them byte by byte,
  // capitals before small letters.
  EXPECT_EQ(Column(elements, name), sorted);
  EXPECT_NE(Column(elements, name), listed) << "the sample's list order is not by name";
  EXPECT_EQ(elements.horizontalHeader()->sortIndicatorSection(), name);
  ClickTitle(elements, name);
  // Reversing the list is right even with equal names, because two rows of the same name look
  // alike in this column.
  std::reverse(sorted.begin(), sorted.end());
  EXPECT_EQ(Column(elements, name), sorted);
  EXPECT_EQ(elements.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
  // The footer still adds up the same rows.
  const int volume = ColumnTitled(elements, "NetVolume");
  EXPECT_FALSE(Table(Form().SGBldgElement).TotalsView().model()->index(0, volume).data().toString().isEmpty());
}

// Our small house has layered walls: the pane lists each layer of the selected wall with its
// thickness and volume, and the filter finds the elements of a material.
TEST_F(Workbench, ThePaneListsTheLayersOfTheSelectedWallAndTheFilterFindsAMaterial) {
  // The house gets a folder of its own, so its class files stay apart from those of the other
  // sample.
  fs::create_directory(dir_ / "house");
  fs::copy_file(fs::path(QTO_SOURCE_DIR) / "samples" / "small-house.ifc", dir_ / "house" / "small-house.ifc");
  // This is the window's own command, given a path. It is not the fixture's helper of the same
  // name, which clicks through the file list.
  Window().ConvertAndOpen(QString::fromStdString((dir_ / "house" / "small-house.ifc").string()));
  ASSERT_TRUE(Form().ProjectLoaded());
  ReportTableView& table = Table(Form().SGBldgElement);
  ReportGridView& elements = table.View();
  ValuesPane& pane = *Window().Values();
  // Selects the first storey, whose elements the list then shows; the cells below are read after
  // that.
  ClickCell(View(Form().SGBuildingStorey), 0, 1);
  const int material = ColumnTitled(elements, "Material");
  // The lookup goes by the start of the title, so this makes sure that it did not stop at
  // "MaterialSet".
  ASSERT_EQ(elements.model()->headerData(material, Qt::Horizontal).toString(), "Material");
  const std::vector<std::string> cells = Column(elements, material);
  // The layers of an element stand in one cell, joined by " / ", so a cell with that separator has
  // at least two.
  const auto layered = std::find_if(cells.begin(), cells.end(),
                                    [](const std::string& cell) { return cell.find(" / ") != std::string::npos; });
  ASSERT_NE(layered, cells.end()) << "no element of several layers on the first storey";
  const int row = static_cast<int>(layered - cells.begin());
  // visualRect gives the cell's place in viewport coordinates, which is why the click goes to the
  // viewport and not to the view.
  QTest::mouseClick(elements.viewport(), Qt::LeftButton, {},
                    elements.visualRect(elements.model()->index(row, 1)).center());
  // A line of the pane holds the name, value, unit, source and kind in columns 0 to 4. The lines
  // of kind "material" are the layers, in the order of the wall.
  std::vector<QString> parts;
  for (int line = 0; line < pane.rowCount(); ++line)
    if (pane.item(line, 4)->text() == "material") parts.push_back(pane.item(line, 0)->text());
  // One layer more than there are slashes: "A / B / C" has two and gives three. This counts on
  // material names without a slash of their own.
  const size_t layers = static_cast<size_t>(std::count(layered->begin(), layered->end(), '/')) + 1;
  ASSERT_EQ(parts.size(), layers) << *layered;
  const std::string first = layered->substr(0, layered->find(" / "));
  EXPECT_TRUE(parts[0].startsWith(QString::fromStdString(first + ", layer 1, "))) << parts[0].toStdString();
  EXPECT_TRUE(parts[0].endsWith(" m")) << "its thickness: " << parts[0].toStdString();
  // The line is looked up again by its text, since parts holds only the names and not their rows.
  const int firstLine = pane.findItems(parts[0], Qt::MatchExactly).front()->row();
  EXPECT_EQ(pane.item(firstLine, 2)->text(), "m\u00b3");
  double volume = 0;
  // The volume is compared with zero only if the text could be read as a number, so an unreadable
  // cell fails as well.
  EXPECT_TRUE(ParseMeasure(pane.item(firstLine, 1)->text().toStdString(), volume) && volume > 0)
      << pane.item(firstLine, 1)->text().toStdString();

  // The filter keeps the elements of that material, whatever their name.
  QTest::keyClicks(table.Filter(), QString::fromStdString(first));
  // Read afresh, as the typed filter has changed the rows. There must be fewer than before, or the
  // filter could have done nothing and still pass the loop.
  const std::vector<std::string> kept = Column(elements, material);
  ASSERT_FALSE(kept.empty());
  EXPECT_LT(kept.size(), cells.size());
  for (const std::string& cell : kept) EXPECT_NE(cell.find(first), std::string::npos) << cell;
}

TEST_F(Workbench, TheFilterNarrowsTheElementsAndTheTotalsFollowTheRowsShown) {
  ASSERT_NO_FATAL_FAILURE(ConvertAndOpen());
  ReportTableView& table = Table(Form().SGBldgElement);
  ReportGridView& elements = table.View();
  const int rows = elements.model()->rowCount();
  ASSERT_GT(rows, 2);
  const int volume = ColumnTitled(elements, "NetVolume");

  // The footer's sum against the cells, added up here (no element of the ground floor is a part).
  const auto footer = [&] { return table.TotalsView().model()->index(0, volume).data().toString().toStdString(); };
  // Adds up the cells on show at the time of the call, so the same function serves before and
  // after filtering. Cells that hold no number are left out, and the sum is formatted as a measure
  // so that it can be compared with the footer as text.
  const auto sumOfCells = [&] {
    double sum = 0;
    for (const std::string& cell : Column(elements, volume)) {
      double number = 0;
      if (ParseMeasure(cell, number)) sum += number;
    }
    return FormatMeasure(sum);
  };
  // Stops the test if a row is part of another element, as the plain sum of all rows is the
  // expected total only without such rows.
  for (const std::string& partOf : Column(elements, ColumnTitled(elements, "PartOf"))) ASSERT_EQ(partOf, "");
  EXPECT_EQ(footer(), sumOfCells());
  EXPECT_EQ(table.TotalsView().model()->index(0, 0).data().toString(), QString("Total of %1 rows").arg(rows));

  ASSERT_NE(table.Filter(), nullptr);
  // Typed in capitals on purpose: the names are checked for "xterior", which fits "Exterior" and
  // "exterior", so the filter has to ignore case.
  QTest::keyClicks(table.Filter(), "EXTERIOR");
  const int filtered = elements.model()->rowCount();
  // Both bounds are needed: with no rows left the loop below would check nothing, and with all of
  // them left the filter would have had no effect.
  EXPECT_GT(filtered, 0);
  EXPECT_LT(filtered, rows);
  for (const std::string& name : Column(elements, ColumnTitled(elements, "Name")))
    EXPECT_NE(name.find("xterior"), std::string::npos) << name;
  EXPECT_EQ(footer(), sumOfCells()) << "the sum of the rows shown";
  table.Filter()->clear();
  EXPECT_EQ(elements.model()->rowCount(), rows);
}

TEST_F(Workbench, ARangeOfCellsCopiesAsTabSeparatedText) {
  ASSERT_NO_FATAL_FAILURE(ConvertAndOpen());
  ReportGridView& elements = Elements();
  QAbstractItemModel& model = *elements.model();
  elements.setFocus();
  // The two corners span a block of two rows and three columns, six cells in all.
  elements.selectionModel()->select(QItemSelection(model.index(0, 0), model.index(1, 2)),
                                    QItemSelectionModel::ClearAndSelect);
  QTest::keyClick(&elements, Qt::Key_C, Qt::ControlModifier);
  // Cells are parted by tabs and each row ends with a line break, the last one too.
  QString expected;
  for (int row = 0; row < 2; ++row)
    expected += model.index(row, 0).data().toString() + "\t" + model.index(row, 1).data().toString() + "\t" +
                model.index(row, 2).data().toString() + "\n";
  EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
  // Guards the comparison above, which would also hold if the cells and the clipboard were both
  // empty.
  EXPECT_TRUE(expected.startsWith("IfcWall")) << expected.toStdString();
}

TEST_F(Workbench, ThePaneListsEveryValueOfTheSelectedObject) {
  ASSERT_NO_FATAL_FAILURE(ConvertAndOpen());
  ReportGridView& elements = Elements();
  ValuesPane& pane = *Window().Values();
  ClickCell(View(Form().SGBuildingStorey), 0, 1);
  // The north wall, the first, has a volume from its base quantities.
  QTest::mouseClick(elements.viewport(), Qt::LeftButton, {}, elements.visualRect(elements.model()->index(0, 1)).center());
  // Counts the filled cells of the wall's row, each comparison adding 0 or 1. The pane must have
  // exactly that many lines.
  int filled = 0;
  for (int col = 0; col < elements.model()->columnCount(); ++col)
    filled += !elements.model()->index(0, col).data().toString().isEmpty();
  ASSERT_EQ(pane.rowCount(), filled) << "every value, no empty column";
  const auto items = pane.findItems("NetVolume", Qt::MatchExactly);
  // The pane keeps name and unit apart, so the exact name finds the line here, while the list's
  // title has to be searched by its start.
  ASSERT_EQ(items.size(), 1);
  const int line = items.front()->row();
  EXPECT_EQ(pane.item(line, 1)->text(),
            elements.model()->index(0, ColumnTitled(elements, "NetVolume")).data().toString());
  EXPECT_FALSE(pane.item(line, 1)->text().isEmpty());
  EXPECT_EQ(pane.item(line, 2)->text(), "m\u00b3");
  EXPECT_FALSE(pane.item(line, 3)->text().isEmpty()) << "the set the volume came from";
  EXPECT_EQ(pane.item(line, 4)->text(), "quantity");
}

TEST_F(Workbench, ADroppedIfcFileIsConvertedAndOpened) {
  MainWindow& window = Window();
  QMimeData data;
  // The events hold only a pointer to this data, so it has to outlive both of them.
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder_ + "demo-house.ifc"))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // sendEvent returns after the event has been handled, so the results can be checked at once
  // without waiting.
  QApplication::sendEvent(&window, &drop);
  EXPECT_TRUE(fs::exists(dir_ / "IfcProject.csv"));
  EXPECT_TRUE(Form().BSpaceQTO.enabled) << "the project is open";
  EXPECT_TRUE(window.windowTitle().contains("Demo House"));
  EXPECT_GT(Elements().model()->rowCount(), 0);
  EXPECT_EQ(window.RecentFolders().front().toStdString() + "/", folder_);

  // Anything else is not taken.
  QMimeData text;
  // This file exists by now, written by the conversion above. It is refused for its kind and not
  // because it is missing.
  text.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder_ + "IfcProject.csv"))});
  QDragEnterEvent other(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  // Starts the event as refused, so that an accepted state afterwards could come only from the
  // window's handling.
  other.setAccepted(false);
  QApplication::sendEvent(&window, &other);
  EXPECT_FALSE(other.isAccepted());
}

TEST_F(Workbench, AConversionSaysWhatToDoNextAndConvertAndOpenDoesBoth) {
  ASSERT_NO_FATAL_FAILURE(Convert());
  EXPECT_TRUE(Status().contains("IfcProject.csv")) << Status().toStdString();
  // Back to the conversion with the file picked again, which the command below needs to be
  // enabled.
  ClickRadio(FunctionItem(0));
  ASSERT_TRUE(ClickListItem(Files(), "demo-house.ifc"));
  QAction* both = Window().Action("actionConvertAndOpen");
  ASSERT_NE(both, nullptr);
  // Triggering a disabled action does nothing, so without this check a failure would show up only
  // later and less clearly.
  ASSERT_TRUE(both->isEnabled());
  both->trigger();
  EXPECT_TRUE(Form().BSpaceQTO.enabled);
  EXPECT_TRUE(Status().contains("storeys")) << Status().toStdString();
}

TEST_F(Workbench, AnotherFolderEmptiesTheGridsOfTheProjectLeft) {
  ASSERT_NO_FATAL_FAILURE(ConvertAndOpen());
  // The list must hold rows first, or finding it empty afterwards would prove nothing.
  ASSERT_GT(Elements().model()->rowCount(), 0);
  TempDir other;
  Window().OpenFolder(QString::fromStdString(other.dir()));
  EXPECT_EQ(Elements().model()->rowCount(), 0);
  EXPECT_EQ(Table(Form().SGSpace).View().model()->rowCount(), 0);
  // These grids go back to their single row, as at start-up, while the report tables go down to
  // none.
  EXPECT_EQ(View(Form().SGBuildingStorey).model()->rowCount(), 1);
  EXPECT_EQ(View(Form().SGProject).model()->rowCount(), 1);
  EXPECT_EQ(Table(Form().SGBldgElement).TotalsView().model()->rowCount(), 0) << "no totals left either";
}

TEST_F(Workbench, ChangingTheQuantitiesLoadsTheProjectAgain) {
  ASSERT_NO_FATAL_FAILURE(ConvertAndOpen());
  // The log grows with each load, so its length now is the mark against which the second load is
  // seen.
  const size_t lines = Form().Memo1.lines.size();
  ClickRadio(*Find<RadioGroupBox>("RGQuantities").Buttons().at(0));
  // Reads the choice from the form, to show that the click on the widget got through to it.
  EXPECT_EQ(Form().RGQuantities.ItemIndex(), 0);
  EXPECT_GT(Form().Memo1.lines.size(), lines + 10) << "a second load";
  EXPECT_TRUE(Form().BSpaceQTO.enabled);
  EXPECT_GT(Elements().model()->rowCount(), 0);
  // An override cursor applies to the whole application until it is restored, so one left behind
  // by the load would stay on every window.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace qto::test
