// The window as a person meets it: what it shows at start-up, where everything sits, the focus
// order, the size, and the executable itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>

#include "gui/window_fixture.h"
#include "support/layers.h"

namespace qto::test {
namespace {

using Names = std::vector<std::string>;

TEST_F(WindowTest, StartsOnTheLoadWithEverythingToComeDisabled) {
  MainWindow& window = Window();
  EXPECT_EQ(window.windowTitle(), "Quantity Takeoff");
  EXPECT_EQ(Find<QLabel>("LFunction").text(), "Select Project File ( IfcProject.csv ) :");

  auto& function = Find<RadioGroupBox>("RGFunction");
  EXPECT_EQ(function.title(), "Function");
  ASSERT_EQ(function.Buttons().size(), 2u);
  EXPECT_EQ(function.Buttons()[0]->text(), "Convert Ifc to csv");
  EXPECT_EQ(function.Buttons()[1]->text(), "Quantity Takeoff from csv");
  EXPECT_FALSE(function.Buttons()[0]->isChecked());
  EXPECT_TRUE(function.Buttons()[1]->isChecked());

  auto& separator = Find<RadioGroupBox>("RGoFSep");
  EXPECT_EQ(separator.title(), "CSV Output File fields Separator");
  Names items;
  for (QRadioButton* button : separator.Buttons()) items.push_back(button->text().toStdString());
  EXPECT_EQ(items, (Names{"comma", "semicolon", "tab", "pipe"}));
  EXPECT_TRUE(separator.Buttons()[1]->isChecked());
  EXPECT_TRUE(separator.isEnabled());

  EXPECT_EQ(Button("BOpenProject").text(), "Open Project");
  EXPECT_FALSE(Button("BOpenProject").isEnabled()) << "no file is picked yet";
  EXPECT_EQ(Button("BSpaceQTO").text(), "Space QTO");
  EXPECT_EQ(Button("BBldgElementsQTO").text(), "Bldg Elements QTO");
  EXPECT_FALSE(Button("BSpaceQTO").isEnabled());
  EXPECT_FALSE(Button("BBldgElementsQTO").isEnabled());

  MainForm& form = Form();
  for (StringGrid* grid : {&form.SGProject, &form.SGSite, &form.SGBuilding, &form.SGBuildingStorey, &form.SGSpace,
                           &form.SGBldgElement}) {
    GridView& view = View(*grid);
    EXPECT_FALSE(view.isEnabled()) << grid->layout.name;
    EXPECT_EQ(view.model()->rowCount(), 1) << grid->layout.name << ": one ordinary row, no title";
    EXPECT_TRUE(view.horizontalHeader()->isHidden()) << grid->layout.name;
    EXPECT_EQ(view.model()->columnCount(), 5) << grid->layout.name;
  }
  EXPECT_TRUE(Find<QPlainTextEdit>("Memo1").toPlainText().isEmpty());
  EXPECT_FALSE(form.exedir.empty()) << "FormActivate ran when the window first showed";

  // The lists open at the start folder; the sample is not a project file.
  EXPECT_EQ(Files().count(), 0);
  auto& folders = Find<QTreeWidget>("DirectoryListBox1");
  ASSERT_NE(folders.currentItem(), nullptr);
  EXPECT_EQ(folders.currentItem()->data(0, FolderTree::kPathRole).toString().toStdString(), folder_);
  EXPECT_EQ(Find<DriveBox>("DriveComboBox1").currentText().toStdString(), form.DriveComboBox1.Drive());
}

TEST_F(WindowTest, EveryControlSitsWhereItsLayoutSaysInItsFont) {
  MainWindow& window = Window();
  EXPECT_EQ(window.Canvas()->size(), QSize(1920, 1080));
  for (Control* control : Form().Controls()) {
    const ControlLayout& at = control->layout;
    auto* widget = window.Canvas()->findChild<QWidget*>(QString::fromStdString(at.name));
    ASSERT_NE(widget, nullptr) << at.name;
    EXPECT_EQ(widget->parentWidget(), window.Canvas()) << at.name;
    EXPECT_EQ(widget->geometry(), QRect(at.left, at.top, at.width, at.height)) << at.name;
    EXPECT_EQ(widget->font().pixelSize(), at.font.pixelSize) << at.name;
    EXPECT_EQ(widget->font().bold(), at.font.bold) << at.name;
    EXPECT_TRUE(widget->isVisible()) << at.name;
  }
  // A few places straight from the window table.
  EXPECT_EQ(View(Form().SGBldgElement).geometry(), QRect(463, 585, 1290, 379));
  EXPECT_EQ(Find<QLabel>("LFunction").font().pixelSize(), 16);
  EXPECT_FALSE(Find<QLabel>("LFunction").font().bold());
  EXPECT_EQ(Find<RadioGroupBox>("RGoFSep").font().pixelSize(), 11);
  EXPECT_EQ(Button("BOpenProject").font().pixelSize(), 13);
  EXPECT_TRUE(Button("BOpenProject").font().bold());
}

TEST_F(WindowTest, FillsTheWorkAreaWithAFixedBorderAndScrollsALayoutTooLargeForIt) {
  MainWindow& window = Window();
  const QRect area = window.screen()->availableGeometry();
  EXPECT_EQ(window.frameGeometry().size(), area.size());
  EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the border is fixed";
  // Whatever of the layout does not fit scrolls (the off-screen work area is 800 x 600).
  QScrollArea* scroll = window.ScrollArea();
  EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), std::max(0, 1920 - scroll->viewport()->width()));
  EXPECT_EQ(scroll->verticalScrollBar()->maximum(), std::max(0, 1080 - scroll->viewport()->height()));
  if (area.width() < 1920) {
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
    EXPECT_EQ(window.Canvas()->mapTo(&window, QPoint(1920, 0)).x(), scroll->viewport()->width())
        << "scrolled fully, the layout's right edge meets the window's";
  }
}

