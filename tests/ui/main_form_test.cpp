/*
 * Drives the main window by calling its handlers directly, as clicks would, and then reads the
 * public state of its controls. A fixture fills a temporary folder, enters it and builds the
 * window on first use; messages the window would show are gathered in errors_ through a callback.
 * The tests go from the start state through choosing a function, a file and a folder to converting
 * and loading a project. Handlers return false when an error ended them. The order of clicks
 * matters: picking a function turns the open button off until a file is clicked again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "ui/main_form.h"
#include "support/test_support.h"
#include "text/error.h"

namespace qto::ui {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Measures bytes, not characters, and needs no font, so the column widths expected further down
// can be worked out by hand.
int SevenPxPerByte(const StringGrid&, std::string_view text) { return 7 * static_cast<int>(text.size()); }

// A window opened in a temporary folder of project files. The process's folder is restored at the
// end, as the window's file list enters the folders it shows.
class MainFormTest : public ::testing::Test {
 protected:
  // The start folder is saved in the initialiser list, before the body leaves it.
  MainFormTest() : startDir_(fs::current_path()) {
    for (const char* name : {"IfcProject.csv", "IfcSite.csv", "b.ifc", "a.ifc", "C.IFC", ".hidden.ifc"})
      test::WriteFile(dir_ / name, "x");
    fs::create_directory(dir_ / "sub.ifc");
    test::WriteFile(dir_ / "sub.ifc" / "other.ifc", "x");
    folder_ = fs::canonical(dir_.path()).string() + "/";
    // Must come before the window is made, which opens its lists at the folder the process is in.
    fs::current_path(dir_.path());
  }
  // A destructor's body runs before the members go, so the process has left dir_ when the TempDir
  // is destroyed.
  ~MainFormTest() override { fs::current_path(startDir_); }

  // Builds the window on the first call and hands out the same one afterwards, so a test can put
  // more files into the folder first.
  MainForm& Form() {
    if (!form_) {
      form_ = std::make_unique<MainForm>([this](const std::string& message) { errors_.push_back(message); },
                                         SevenPxPerByte);
      form_->OnActivate();
    }
    return *form_;
  }
  std::vector<StringGrid*> Grids() {
    MainForm& f = Form();
    return {&f.SGProject, &f.SGSite, &f.SGBuilding, &f.SGBuildingStorey, &f.SGSpace, &f.SGBldgElement};
  }

  fs::path startDir_;
  test::TempDir dir_;
  std::string folder_;
  Names errors_;
  // Declared last and so destroyed first, while the errors_ its callback writes to still exists.
  std::unique_ptr<MainForm> form_;
};

TEST_F(MainFormTest, StartsOnTheLoadWithEverythingToComeDisabled) {
  MainForm& form = Form();
  EXPECT_EQ(form.caption, "Quantity Takeoff");
  EXPECT_EQ(form.RGFunction.ItemIndex(), 1);
  EXPECT_EQ(form.LFunction.caption, "Select Project File ( IfcProject.csv ) :");
  EXPECT_EQ(form.BOpenProject.caption, "Open Project");
  EXPECT_FALSE(form.BOpenProject.enabled) << "no file is selected yet";
  EXPECT_EQ(form.FileListBox1.Mask(), "IfcProject.csv;");
  EXPECT_EQ(form.FileListBox1.Folder(), folder_) << "the lists open at the folder the program started in";
  EXPECT_EQ(form.FileListBox1.Items(), Names{"IfcProject.csv"});
  for (StringGrid* grid : Grids()) {
    EXPECT_EQ(grid->RowCount(), 1) << grid->layout.name;
    EXPECT_EQ(grid->FixedRows(), 0) << grid->layout.name;
    EXPECT_EQ(grid->ColCount(), 5) << grid->layout.name;
    EXPECT_FALSE(grid->enabled) << grid->layout.name;
  }
  EXPECT_FALSE(form.BSpaceQTO.enabled);
  EXPECT_FALSE(form.BBldgElementsQTO.enabled);
  EXPECT_TRUE(form.RGoFSep.enabled);
  ASSERT_EQ(form.RGoFSep.ItemIndex(), 1);
  EXPECT_EQ(form.RGoFSep.items[1], "semicolon");
  EXPECT_TRUE(form.Memo1.lines.empty());
  EXPECT_EQ(form.exedir, RunningExeDir());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(MainFormTest, ControlsCarryTheirLayoutAndTabOrder) {
  MainForm& form = Form();
  std::set<std::string> names;
  for (Control* control : form.Controls()) {
    EXPECT_GT(control->layout.width, 0) << control->layout.name;
    EXPECT_TRUE(names.insert(control->layout.name).second) << "twice: " << control->layout.name;
  }
  EXPECT_EQ(names.size(), 27u);
  Names order;
  for (Control* control : form.TabOrder()) order.push_back(control->layout.name);
  EXPECT_EQ(order, (Names{"DriveComboBox1", "DirectoryListBox1", "FileListBox1", "BOpenProject", "SGProject", "SGSite",
                          "SGBuilding", "Memo1", "SGBuildingStorey", "SGSpace", "RGoFSep", "RGUnits", "RGQuantities",
                          "CBByteOrderMark", "BSpaceQTO", "SGBldgElement", "BBldgElementsQTO", "BWorkbook",
                          "RGFunction"}));
  const ControlLayout& label = form.LFunction.layout;
  // The parentheses around the braced tuple keep the macro from splitting it at its commas.
  EXPECT_EQ((std::tuple{label.left, label.top, label.width, label.height}), (std::tuple{9, 8, 256, 19}));
  EXPECT_EQ((std::tuple{label.font.family, label.font.pixelSize, label.font.bold}), (std::tuple{"Tahoma", 16, false}));
  EXPECT_EQ(form.SGBldgElement.layout.width, 1290);
  EXPECT_TRUE(form.BOpenProject.layout.font.bold);
  EXPECT_EQ(form.IBuildingStorey.hint, "Storeys");
  EXPECT_NE(form.Label1.caption.find(QTO_VERSION), std::string::npos);
}

TEST_F(MainFormTest, FunctionSwitchChangesTextsMaskAndDisablesTheButton) {
  MainForm& form = Form();
  form.OnFileClick(0);
  ASSERT_TRUE(form.BOpenProject.enabled);

  // The new mask lists other files and the old selection is gone, so the button stays off until a
  // file is clicked.
  EXPECT_TRUE(form.OnFunctionClick(0));
  EXPECT_EQ(form.LFunction.caption, "Select IFC File :");
  EXPECT_EQ(form.BOpenProject.caption, "Convert");
  EXPECT_FALSE(form.BOpenProject.enabled) << "disabled although a file was selected";
  EXPECT_EQ(form.FileListBox1.Mask(), "*.ifc;*.ifczip;");
  EXPECT_EQ(form.FileListBox1.Items(), (Names{"a.ifc", "b.ifc", "C.IFC"}));

  form.OnFileClick(1);
  ASSERT_TRUE(form.BOpenProject.enabled);
  EXPECT_TRUE(form.OnFunctionClick(1));
  EXPECT_EQ(form.LFunction.caption, "Select Project File ( IfcProject.csv ) :");
  EXPECT_EQ(form.BOpenProject.caption, "Open Project");
  EXPECT_FALSE(form.BOpenProject.enabled);
  EXPECT_EQ(form.FileListBox1.Items(), Names{"IfcProject.csv"});

  // Picking the function already in force disables the button all the same.
  form.OnFileClick(0);
  form.OnFunctionClick(1);
  EXPECT_FALSE(form.BOpenProject.enabled);

  // With no item selected nothing changes.
  form.OnFileClick(0);
  // -1 clears the choice: caption, mask and button keep the state they had under function 1.
  form.OnFunctionClick(-1);
  EXPECT_EQ(form.RGFunction.ItemIndex(), -1);
  EXPECT_EQ(form.BOpenProject.caption, "Open Project");
  EXPECT_TRUE(form.BOpenProject.enabled);
  EXPECT_EQ(form.FileListBox1.Mask(), "IfcProject.csv;");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(MainFormTest, OpenButtonFollowsTheCurrentFile) {
  MainForm& form = Form();
  form.OnFunctionClick(0);
  ASSERT_EQ(form.FileListBox1.Items(), (Names{"a.ifc", "b.ifc", "C.IFC"}));

  struct Step {
    int index;
    ClickKind kind;
    bool enabled;
    const char* current;
  };
  // The steps build on each other, as all run on one window. The selected items go {1}, {1, 2},
  // {1}, none, {0}, {0, 1, 2}, and the click on 9 leaves all three.
  const Step steps[] = {
      {1, ClickKind::Plain, true, "b.ifc"},
      {2, ClickKind::Ctrl, true, "C.IFC"},   // two selected: the focused one counts
      {2, ClickKind::Ctrl, false, ""},       // the focused one deselected, b.ifc still selected
      {1, ClickKind::Ctrl, false, ""},       // b.ifc deselected as well
      {0, ClickKind::Ctrl, true, "a.ifc"},
      {2, ClickKind::Shift, true, "C.IFC"},  // a.ifc to C.IFC
      {9, ClickKind::Plain, true, "C.IFC"},  // beside the items
  };
  for (const Step& step : steps) {
    form.OnFileClick(step.index, step.kind);
    EXPECT_EQ(form.BOpenProject.enabled, step.enabled) << "click on " << step.index;
    EXPECT_EQ(form.FileListBox1.CurrentFile(), step.current) << "click on " << step.index;
  }
  EXPECT_EQ(form.FileListBox1.SelCount(), 3);
}

TEST_F(MainFormTest, OpenButtonRunsTheJobOfTheFunctionInForce) {
  MainForm& form = Form();
  form.OnFunctionClick(0);
  form.OnFileClick(0);
  // Selects both files and leaves the focus on b.ifc, the one file the conversion is to get.
  form.OnFileClick(1, ClickKind::Ctrl);
  EXPECT_FALSE(form.OnOpenClick()) << "b.ifc is no STEP file";
  ASSERT_EQ(errors_.size(), 1u);
  // rfind with position 0 compares only at the start of the text, so this checks a prefix.
  EXPECT_EQ(errors_[0].rfind(folder_ + "b.ifc: ", 0), 0u) << "the conversion gets the focused file: " << errors_[0];
  EXPECT_NE(std::find(form.Memo1.lines.begin(), form.Memo1.lines.end(), "reading b.ifc"), form.Memo1.lines.end());

  form.OnFunctionClick(1);
  form.OnFileClick(0);
  EXPECT_FALSE(form.OnOpenClick()) << "the folder holds no converted project";
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_EQ(errors_[1].rfind(folder_, 0), 0u) << "the load reads the list's folder: " << errors_[1];
  EXPECT_NE(std::find(form.Memo1.lines.begin(), form.Memo1.lines.end(), "loading Ifc Project ..."),
            form.Memo1.lines.end());

  // Picking the function turns the button off. The press then returns true because nothing failed,
  // not because a job ran, and no third error appears.
  form.OnFunctionClick(1);
  EXPECT_TRUE(form.OnOpenClick()) << "a disabled button ignores the press";
  EXPECT_EQ(errors_.size(), 2u);
}

TEST_F(MainFormTest, ConvertsTheSampleThenLoadsItAndBrowsesItsStoreys) {
  fs::copy_file(fs::path(QTO_SOURCE_DIR) / "samples" / "demo-house.ifc", dir_ / "demo-house.ifc");
  MainForm& form = Form();
  form.OnFunctionClick(0);
  const auto& items = form.FileListBox1.Items();
  const auto at = std::find(items.begin(), items.end(), "demo-house.ifc");
  ASSERT_NE(at, items.end());
  form.OnFileClick(static_cast<int>(at - items.begin()));
  ASSERT_TRUE(form.OnOpenClick()) << (errors_.empty() ? "" : errors_[0]);
  // The conversion's last lines: its units, then what it measured on the geometry (the sample's
  // door and window by their own sizes; its walls and slabs carry no body).
  const auto& lines = form.Memo1.lines;
  // Guards the next line: with fewer than 4 lines the unsigned size() - 4 would wrap to a huge
  // index.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[lines.size() - 4], "units: length m, area m\u00b2, volume m\u00b3");
  EXPECT_EQ(lines.back(), "computed quantities: 2 of 14 spaces and elements; 12 without a body");
  EXPECT_TRUE(fs::exists(dir_ / "IfcSpace.csv"));

  form.OnFunctionClick(1);
  // The fixture's IfcProject.csv held only "x"; the load can succeed because the conversion wrote
  // the project over it.
  ASSERT_EQ(form.FileListBox1.Items(), Names{"IfcProject.csv"});
  form.OnFileClick(0);
  ASSERT_TRUE(form.OnOpenClick()) << (errors_.empty() ? "" : errors_[0]);
  EXPECT_FALSE(form.BOpenProject.enabled);
  EXPECT_TRUE(form.RGoFSep.enabled) << "the separator applies to the next reports";
  EXPECT_TRUE(form.BSpaceQTO.enabled);
  EXPECT_TRUE(form.BBldgElementsQTO.enabled);
  EXPECT_TRUE(form.SGProject.enabled);
  EXPECT_EQ(form.SGProject.RowCount(), 2);
  // The title takes row 0 and the storeys rows 1 and 2, so row 2 selected below is the second
  // storey.
  ASSERT_EQ(form.SGBuildingStorey.RowCount(), 3) << "two storeys under the title row";
  EXPECT_TRUE(form.SGBuildingStorey.enabled);

  // The first storey's spaces are listed (in the space table, with the reports' columns); moving
  // to the second lists its own.
  const size_t firstStoreySpaces = form.spaceTable.RowCount();
  EXPECT_GT(firstStoreySpaces, 0u);
  EXPECT_TRUE(form.SGSpace.enabled);
  std::vector<std::string> firstNames;
  // Names are copied out now, since selecting another storey refills the same table. Column 1 is
  // the name, after the GlobalId, and unlike the grids the table counts no title row.
  for (size_t row = 0; row < form.spaceTable.RowCount(); ++row) firstNames.push_back(form.spaceTable.Cell(row, 1));
  ASSERT_TRUE(form.OnGridSelectCell(form.SGBuildingStorey, 0, 2));
  std::vector<std::string> secondNames;
  for (size_t row = 0; row < form.spaceTable.RowCount(); ++row) secondNames.push_back(form.spaceTable.Cell(row, 1));
  EXPECT_NE(firstNames, secondNames);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(MainFormTest, FolderListEntersTheFolderAndKeepsTheButton) {
  MainForm& form = Form();
  form.OnFunctionClick(0);
  form.OnFileClick(0);
  ASSERT_TRUE(form.BOpenProject.enabled);

  const std::string sub = folder_ + "sub.ifc/";
  EXPECT_TRUE(form.OnFolderOpen(folder_ + "sub.ifc"));
  EXPECT_EQ(fs::current_path().string() + "/", sub);
  EXPECT_EQ(form.DirectoryListBox1.Folder(), sub);
  EXPECT_EQ(form.FileListBox1.Folder(), sub);
  EXPECT_EQ(form.FileListBox1.Items(), Names{"other.ifc"});
  EXPECT_TRUE(form.BOpenProject.enabled) << "a change of folder keeps the button's state";

  // The focused item of the new list was never chosen: it is not handed to the conversion.
  EXPECT_EQ(form.FileListBox1.FocusIndex(), 0);
  // The button is still on, but no item of the new list is selected, so the current file is empty
  // and the job gets the bare folder path; the error names that folder, followed by a colon.
  EXPECT_FALSE(form.OnOpenClick());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0].rfind(sub + ": ", 0), 0u) << errors_[0];

  // The drive keeps the folder last opened on it.
  EXPECT_TRUE(form.OnDriveSelect(form.DriveComboBox1.DriveOf(sub)));
  EXPECT_EQ(form.DirectoryListBox1.Folder(), sub);
  EXPECT_FALSE(form.OnDriveSelect("/no/such/drive/"));
  ASSERT_EQ(errors_.size(), 2u);

  // A folder that cannot be entered adds an error and leaves the file list and the process in the
  // folder they had.
  EXPECT_FALSE(form.OnFolderOpen(folder_ + "missing"));
  ASSERT_EQ(errors_.size(), 3u);
  EXPECT_NE(errors_[2].find(folder_ + "missing"), std::string::npos) << errors_[2];
  EXPECT_EQ(form.FileListBox1.Folder(), sub);
  EXPECT_EQ(fs::current_path().string() + "/", sub);

  // Going up by the folder list lists the first folder again.
  EXPECT_TRUE(form.OnFolderOpen(sub + ".."));
  EXPECT_EQ(form.DirectoryListBox1.Folder(), folder_);
  EXPECT_EQ(form.FileListBox1.Items(), (Names{"a.ifc", "b.ifc", "C.IFC"}));
  EXPECT_EQ(form.DirectoryListBox1.Subfolders(), Names{"sub.ifc"});
}

TEST_F(MainFormTest, AutosizecolFitsTheWidestTextPlusTenPixels) {
  MainForm& form = Form();
  StringGrid grid(3, 3, 1);
  grid.SetCell(0, 0, "Header wider");  // 12 bytes
  grid.SetCell(0, 1, "ab");
  grid.SetCell(0, 2, "abc");
  grid.SetCell(1, 0, "h");
  grid.SetCell(1, 1, "ab");
  grid.SetCell(1, 2, "a longer value");  // 14 bytes, in the last row
  struct Case {
    int column;
    int width;
  };
  // The widest text counts, header and last row included: 12 bytes give 84 + 10 = 94 pixels, 14
  // bytes give 98 + 10 = 108. An empty column keeps just the margin of 10.
  for (const Case c : {Case{0, 7 * 12 + 10}, Case{1, 7 * 14 + 10}, Case{2, 10}}) {
    form.Autosizecol(grid, c.column);
    EXPECT_EQ(grid.ColWidth(c.column), c.width) << "column " << c.column;
  }
  EXPECT_THROW(form.Autosizecol(grid, 3), Error);
}

TEST_F(MainFormTest, AnErrorEndsTheHandlerAndLeavesTheWindowUsable) {
  MainForm& form = Form();
  // Dispatch runs the body, turns what it throws into one message for the callback and returns
  // false. It undoes nothing, so work done before the throw remains.
  const bool ended = form.Dispatch([&] {
    form.AppendLog("reading IfcSite.csv");
    form.BSpaceQTO.enabled = true;
    throw FileError("IfcSite.csv", "No such file or directory");
    form.AppendLog("never");
  });
  EXPECT_FALSE(ended);
  EXPECT_EQ(errors_, Names{"IfcSite.csv: No such file or directory"});
  EXPECT_EQ(form.Memo1.lines, Names{"reading IfcSite.csv"}) << "lines logged before the error stay";
  EXPECT_TRUE(form.BSpaceQTO.enabled) << "state changed before the error stays";

  // A grid's selection handler that fails leaves the grid where it was.
  form.SGBuildingStorey.SetRowCount(3);
  // Needs the 3 rows set just before, and moves the current row to 1, the row expected after the
  // failed selection.
  form.SGBuildingStorey.SetFixedRows(1);
  form.SGBuildingStorey.enabled = true;
  // Takes the place of any handler the window had set on this grid. The grid asks it before
  // moving, so a throw here means row 2 is never reached.
  form.SGBuildingStorey.onSelectCell = [&](int, int row, bool&) {
    form.log()("storey " + std::to_string(row));
    throw std::out_of_range("list index out of bounds (2)");
  };
  EXPECT_FALSE(form.OnGridSelectCell(form.SGBuildingStorey, 0, 2));
  EXPECT_EQ(form.SGBuildingStorey.Row(), 1);
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_EQ(errors_[1], "list index out of bounds (2)");

  // An int is no std::exception and carries no text, yet it must be caught and reported like the
  // others, as the third message.
  EXPECT_FALSE(form.Dispatch([] { throw 42; }));
  EXPECT_EQ(errors_.size(), 3u);

  // The window goes on working.
  EXPECT_TRUE(form.OnFunctionClick(0));
  EXPECT_EQ(form.BOpenProject.caption, "Convert");
  EXPECT_TRUE(form.OnFileClick(0));
  EXPECT_TRUE(form.BOpenProject.enabled);
  EXPECT_EQ(form.Memo1.lines, (Names{"reading IfcSite.csv", "storey 2"}));
  EXPECT_EQ(errors_.size(), 3u);
}

TEST(ExeDir, FolderOfTheExecutableWithOneSlash) {
  struct Case {
    const char* path;
    const char* dir;
  };
  // The text is cut after the last slash, and a path without one gives "./". The bytes of a
  // multi-byte UTF-8 character are all above 0x7F, so none can be taken for a slash.
  const Case cases[] = {
      {"/opt/qto/bin/qto-gui", "/opt/qto/bin/"},
      {"/qto-gui", "/"},
      {"/home/j\xC3\xA9r\xC3\xB4me/my tools/qto", "/home/j\xC3\xA9r\xC3\xB4me/my tools/"},
      {"qto", "./"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExeDirFromPath(c.path), c.dir) << c.path;

  const std::string running = RunningExeDir();
  // Must stop here on an empty string, as back() on one is undefined.
  ASSERT_FALSE(running.empty());
  EXPECT_EQ(running.back(), '/');
  EXPECT_TRUE(fs::exists(running + "test_app")) << running;
}

}  // namespace
}  // namespace qto::ui
