// The window as a person meets it: what it shows at start-up, where everything sits, the focus
// order, the size, and the executable itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextBrowser>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTest>
#include <QTreeWidget>

#include "app/qt/help_dialog.h"
#include "gui/window_fixture.h"
#include "support/layers.h"

namespace qto::test {
namespace {

using Names = std::vector<std::string>;

// Drives the real window widget by widget and compares what it shows with fixed texts and with the
// form behind it. Each test gets a fresh fixture, so it starts with empty settings and a temporary
// folder as the current one. The window is made at the first call of Window(); Form(), Find(),
// Button(), View() and Table() all go through that call. Widgets are looked up by object name,
// which is also the name in a control's layout, and this ties the two sides together. The last
// test leaves the fixture's window aside and starts the program as a process.
TEST_F(WindowTest, StartsOnTheLoadWithEverythingToComeDisabled) {
  MainWindow& window = Window();
  EXPECT_EQ(window.windowTitle(), "Quantity Takeoff");
  EXPECT_EQ(Find<QLabel>("LFunction").text(), "Select Project File ( IfcProject.csv ) :");

  auto& function = Find<RadioGroupBox>("RGFunction");
  EXPECT_EQ(function.title(), "Function");
  // The size is asserted, not just expected, because the lines below index into the list and would
  // read past its end if a button were missing.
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
  // Index 1 is the semicolon in the order checked just above, so the two checks together say which
  // separator is preset.
  EXPECT_TRUE(separator.Buttons()[1]->isChecked());
  EXPECT_TRUE(separator.isEnabled());

  EXPECT_EQ(Button("BOpenProject").text(), "Open Project");
  EXPECT_FALSE(Button("BOpenProject").isEnabled()) << "no file is picked yet";
  EXPECT_EQ(Button("BSpaceQTO").text(), "Space QTO");
  EXPECT_EQ(Button("BBldgElementsQTO").text(), "Bldg Elements QTO");
  EXPECT_FALSE(Button("BSpaceQTO").isEnabled());
  EXPECT_FALSE(Button("BBldgElementsQTO").isEnabled());
  EXPECT_EQ(Button("BWorkbook").text(), "Excel workbook");
  EXPECT_FALSE(Button("BWorkbook").isEnabled());
  Names units;
  for (QRadioButton* button : Find<RadioGroupBox>("RGUnits").Buttons()) units.push_back(button->text().toStdString());
  EXPECT_EQ(units, (Names{"model", "SI"}));
  EXPECT_EQ(Find<RadioGroupBox>("RGUnits").title(), "Units");
  Names quantities;
  for (QRadioButton* button : Find<RadioGroupBox>("RGQuantities").Buttons())
    quantities.push_back(button->text().toStdString());
  EXPECT_EQ(quantities, (Names{"from the file", "fill from geometry", "geometry only", "checked on geometry"}));
  EXPECT_EQ(Find<QCheckBox>("CBByteOrderMark").text(), "Byte-order mark");
  EXPECT_FALSE(Find<QCheckBox>("CBByteOrderMark").isChecked());

  MainForm& form = Form();
  // These four grids keep one row even when they hold nothing, while the two report tables below
  // start with no row at all.
  for (StringGrid* grid : {&form.SGProject, &form.SGSite, &form.SGBuilding, &form.SGBuildingStorey}) {
    GridView& view = View(*grid);
    EXPECT_FALSE(view.isEnabled()) << grid->layout.name;
    EXPECT_EQ(view.model()->rowCount(), 1) << grid->layout.name << ": one ordinary row, no title";
    EXPECT_TRUE(view.horizontalHeader()->isHidden()) << grid->layout.name;
    EXPECT_EQ(view.model()->columnCount(), 5) << grid->layout.name;
  }
  for (StringGrid* grid : {&form.SGSpace, &form.SGBldgElement}) {
    EXPECT_FALSE(Table(*grid).isEnabled()) << grid->layout.name;
    EXPECT_EQ(Table(*grid).View().model()->rowCount(), 0) << grid->layout.name;
  }
  EXPECT_TRUE(Find<QPlainTextEdit>("Memo1").toPlainText().isEmpty());
  EXPECT_FALSE(form.exedir.empty()) << "FormActivate ran when the window first showed";

  // The lists open at the start folder; the sample is not a project file.
  EXPECT_EQ(Files().count(), 0);
  auto& folders = Find<QTreeWidget>("DirectoryListBox1");
  // The test stops here on null, since the next check reads through the pointer.
  ASSERT_NE(folders.currentItem(), nullptr);
  // folder_ is a canonical path with a final slash, so the tree has to store its paths in that
  // form too, with symbolic links resolved.
  EXPECT_EQ(folders.currentItem()->data(0, FolderTree::kPathRole).toString().toStdString(), folder_);
  EXPECT_EQ(Find<DriveBox>("DriveComboBox1").currentText().toStdString(), form.DriveComboBox1.Drive());
}

// Walks the form's controls and holds each widget against its own layout entry, so a control added
// to the form is covered without a change here.
TEST_F(WindowTest, EveryControlIsShownInsideTheWindowInItsFont) {
  MainWindow& window = Window();
  for (Control* control : Form().Controls()) {
    const ControlLayout& at = control->layout;
    // The search starts at the canvas and goes by the layout's name. A control whose widget has
    // another name, or sits outside the canvas, comes back as null.
    auto* widget = window.Canvas()->findChild<QWidget*>(QString::fromStdString(at.name));
    ASSERT_NE(widget, nullptr) << at.name;
    EXPECT_TRUE(widget->isVisible()) << at.name;
    // A widget's own position is relative to its direct parent. mapTo carries its top left corner
    // up to the canvas, so widgets nested in boxes are measured on the same scale as the rest.
    const QRect inCanvas(widget->mapTo(window.Canvas(), QPoint(0, 0)), widget->size());
    EXPECT_TRUE(window.Canvas()->rect().contains(inCanvas)) << at.name << " is cut by the window's border";
    // Only the font checks are skipped for item views; they have already been through the checks
    // for visibility and place.
    if (dynamic_cast<QAbstractItemView*>(widget)) continue;  // the grids keep the toolkit's font
    EXPECT_EQ(widget->font().pixelSize(), at.font.pixelSize) << at.name;
    EXPECT_EQ(widget->font().bold(), at.font.bold) << at.name;
  }
  // The loop compares widgets with the layout, so a wrong size in the layout itself would pass it.
  // These literal values pin a few entries down.
  EXPECT_EQ(Find<QLabel>("LFunction").font().pixelSize(), 16);
  EXPECT_FALSE(Find<QLabel>("LFunction").font().bold());
  EXPECT_EQ(Find<RadioGroupBox>("RGoFSep").font().pixelSize(), 11);
  EXPECT_TRUE(Button("BOpenProject").font().bold());
}

// Layouts instead of fixed places: the window fits a small screen, and the room a larger window
// has goes to the lists.
TEST_F(WindowTest, FitsTheScreenAndGivesTheListsTheRoom) {
  MainWindow& window = Window();
  EXPECT_LE(window.minimumSize().width(), 1280);
  EXPECT_LE(window.minimumSize().height(), 720);
  // A window of fixed size has equal minimum and maximum sizes, so a difference shows that it can
  // be resized.
  EXPECT_NE(window.minimumSize(), window.maximumSize()) << "the border can be dragged";
  // The available geometry leaves out task bars and the like, and the frame geometry includes the
  // title bar and border. The window must fit with its frame, not just its contents.
  const QRect area = window.screen()->availableGeometry();
  EXPECT_TRUE(area.contains(window.frameGeometry())) << "opens within the screen";

  struct Size {
    int width;
    int height;
  };
  // Holds the size of the element list at each window size in turn: lists[0] at 1280x720, lists[1]
  // at 1920x1080.
  std::vector<QSize> lists;
  for (const Size size : {Size{1280, 720}, Size{1920, 1080}}) {
    window.resize(size.width, size.height);
    // Layouts are worked out while events are handled. Without this call the widgets could still
    // have the places of the size before.
    QApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(size.width, size.height));
    for (Control* control : Form().Controls()) {
      auto* widget = window.Canvas()->findChild<QWidget*>(QString::fromStdString(control->layout.name));
      const QRect inCanvas(widget->mapTo(window.Canvas(), QPoint(0, 0)), widget->size());
      EXPECT_TRUE(window.Canvas()->rect().contains(inCanvas)) << control->layout.name << " at " << size.width;
      EXPECT_GT(widget->width(), 0) << control->layout.name;
    }
    lists.push_back(Table(Form().SGBldgElement).View().size());
  }
  // The window grows by 640 pixels in width and 360 in height between the two sizes. More than 400
  // and more than 150 of these must reach the element list; the rest may go to its neighbours.
  EXPECT_GT(lists[1].width(), lists[0].width() + 400) << "the element list takes the extra width";
  EXPECT_GT(lists[1].height(), lists[0].height() + 150) << "and the extra height";
}

TEST_F(WindowTest, RemembersItsPlaceAndTheFoldersWorkedIn) {
  MainWindow& window = Window();
  window.resize(1100, 700);
  window.move(20, 10);
  QApplication::processEvents();
  // Taken after the events have run, so that it is the place the window really got, not the one
  // asked for.
  const QRect place = window.geometry();
  // Lives to the end of the test, because the second window has to find this folder still on disk.
  TempDir other;
  window.OpenFolder(QString::fromStdString(other.dir()));
  // Recent folders are kept without a final slash. It is added on both sides here, as folder_
  // below has one.
  EXPECT_EQ(window.RecentFolders().front().toStdString() + "/", fs::canonical(other.path()).string() + "/");
  window.OpenFolder(QString::fromStdString(folder_));
  ASSERT_GE(window.RecentFolders().size(), 2);
  EXPECT_EQ(window.RecentFolders().front().toStdString() + "/", folder_) << "newest first";
  QMenu* recent = window.findChild<QMenu*>("menuRecentFolders");
  ASSERT_NE(recent, nullptr);
  // One entry for each folder opened above. An entry's text is the path without its final slash,
  // which is why chopped(1) is used below; with two entries, the one that differs from folder_ is
  // the other folder.
  EXPECT_EQ(recent->actions().size(), 2);
  // A recent folder reopens from the menu.
  for (QAction* action : recent->actions())
    if (action->text() != QString::fromStdString(folder_).chopped(1)) action->trigger();
  EXPECT_EQ(Form().FileListBox1.Folder(), fs::canonical(other.path()).string() + "/");
  window.close();
  // close() lets the window go through its normal closing, but the object stays. Only after the
  // reset does Window() build a second one.
  window_.reset();

  // The next start opens the last folder, where the window was.
  fs::current_path(startDir_);
  // The current folder is now neither of the two folders worked in, so the new window can know the
  // right one only from the settings.
  MainWindow& again = Window();
  EXPECT_EQ(Form().FileListBox1.Folder(), fs::canonical(other.path()).string() + "/");
  EXPECT_EQ(again.size(), place.size());
  fs::current_path(dir_.path());
}

TEST_F(WindowTest, MenusHoldTheActionsWithTheirKeysAndF1ShowsTheGuide) {
  MainWindow& window = Window();
  struct Expected {
    const char* name;
    QKeySequence keys;
  };
  // An empty key sequence means that just the action's existence is checked and its shortcut is
  // left open.
  for (const Expected& e : {Expected{"actionOpenFolder", QKeySequence(Qt::CTRL | Qt::Key_O)},
                            Expected{"actionQuit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
                            Expected{"actionHelp", QKeySequence(Qt::Key_F1)}, Expected{"actionConvertFile", {}},
                            Expected{"actionSpaceQTO", {}}, Expected{"actionBldgElementsQTO", {}},
                            Expected{"actionWorkbook", {}}, Expected{"actionAbout", {}},
                            Expected{"actionShowReport", {}}}) {
    QAction* action = window.Action(e.name);
    ASSERT_NE(action, nullptr) << e.name;
    if (!e.keys.isEmpty()) {
      EXPECT_EQ(action->shortcut(), e.keys) << e.name;
    }
  }
  EXPECT_EQ(window.Action("actionWorkbook")->text(), "Excel workbook");
  EXPECT_FALSE(window.Action("actionSpaceQTO")->isEnabled()) << "no project yet";
  // The action is triggered directly; that F1 belongs to it was checked through its shortcut in
  // the loop above.
  window.Action("actionHelp")->trigger();
  auto* text = window.findChild<QTextBrowser*>("HelpText");
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->isVisible());
  EXPECT_TRUE(text->toPlainText().contains("Quantity Takeoff: user guide")) << "the user guide, not the README";
  EXPECT_FALSE(text->toPlainText().contains("ThreadSanitizer")) << "nothing for developers";
}

// F1's guide: its pictures come with it, its headings make the contents, a link or a contents
// entry leads to its heading, and Ctrl+F finds text, F3 the next match, wrapping round.
TEST_F(WindowTest, TheGuideShowsItsPicturesContentsAndFindsText) {
  MainWindow& window = Window();
  window.Action("actionHelp")->trigger();
  auto* dialog = window.findChild<HelpDialog*>("HelpDialog");
  ASSERT_NE(dialog, nullptr);
  auto* text = dialog->findChild<QTextBrowser*>("HelpText");
  for (const char* picture : {"window-1280x720.png", "workbook-summary.png"}) {
    // Asks the browser for the picture by the name given in the guide, the way it does itself when
    // it lays out the page. A name that can't be resolved gives a null variant.
    const QVariant image = text->loadResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(picture)));
    EXPECT_FALSE(image.isNull()) << picture << " is not in the executable's resources";
  }
  auto* contents = dialog->findChild<QTreeWidget*>("HelpContents");
  ASSERT_NE(contents, nullptr);
  QStringList chapters;
  // Only the top level is read, so these are the chapters; headings nested below them are not in
  // the list.
  for (int i = 0; i < contents->topLevelItemCount(); ++i) chapters << contents->topLevelItem(i)->text(0);
  EXPECT_TRUE(chapters.contains("The reports")) << chapters.join(", ").toStdString();
  EXPECT_TRUE(chapters.contains("Warnings and what they mean for a take-off")) << chapters.join(", ").toStdString();
  EXPECT_FALSE(chapters.contains("Contents")) << "the tree is the contents";

  // A section is named by its heading in lower case with hyphens for spaces: "The workbook" is
  // "the-workbook". The text cursor moves to the heading, and an unknown name returns false.
  EXPECT_TRUE(dialog->ShowSection("the-workbook"));
  EXPECT_EQ(text->textCursor().block().text(), "The workbook");
  EXPECT_FALSE(dialog->ShowSection("no-such-heading"));

  dialog->activateWindow();
  // Shortcuts such as Ctrl+F reach only the active window, so the keys below would have no effect
  // before the dialog is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  QTest::keyClick(dialog, Qt::Key_F, Qt::ControlModifier);
  auto* find = dialog->findChild<QLineEdit*>("HelpFind");
  ASSERT_NE(find, nullptr);
  EXPECT_TRUE(find->isVisible());
  QTest::keyClicks(find, "storey");
  QTest::keyClick(find, Qt::Key_Return);
  // A match is left selected in the text. It is compared in lower case because the guide may write
  // the word with a capital.
  EXPECT_EQ(text->textCursor().selectedText().toLower(), "storey");
  // The next match may lie before this one when the search wraps round, so the check below asks
  // for a different position and not a later one.
  const int first = text->textCursor().position();
  QTest::keyClick(dialog, Qt::Key_F3);
  EXPECT_NE(text->textCursor().position(), first) << "F3 goes on to the next match";
  EXPECT_FALSE(dialog->Find("no such text in the guide"));
  EXPECT_EQ(dialog->findChild<QLabel*>("HelpFindState")->text(), "not found");
}