TEST_F(WindowTest, KeyboardFocusMovesInTheOrderOfTheLayout) {
  MainWindow& window = Window();
  std::map<QWidget*, std::string> names;
  for (const auto& [name, widget] : window.FocusWidgets()) names[widget] = name;
  Names order;
  QWidget* first = window.FocusWidgets().front().second;
  QWidget* widget = first;
  do {
    const auto known = names.find(widget);
    if (known != names.end() && (order.empty() || order.back() != known->second)) order.push_back(known->second);
    widget = widget->nextInFocusChain();
  } while (widget != first);
  EXPECT_EQ(order, (Names{"DriveComboBox1", "DirectoryListBox1", "FileListBox1", "BOpenProject", "SGProject", "SGSite",
                          "SGBuilding", "Memo1", "SGBuildingStorey", "SGSpace", "RGoFSep", "BSpaceQTO", "SGBldgElement",
                          "BBldgElementsQTO", "RGFunction"}));
  // Tab leaves the grids and the log instead of moving inside them.
  EXPECT_FALSE(View(Form().SGProject).tabKeyNavigation());
  EXPECT_TRUE(Find<QPlainTextEdit>("Memo1").tabChangesFocus());
}

TEST_F(WindowTest, PicturesShowOurIconsWithTheirHintsAndTheLabelTheCredits) {
  Window();
  const std::vector<std::pair<std::string, std::string>> pictures = {
      {"ISite", "Site"}, {"IBuilding", "Building"}, {"IBuildingStorey", "Storeys"},
      {"ISpaces", "Spaces"}, {"IBldgElement", "Building Elements"}};
  for (const auto& [name, hint] : pictures) {
    auto& label = Find<QLabel>(name);
    EXPECT_EQ(label.toolTip().toStdString(), hint) << name;
    EXPECT_EQ(label.pixmap().size(), QSize(62, 62)) << name << ": its icon is missing from the resources";
  }
  auto& project = Find<QLabel>("IProject");
  EXPECT_FALSE(project.pixmap().isNull());
  EXPECT_EQ(project.toolTip().toStdString(), Form().IProject.hint);
  // Six different pictures.
  std::set<qint64> images;
  for (const char* name : {"IProject", "ISite", "IBuilding", "IBuildingStorey", "ISpaces", "IBldgElement"})
    images.insert(Find<QLabel>(name).pixmap().toImage().cacheKey());
  EXPECT_EQ(images.size(), 6u);

  const QString credits = Find<QLabel>("Label1").text();
  EXPECT_EQ(credits.split('\n').size(), 3) << credits.toStdString();
  EXPECT_TRUE(credits.contains(QTO_VERSION)) << credits.toStdString();
}

TEST_F(WindowTest, TheFunctionSwitchChangesCaptionsAndMaskAndDisablesTheButton) {
  Window();
  ClickRadio(FunctionItem(0));
  EXPECT_EQ(Find<QLabel>("LFunction").text(), "Select IFC File :");
  EXPECT_EQ(Button("BOpenProject").text(), "Convert");
  ASSERT_EQ(Files().count(), 1);
  EXPECT_EQ(Files().item(0)->text(), "demo-house.ifc");

  ASSERT_TRUE(ClickListItem(Files(), "demo-house.ifc"));
  EXPECT_TRUE(Files().item(0)->isSelected());
  EXPECT_TRUE(Button("BOpenProject").isEnabled());
  // Control-click takes the file out of the selection again.
  ASSERT_TRUE(ClickListItem(Files(), "demo-house.ifc", Qt::ControlModifier));
  EXPECT_FALSE(Files().item(0)->isSelected());
  EXPECT_FALSE(Button("BOpenProject").isEnabled());

  ASSERT_TRUE(ClickListItem(Files(), "demo-house.ifc"));
  ClickRadio(FunctionItem(1));
  EXPECT_EQ(Find<QLabel>("LFunction").text(), "Select Project File ( IfcProject.csv ) :");
  EXPECT_EQ(Button("BOpenProject").text(), "Open Project");
  EXPECT_FALSE(Button("BOpenProject").isEnabled()) << "a switch disables the button even with a file picked";
  EXPECT_EQ(Files().count(), 0);
}

TEST_F(WindowTest, TheExecutableStartsIntoItsWindowAndKeepsRunning) {
  // It runs until the window is closed; the time limit ends it (status 124) unless it fails first.
  const RunResult run = test::Run("cd " + ShellQuote(dir_.path().string()) + " && QT_QPA_PLATFORM=offscreen timeout 2 " +
                            ShellQuote(BinDir() + "qto-gui"));
  EXPECT_EQ(run.exitCode, 124) << run.err;
}

}  // namespace
}  // namespace qto::test
