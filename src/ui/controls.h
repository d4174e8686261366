// The main window's controls, free of any window toolkit. Each control holds all of its state
// (contents, enabling, selection, layout), so that the handlers and their tests run without a
// window, and a front end only draws what it finds here and reports the user's actions back.
// The linked drive, folder and file lists work on the real file system: the file list makes its
// folder the process's current directory, which is how the window hands a folder to the jobs.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>
#include "ui/layer.h"

namespace qto::ui {

struct Font {
  std::string family = "Tahoma";
  int pixelSize = 13;
  bool bold = true;
};

// Where and how a control is drawn, in pixels at 96 dots per inch in the window's client area.
struct ControlLayout {
  std::string name;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  Font font;
};

struct Control {
  ControlLayout layout;
  bool enabled = true;
};

struct Label : Control {
  std::string caption;  // lines separated by "\n"
};

struct Button : Control {
  std::string caption;
};

struct Picture : Control {
  std::string icon;  // which icon the front end shows
  std::string hint;
};

struct CheckBox : Control {
  std::string caption;
  bool checked = false;
};

// The log memo: lines are only ever appended.
struct Memo : Control {
  std::vector<std::string> lines;
  void Append(std::string_view line) { lines.emplace_back(line); }
};

struct RadioGroup : Control {
  std::string caption;
  std::vector<std::string> items;

  int ItemIndex() const { return itemIndex_; }
  // An index outside the items selects none (-1).
  void SetItemIndex(int index);

 private:
  int itemIndex_ = -1;
};

struct GridRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const GridRect&) const = default;
};

// A grid of text cells with no fixed column; whole rows are selected; cells are not editable.
// Its fixed-row count stays strictly below its row count: lowering the row count lowers it too.
class StringGrid : public Control {
 public:
  static constexpr int kDefaultColWidth = 64;
  static constexpr int kDefaultRowHeight = 24;

  // Raised when a cell is about to become the current cell (mouse or keyboard). The handler may
  // clear `canSelect` to keep the current cell where it is.
  std::function<void(int col, int row, bool& canSelect)> onSelectCell;

  StringGrid(int colCount, int rowCount, int fixedRows);

  int ColCount() const { return colCount_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  int FixedRows() const { return fixedRows_; }
  // Counts below 1 become 1. Cells beyond the new size are dropped; new cells are empty and new
  // columns have the default width.
  void SetColCount(int count);
  void SetRowCount(int count);
  // Throws an Error unless 0 <= count < RowCount().
  void SetFixedRows(int count);

  // Cell access throws an Error for a column or row outside the grid.
  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, std::string text);
  // Writes `text` into the first empty cell of column `col`, from row 0 down, and returns its row;
  // when no cell of the column is empty nothing is written and the result is -1.
  int AddToColumn(int col, std::string text);

  int ColWidth(int col) const;
  void SetColWidth(int col, int width);
  int RowHeight() const { return kDefaultRowHeight; }

  // The first scrolled row shown under the fixed rows; kept between FixedRows() and the last row.
  int TopRow() const { return topRow_; }
  void SetTopRow(int row);

  // The current cell and the selected rectangle. The current cell is never in a fixed row while
  // the grid has other rows.
  int Col() const { return col_; }
  int Row() const { return row_; }
  const GridRect& Selection() const { return selection_; }
  // Sets the rectangle, clipped to the grid, and moves the current cell to its top left.
  void SetSelection(GridRect rect);

  // What a click or an arrow key does: cells outside the grid or in a fixed row are not
  // selectable; otherwise onSelectCell may refuse the move, else the cell becomes current and its
  // whole row the selection. Returns whether the current cell moved there.
  bool SelectCell(int col, int row);

 private:
  void CheckCell(int col, int row) const;
  void ClampPositions();

  int colCount_;
  int fixedRows_ = 0;
  std::vector<std::vector<std::string>> rows_;
  std::vector<int> colWidths_;
  int topRow_ = 0;
  int col_ = 0;
  int row_ = 0;
  GridRect selection_;
};

class FolderList;
class FileList;

// The file-system roots: on Linux the mount points of real file systems, "/" first.
std::vector<std::string> ParseMountPoints(std::string_view procMounts);

// The drive list. Choosing a drive moves the linked folder list to the folder last opened on that
// drive (its root at first), as each drive keeps a current folder of its own.
class DriveList : public Control {
 public:
  FolderList* folderList = nullptr;

  // Reads the drives of this machine ("/proc/mounts"); "/" is always among them.
  void ReadDrives();
  const std::vector<std::string>& Drives() const { return drives_; }
  const std::string& Drive() const { return drive_; }
  void SelectDrive(const std::string& drive);

  // The drive that holds `folder`: the longest drive that is a prefix of it.
  std::string DriveOf(const std::string& folder) const;
  // Told by the folder list whenever it opens a folder.
  void FolderOpened(const std::string& folder);

 private:
  std::vector<std::string> drives_{"/"};
  std::string drive_ = "/";
  std::map<std::string, std::string> currentFolders_;
};

// The folder list. Opening a folder sets the linked file list's folder.
class FolderList : public Control {
 public:
  DriveList* driveList = nullptr;
  FileList* fileList = nullptr;

  // Throws a file error when `path` is not a folder; then nothing changes.
  void OpenFolder(const std::string& path);
  // The open folder, absolute, with a trailing "/".
  const std::string& Folder() const { return folder_; }
  // The names of the folder's sub-folders that are not hidden, sorted by name.
  std::vector<std::string> Subfolders() const;

 private:
  std::string folder_;
};

enum class ClickKind {
  Plain,  // selects only the clicked item
  Ctrl,   // toggles the clicked item
  Shift,  // selects the items from the last plain or ctrl click to the clicked one
};

// The file list: the files of one folder whose names match the mask, sorted by name, with a
// focused item and an extended selection.
class FileList : public Control {
 public:
  // The folder's files, re-read; the folder becomes the process's current directory. Throws a
  // file error when the folder cannot be entered or read; then nothing changes.
  void SetFolder(const std::string& folder);
  // A different mask re-reads the list.
  void SetMask(const std::string& mask);
  void Update();

  const std::string& Folder() const { return folder_; }
  const std::string& Mask() const { return mask_; }
  const std::vector<std::string>& Items() const { return items_; }
  int FocusIndex() const { return focus_; }
  bool Selected(int index) const;
  int SelCount() const;

  // A click on item `index`; a click beside the items changes nothing.
  void Click(int index, ClickKind kind = ClickKind::Plain);

  // The current file: there are items, one has the focus and that one is selected. The other
  // selected items never count.
  bool HasCurrentFile() const;
  // The current file's bare name, or "" when there is none.
  std::string CurrentFile() const;

 private:
  std::string folder_;
  std::string mask_;
  std::vector<std::string> items_;
  std::vector<bool> selected_;
  int focus_ = -1;
  int anchor_ = -1;
};

// Whether `name` matches one of the ";"-separated patterns of `mask`, ignoring ASCII case, with
// "*" for any run of characters and "?" for any one byte. Empty patterns match nothing.
bool MatchesMask(std::string_view name, std::string_view mask);

}  // namespace qto::ui