TEST_F(WindowTest, KeyboardFocusMovesInTheOrderOfTheLayout) {
  MainWindow& window = Window();
  // The focus chain yields bare widgets, so the names are looked up by pointer.
  std::map<QWidget*, std::string> names;
  for (const auto& [name, widget] : window.FocusWidgets()) names[widget] = name;
  Names order;
  QWidget* first = window.FocusWidgets().front().second;
  QWidget* widget = first;
  // The chain is a ring, and the walk ends when it is back at its start. The condition comes last
  // because the first widget would otherwise end the loop at once.
  do {
    const auto known = names.find(widget);
    // Widgets without a name in FocusWidgets() are passed over, and neighbours with the same name
    // count once: RGoFSep, RGoFSep, RGUnits becomes RGoFSep, RGUnits. A name met again later is
    // added again and fails the comparison.
    if (known != names.end() && (order.empty() || order.back() != known->second)) order.push_back(known->second);
    widget = widget->nextInFocusChain();
  } while (widget != first);
  EXPECT_EQ(order, (Names{"DriveComboBox1", "DirectoryListBox1", "FileListBox1", "BOpenProject", "SGProject", "SGSite",
                          "SGBuilding", "Memo1", "SGBuildingStorey", "SGSpace", "RGoFSep", "RGUnits", "RGQuantities",
                          "CBByteOrderMark", "BSpaceQTO", "SGBldgElement", "BBldgElementsQTO", "BWorkbook",
                          "RGFunction"}));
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
    // A pixmap that could not be loaded has size 0x0, so this one check covers both a missing icon
    // and one of the wrong size.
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
  // Three parts mean exactly two line breaks; a break at the very end would count as a fourth
  // part.
  EXPECT_EQ(credits.split('\n').size(), 3) << credits.toStdString();
  EXPECT_TRUE(credits.contains(QTO_VERSION)) << credits.toStdString();
}

