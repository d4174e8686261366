/*
 * Checks the window's controls as plain objects, without opening a window: a grid of text cells,
 * file name masks, the files of a folder and the drives. The grid tests stay in memory, while the
 * file list tests write real files, because the list reads the disk and moves the process's
 * working folder. They declare the TempDir before RestoreCurrentDir: destruction runs in reverse,
 * so the process leaves the temporary folder before the TempDir object goes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "support/test_support.h"
#include "text/error.h"

namespace qto::ui {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The file list enters its folder; every test that uses it gets the process's folder back.
class RestoreCurrentDir {
 public:
  RestoreCurrentDir() : dir_(fs::current_path()) {}
  ~RestoreCurrentDir() { fs::current_path(dir_); }

 private:
  fs::path dir_;
};

TEST(StringGrid, FixedRowsStayBelowTheRowCount) {
  StringGrid grid(5, 5, 1);
  // The count of fixed rows must stay below the row count, so going from 5 rows to 1 takes it from
  // 1 to 0.
  grid.SetRowCount(1);
  EXPECT_EQ(grid.FixedRows(), 0) << "a grid reduced to one row keeps no fixed row";
  EXPECT_THROW(grid.SetFixedRows(1), Error);
  EXPECT_EQ(grid.FixedRows(), 0);

  grid.SetRowCount(3);
  grid.SetFixedRows(1);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.Row(), 1) << "the current row leaves the row that became fixed";
  EXPECT_EQ(grid.TopRow(), 1);
  EXPECT_THROW(grid.SetFixedRows(3), Error);
  EXPECT_THROW(grid.SetFixedRows(-1), Error);
  EXPECT_EQ(grid.FixedRows(), 1);

  grid.SetRowCount(0);
  EXPECT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.FixedRows(), 0);
  EXPECT_EQ(grid.Row(), 0);
  EXPECT_EQ(grid.TopRow(), 0);
}

TEST(StringGrid, ResizingKeepsTheCellsThatRemainAndEmptiesTheNewOnes) {
  StringGrid grid(2, 3, 0);
  grid.SetCell(0, 0, "title");
  grid.SetCell(1, 2, "old");
  grid.SetColWidth(1, 99);
  // Row 2, which holds "old", is dropped here; growing back to 3 rows must not bring its text
  // back.
  grid.SetRowCount(1);
  grid.SetRowCount(3);
  EXPECT_EQ(grid.Cell(0, 0), "title");
  EXPECT_EQ(grid.Cell(1, 2), "") << "a dropped row comes back empty";
  grid.SetColCount(1);
  grid.SetColCount(3);
  EXPECT_EQ(grid.ColWidth(1), StringGrid::kDefaultColWidth);
  EXPECT_EQ(grid.ColWidth(2), StringGrid::kDefaultColWidth);
  EXPECT_EQ(grid.Cell(1, 0), "");
  EXPECT_THROW(grid.Cell(3, 0), Error);
  EXPECT_THROW(grid.SetCell(0, 3, "x"), Error);
  EXPECT_THROW(grid.SetCell(-1, 0, "x"), Error);
}

TEST(StringGrid, AddToColumnFillsTheFirstEmptyCellOnly) {
  StringGrid grid(2, 3, 0);
  grid.SetCell(0, 1, "taken");
  EXPECT_EQ(grid.AddToColumn(0, "a"), 0);
  EXPECT_EQ(grid.AddToColumn(0, "b"), 2);
  EXPECT_EQ(grid.AddToColumn(0, "c"), -1) << "a full column takes nothing";
  EXPECT_EQ(grid.Cell(0, 0), "a");
  EXPECT_EQ(grid.Cell(0, 1), "taken");
  EXPECT_EQ(grid.Cell(0, 2), "b");
  EXPECT_EQ(grid.Cell(1, 0), "");
  // A full column is an ordinary answer of -1, but a column outside the grid is an error.
  EXPECT_THROW(grid.AddToColumn(2, "x"), Error);
}

TEST(StringGrid, SelectCellAsksTheHandlerAndSelectsWholeRows) {
  StringGrid grid(4, 5, 1);
  // Records each question put to the handler, to show which moves the grid refuses by itself
  // without asking.
  std::vector<std::pair<int, int>> asked;
  bool allow = true;
  grid.onSelectCell = [&](int col, int row, bool& canSelect) {
    asked.emplace_back(col, row);
    canSelect = allow;
  };

  EXPECT_TRUE(grid.SelectCell(2, 3));
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_EQ(grid.Col(), 2);
  EXPECT_EQ(grid.Selection(), (GridRect{0, 3, 3, 3}));

  EXPECT_FALSE(grid.SelectCell(0, 0)) << "a fixed row cannot be selected";
  EXPECT_FALSE(grid.SelectCell(0, 5));
  EXPECT_FALSE(grid.SelectCell(4, 1));
  allow = false;
  EXPECT_FALSE(grid.SelectCell(1, 2));
  EXPECT_EQ(grid.Row(), 3) << "a refused move leaves the current row";
  // Only two of the five moves were asked about; the fixed row, row 5 and column 4 were turned
  // down before the handler.
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 3}, {1, 2}}));

  // allow is still false here, so SetSelection does not heed the handler's refusal. Right 9 and
  // bottom 9 come back as 3 and 4, the last column and row.
  grid.SetSelection({0, 2, 9, 9});
  EXPECT_EQ(grid.Selection(), (GridRect{0, 2, 3, 4})) << "clipped to the grid";
  EXPECT_EQ(grid.Row(), 2);
  grid.SetTopRow(0);
  EXPECT_EQ(grid.TopRow(), 1) << "the top row never is a fixed row";
  grid.SetTopRow(7);
  EXPECT_EQ(grid.TopRow(), 4);
}

TEST(MatchesMask, MatchesAsTheSystemMatchesFileNames) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  };
  const Case cases[] = {
      {"model.ifc", "*.ifc;", true},
      {"MODEL.IFC", "*.ifc;", true},
      {"model.ifcx", "*.ifc;", false},
      {"model.ifc.bak", "*.ifc;", false},
      {".ifc", "*.ifc;", true},
      {"IfcProject.csv", "IfcProject.csv;", true},
      {"ifcproject.CSV", "IfcProject.csv;", true},
      {"IfcProject.csv.txt", "IfcProject.csv;", false},
      {"xIfcProject.csv", "IfcProject.csv;", false},
      {"a.txt", "", false},
      {"a.txt", ";", false},
      {"a.txt", "*.ifc;;*.txt", true},
      {"a.txt", "*.ifc;*.TXT", true},
      {"ab.ifc", "?.ifc", false},
      {"a.ifc", "?.ifc", true},
      {"\xC3\xA9.ifc", "?.ifc", true},  // "?" stands for one character, not one byte
      {"\xC3\x89.IFC", "\xC3\x89*", true},
      {"aXbYb", "a*b", true},
      {"aXbYc", "a*b", false},
      {"abc", "*", true},
      {"", "*", true},
  };
  // A mask is a list of patterns parted by semicolons, and an empty pattern matches nothing. A
  // pattern must cover the whole name, without regard to case. For "aXbYb" and "a*b" the star has
  // to reach past the first b and take "XbY".
  for (const Case& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " / " << c.mask;
}

TEST(FileList, ListsMatchingVisibleFilesSortedByName) {
  test::TempDir dir;
  for (const char* name : {"c.ifc", "B.IFC", "a.ifc", "x.ifcx", ".hidden.ifc", "IfcProject.csv", "ifcproject.CSV",
                           "IfcProject.csv.txt", "notes.txt"})
    test::WriteFile(dir / name, "x");
  fs::create_directory(dir / "folder.ifc");
  fs::create_directory(dir / "IfcProject.csv.d");
  RestoreCurrentDir restore;

  struct Case {
    const char* mask;
    Names items;
  };
  // The order ignores case, or B.IFC would stand before a.ifc.
  const Case cases[] = {
      {"*.ifc;", {"a.ifc", "B.IFC", "c.ifc"}},
      {"IfcProject.csv;", {"IfcProject.csv", "ifcproject.CSV"}},
      {"*.ifc;IfcProject.csv;", {"a.ifc", "B.IFC", "c.ifc", "IfcProject.csv", "ifcproject.CSV"}},
      {"*.ifc;*.IFC;", {"a.ifc", "B.IFC", "c.ifc"}},  // a file that two patterns match is listed once
      {";", {}},
      {"*.dwg;", {}},
  };
  FileList list;
  list.SetFolder(dir.dir());
  for (const Case& c : cases) {
    // Each SetMask reads the folder again and drops the selection; the focus goes to item 0, or to
    // -1 in an empty list.
    list.SetMask(c.mask);
    EXPECT_EQ(list.Items(), c.items) << c.mask;
    EXPECT_EQ(list.SelCount(), 0) << c.mask;
    EXPECT_EQ(list.FocusIndex(), c.items.empty() ? -1 : 0) << c.mask;
  }
}

TEST(FileList, SettingTheFolderOrMaskEntersTheFolder) {
  test::TempDir dir;
  fs::create_directory(dir / "sub");
  test::WriteFile(dir / "sub" / "a.ifc", "x");
  RestoreCurrentDir restore;
  // Resolves links, because the system reports the working folder without them and a temporary
  // folder may lie behind one.
  const fs::path sub = fs::canonical(dir / "sub");

  FileList list;
  list.SetMask("*.ifc;");
  list.SetFolder(sub.string());
  EXPECT_EQ(fs::current_path(), sub);
  EXPECT_EQ(list.Folder(), sub.string() + "/");
  EXPECT_EQ(list.Items(), Names{"a.ifc"});

  // Moves the process away behind the list's back, so that the next check can only pass if SetMask
  // enters the folder itself.
  fs::current_path(dir.path());
  list.SetMask("*.csv;");
  EXPECT_EQ(fs::current_path(), sub) << "a re-read enters the list's folder again";
  EXPECT_TRUE(list.Items().empty());

  EXPECT_THROW(list.SetFolder((dir / "missing").string()), Error);
  EXPECT_EQ(list.Folder(), sub.string() + "/") << "a folder that cannot be entered changes nothing";
  EXPECT_EQ(fs::current_path(), sub);
}

TEST(FileList, CurrentFileIsTheFocusedItemWhenSelected) {
  test::TempDir dir;
  for (const char* name : {"a.ifc", "b.ifc", "c.ifc"}) test::WriteFile(dir / name, "x");
  RestoreCurrentDir restore;
  FileList list;
  list.SetMask("*.ifc;");
  list.SetFolder(dir.dir());

  EXPECT_EQ(list.FocusIndex(), 0);
  EXPECT_FALSE(list.HasCurrentFile()) << "the focus alone does not make a current file";
  EXPECT_EQ(list.CurrentFile(), "");

  list.Click(0);
  // Ctrl toggles one item and moves the focus to it, so a.ifc and c.ifc are selected with the
  // focus on c.ifc.
  list.Click(2, ClickKind::Ctrl);
  EXPECT_EQ(list.SelCount(), 2);
  EXPECT_EQ(list.CurrentFile(), "c.ifc") << "with two selected, the focused one counts";

  list.Click(2, ClickKind::Ctrl);
  EXPECT_TRUE(list.Selected(0));
  EXPECT_FALSE(list.HasCurrentFile()) << "the focused item was deselected";

  // The range from item 2 to item 1 replaces the old selection, which is why a.ifc drops out; the
  // focus ends on b.ifc.
  list.Click(1, ClickKind::Shift);  // from the last clicked item, c.ifc
  EXPECT_EQ(list.SelCount(), 2);
  EXPECT_FALSE(list.Selected(0));
  EXPECT_EQ(list.CurrentFile(), "b.ifc");

  list.Click(7);
  EXPECT_EQ(list.CurrentFile(), "b.ifc") << "a click beside the items changes nothing";
}

TEST(Drives, MountPointsOfRealFileSystemsRootFirst) {
  const char* mounts =
      "proc /proc proc rw 0 0\n"
      "sysfs /sys sysfs rw 0 0\n"
      "tmpfs /dev/shm tmpfs rw 0 0\n"
      "cgroup /sys/fs/cgroup/cpu cgroup rw,cpu 0 0\n"
      "/dev/sdb1 /media/My\\040Disk ext4 rw 0 0\r\n"
      "/dev/vda / ext4 rw 0 0\n"
      "tmpfs /tmp tmpfs rw 0 0\n"
      "/dev/sdc1 /data xfs rw 0 0\n"
      "/dev/sdc1 /data xfs rw 0 0\n";
  // The tmpfs on /tmp stays while the one on /dev/shm goes, so the type alone does not decide. The
  // escape \040 is octal for 32, a space; /data, mounted twice, is listed once.
  EXPECT_EQ(ParseMountPoints(mounts), (Names{"/", "/data/", "/media/My Disk/", "/tmp/"}));
  EXPECT_EQ(ParseMountPoints(""), Names{"/"});

  DriveList drives;
  drives.ReadDrives();
  ASSERT_FALSE(drives.Drives().empty());
  EXPECT_EQ(drives.Drives()[0], "/") << "the root is always a drive";
  EXPECT_EQ(drives.DriveOf("/no/such/folder/"), "/");
}

}  // namespace
}  // namespace qto::ui