TEST_F(WindowTest, TheFunctionSwitchChangesCaptionsAndMaskAndDisablesTheButton) {
  Window();
  ClickRadio(FunctionItem(0));
  EXPECT_EQ(Find<QLabel>("LFunction").text(), "Select IFC File :");
  EXPECT_EQ(Button("BOpenProject").text(), "Convert");
  // The folder holds just the sample, so one entry shows that the mask for IFC files is in force.
  // Back on the other function the list is empty, as nothing has been converted.
  ASSERT_EQ(Files().count(), 1);
  EXPECT_EQ(Files().item(0)->text(), "demo-house.ifc");

  ASSERT_TRUE(ClickListItem(Files(), "demo-house.ifc"));
  EXPECT_TRUE(Files().item(0)->isSelected());
  EXPECT_TRUE(Button("BOpenProject").isEnabled());
  // Control-click takes the file out of the selection again.
  ASSERT_TRUE(ClickListItem(Files(), "demo-house.ifc", Qt::ControlModifier));
  EXPECT_FALSE(Files().item(0)->isSelected());
  EXPECT_FALSE(Button("BOpenProject").isEnabled());

  // Picks the file once more, so that the switch happens with the button enabled and its disabling
  // can be seen.
  ASSERT_TRUE(ClickListItem(Files(), "demo-house.ifc"));
  ClickRadio(FunctionItem(1));
  EXPECT_EQ(Find<QLabel>("LFunction").text(), "Select Project File ( IfcProject.csv ) :");
  EXPECT_EQ(Button("BOpenProject").text(), "Open Project");
  EXPECT_FALSE(Button("BOpenProject").isEnabled()) << "a switch disables the button even with a file picked";
  EXPECT_EQ(Files().count(), 0);
}

// The child process knows nothing of the fixture's QSettings path, so its settings are led to the
// test's folder through XDG_CONFIG_HOME. The offscreen platform lets it run without a display.
TEST_F(WindowTest, TheExecutableStartsIntoItsWindowAndKeepsRunning) {
  // It runs until the window is closed; the time limit ends it (status 124) unless it fails first.
  const RunResult run = test::Run("cd " + ShellQuote(dir_.path().string()) + " && XDG_CONFIG_HOME=" +
                                  ShellQuote(settings_.dir()) + " QT_QPA_PLATFORM=offscreen timeout 2 " +
                                  ShellQuote(BinDir() + "qto-gui"));
  // Any earlier end fails the test, a clean one too: a program that opens no window and returns 0
  // does not give 124.
  EXPECT_EQ(run.exitCode, 124) << run.err;
}

}  // namespace
}  // namespace qto::test
