// The toolkit-neutral controls. The grid keeps its counts, current cell and selection consistent
// after every change, as a toolkit grid does; the file controls read the real file system.
#include "ui/controls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "text/error.h"
#include "text/files.h"
#include "text/lines.h"

namespace qto::ui {

namespace fs = std::filesystem;

// The index is checked against the items present now, so fill the items before choosing one.
void RadioGroup::SetItemIndex(int index) {
  itemIndex_ = (index >= 0 && index < static_cast<int>(items.size())) ? index : -1;
}

// ---- StringGrid

StringGrid::StringGrid(int colCount, int rowCount, int fixedRows) : colCount_(std::max(colCount, 1)) {
  colWidths_.assign(colCount_, kDefaultColWidth);
  // Rows come before fixed rows, because SetFixedRows checks its count against the rows that
  // exist.
  SetRowCount(rowCount);
  SetFixedRows(fixedRows);
}

void StringGrid::SetColCount(int count) {
  colCount_ = std::max(count, 1);
  // Each row must hold exactly colCount_ cells: CheckCell tests only against colCount_ and Cell
  // then indexes without a check.
  for (auto& row : rows_) row.resize(colCount_);
  colWidths_.resize(colCount_, kDefaultColWidth);
  ClampPositions();
}

void StringGrid::SetRowCount(int count) {
  rows_.resize(std::max(count, 1), std::vector<std::string>(colCount_));
  // Lowered before ClampPositions, whose std::clamp calls need fixedRows_ <= last row. With 3
  // fixed rows, shrinking to 2 rows leaves 1 fixed.
  fixedRows_ = std::min(fixedRows_, RowCount() - 1);
  ClampPositions();
}

void StringGrid::SetFixedRows(int count) {
  if (count < 0 || count >= RowCount()) {
    throw Error(layout.name + ": fixed row count " + std::to_string(count) + " must be less than the row count " +
                std::to_string(RowCount()));
  }
  fixedRows_ = count;
  ClampPositions();
}

// Brings the scroll position, current cell and selection back inside the grid after a count
// changed. It also replaces a rectangle set by SetSelection with the whole current row.
void StringGrid::ClampPositions() {
  const int lastRow = RowCount() - 1;
  topRow_ = std::clamp(topRow_, fixedRows_, lastRow);
  col_ = std::clamp(col_, 0, colCount_ - 1);
  // A fixed row cannot be current; the whole row stays selected.
  row_ = std::clamp(row_, fixedRows_, lastRow);
  selection_ = {0, row_, colCount_ - 1, row_};
}

void StringGrid::CheckCell(int col, int row) const {
  if (col < 0 || col >= colCount_ || row < 0 || row >= RowCount()) {
    throw Error(layout.name + ": no cell at column " + std::to_string(col) + ", row " + std::to_string(row));
  }
}

const std::string& StringGrid::Cell(int col, int row) const {
  CheckCell(col, row);
  return rows_[row][col];
}

void StringGrid::SetCell(int col, int row, std::string text) {
  CheckCell(col, row);
  rows_[row][col] = std::move(text);
}

int StringGrid::AddToColumn(int col, std::string text) {
  // Row 0 exists in every grid, so this checks the column alone.
  CheckCell(col, 0);
  for (int row = 0; row < RowCount(); ++row) {
    // The search includes the fixed rows. An empty text leaves its cell empty, so the next call
    // finds the same row again.
    if (rows_[row][col].empty()) {
      rows_[row][col] = std::move(text);
      return row;
    }
  }
  return -1;
}

int StringGrid::ColWidth(int col) const {
  CheckCell(col, 0);
  return colWidths_[col];
}

void StringGrid::SetColWidth(int col, int width) {
  CheckCell(col, 0);
  colWidths_[col] = std::max(width, 0);
}

void StringGrid::SetTopRow(int row) { topRow_ = std::clamp(row, fixedRows_, RowCount() - 1); }

// Moves the current cell without asking onSelectCell; SelectCell is the path that a handler can
// refuse.
void StringGrid::SetSelection(GridRect rect) {
  const int lastCol = colCount_ - 1;
  const int lastRow = RowCount() - 1;
  rect.left = std::clamp(rect.left, 0, lastCol);
  // The lower bound is the clipped left edge, so a reversed rectangle shrinks to one column: left
  // 3, right 1 becomes 3 to 3. The rows are treated alike.
  rect.right = std::clamp(rect.right, rect.left, lastCol);
  rect.top = std::clamp(rect.top, fixedRows_, lastRow);
  rect.bottom = std::clamp(rect.bottom, rect.top, lastRow);
  selection_ = rect;
  col_ = rect.left;
  row_ = rect.top;
}

bool StringGrid::SelectCell(int col, int row) {
  if (col < 0 || col >= colCount_ || row < fixedRows_ || row >= RowCount()) return false;
  bool canSelect = true;
  // The handler runs before anything is changed, so it still sees the old current cell and a
  // refusal needs no undoing.
  if (onSelectCell) onSelectCell(col, row, canSelect);
  if (!canSelect) return false;
  col_ = col;
  row_ = row;
  selection_ = {0, row, colCount_ - 1, row};
  return true;
}

// ---- Drives

namespace {

// Kernel file systems that hold no user files.
constexpr std::string_view kPseudoFileSystems[] = {
    "proc",    "sysfs",  "devtmpfs", "devpts",   "cgroup",    "cgroup2", "mqueue",      "securityfs",
    "debugfs", "tracefs", "pstore",  "bpf",      "configfs",  "fusectl", "hugetlbfs",   "autofs",
    "binfmt_misc", "efivarfs", "nsfs", "rpc_pipefs", "selinuxfs"};
constexpr std::string_view kSystemFolders[] = {"/proc", "/sys", "/dev", "/run"};

// The character after the prefix must end a path component: "/dev/shm" is under "/dev", "/devices"
// is not.
bool IsUnder(std::string_view path, std::string_view folder) {
  return path.substr(0, folder.size()) == folder && (path.size() == folder.size() || path[folder.size()] == '/');
}

// /proc/mounts writes blanks, tabs, newlines and backslashes in paths as "\ooo".
std::string UnescapeMountField(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() &&
        std::all_of(field.begin() + i + 1, field.begin() + i + 4, [](char c) { return c >= '0' && c <= '7'; })) {
      // Three octal digits make one byte: "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// Drives and folders are compared as prefixes, and the closing slash keeps "/mnt/a/" from matching
// "/mnt/ab/". An empty folder becomes "/".
std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool IsHidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

// Works on unsigned bytes: those of a multi-byte UTF-8 character pass unchanged and, in NameLess,
// sort after all ASCII.
unsigned char FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Sorted as a person reads names: ignoring ASCII case, then by bytes so the order is total.
bool NameLess(const std::string& a, const std::string& b) {
  const bool shorter = a.size() < b.size();
  const size_t n = shorter ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = FoldAscii(a[i]), y = FoldAscii(b[i]);
    if (x != y) return x < y;
  }
  // Up to here the names agree but for case, so the shorter comes first. At equal length the raw
  // bytes decide: "A" before "a".
  if (a.size() != b.size()) return shorter;
  return a < b;
}

// The bytes of the character at `at`: its first byte and the continuation bytes (10xxxxxx) after
// it, 2 for "é". The result is at least 1, which keeps MatchesPattern moving forward.
size_t Utf8Length(std::string_view text, size_t at) {
  size_t end = at + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end - at;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // Classic wildcard walk with one backtrack point for the last "*".
  size_t n = 0, p = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // Lets the star match nothing at first and remembers where to return. A later star replaces
      // this point, as the earlier one never needs to take more.
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      // "?" takes a whole UTF-8 character, not a single byte.
      n += Utf8Length(name, n);
    } else if (p < pattern.size() && FoldAscii(pattern[p]) == FoldAscii(name[n])) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the last star takes one more character and the pattern resumes behind it.
      // For "*.ifc" on "a.ifc.ifc" the first ".ifc" matches too early; the star grows until it
      // covers "a.ifc", and the second one ends the name.
      p = starP + 1;
      starN += Utf8Length(name, starN);
      n = starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up; what is left of the pattern may only be stars, which match nothing.
  return p == pattern.size();
}

}  // namespace

std::vector<std::string> ParseMountPoints(std::string_view procMounts) {
  // The root is present from the start, so an empty or unusable table still yields one drive.
  std::vector<std::string> points{"/"};
  LineReader lines(procMounts);
  std::string_view line;
  while (lines.Next(line)) {
    // device, mount point, type, options, ...
    const size_t a = line.find(' ');
    if (a == std::string_view::npos) continue;
    const size_t b = line.find(' ', a + 1);
    if (b == std::string_view::npos) continue;
    const size_t c = line.find(' ', b + 1);
    // Unescaped only after the line is split, since an escaped blank belongs to the path and must
    // not separate fields.
    const std::string point = UnescapeMountField(line.substr(a + 1, b - a - 1));
    const std::string_view type = line.substr(b + 1, c == std::string_view::npos ? std::string_view::npos : c - b - 1);
    if (point.empty() || point[0] != '/') continue;
    if (std::find(std::begin(kPseudoFileSystems), std::end(kPseudoFileSystems), type) != std::end(kPseudoFileSystems)) continue;
    if (std::any_of(std::begin(kSystemFolders), std::end(kSystemFolders), [&](std::string_view f) { return IsUnder(point, f); })) continue;
    const std::string drive = WithSlash(point);
    // A folder mounted on more than once is listed once, and the table's own root entry adds no
    // second "/".
    if (std::find(points.begin(), points.end(), drive) == points.end()) points.push_back(drive);
  }
  // Sorting starts after the first entry to keep "/" in front.
  std::sort(points.begin() + 1, points.end());
  return points;
}

void DriveList::ReadDrives() {
  std::string mounts;
  try {
    mounts = ReadWholeFile("/proc/mounts");
  } catch (const Error&) {
    // Without the mount table the root is still a drive.
  }
  drives_ = ParseMountPoints(mounts);
  // The chosen drive may have been unmounted since the last reading; the choice then falls back to
  // the root.
  if (std::find(drives_.begin(), drives_.end(), drive_) == drives_.end()) drive_ = "/";
}

std::string DriveList::DriveOf(const std::string& folder) const {
  std::string best = "/";
  for (const auto& drive : drives_) {
    // Both sides need their closing slash: "/mnt/usb" without one would not match the drive
    // "/mnt/usb/". Among "/", "/home/" and "/home/data/", the folder "/home/data/x/" belongs to
    // the last.
    if (drive.size() > best.size() && folder.compare(0, drive.size(), drive) == 0) best = drive;
  }
  return best;
}

void DriveList::FolderOpened(const std::string& folder) {
  drive_ = DriveOf(folder);
  currentFolders_[drive_] = folder;
}

void DriveList::SelectDrive(const std::string& drive) {
  const std::string key = WithSlash(drive);
  if (std::find(drives_.begin(), drives_.end(), key) == drives_.end()) throw FileError(drive, "no such drive");
  // A remembered folder that has gone away leaves the drive at its root.
  const auto known = currentFolders_.find(key);
  std::error_code ec;
  const std::string folder = known != currentFolders_.end() && fs::is_directory(known->second, ec) ? known->second : key;
  if (folderList) {
    // OpenFolder reports back through FolderOpened when the lists are linked, and that sets
    // drive_. If it throws, the old drive stays chosen.
    folderList->OpenFolder(folder);
  } else {
    drive_ = key;
  }
}

// ---- Folders

void FolderList::OpenFolder(const std::string& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  // Resolves links and "..", so that DriveOf sees the real location. A missing tail is no error at
  // this step; the directory test below rejects it.
  if (!ec) absolute = fs::weakly_canonical(absolute, ec);
  if (ec || !fs::is_directory(absolute, ec)) throw FileError(path, "no such folder");
  const std::string folder = WithSlash(absolute.string());
  if (fileList) fileList->SetFolder(folder);  // first, so that a folder it cannot enter changes nothing
  folder_ = folder;
  // Told last, so the drive list only hears of folders that were really opened.
  if (driveList) driveList->FolderOpened(folder_);
}

std::vector<std::string> FolderList::Subfolders() const {
  std::vector<std::string> names;
  std::error_code ec;
  // An unreadable folder gives an empty list, and an error midway ends the list early; nothing is
  // thrown, unlike in FileList::Update.
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    // Kept apart from ec, so that one entry whose type cannot be read is left out without ending
    // the loop.
    std::error_code typeError;
    const std::string name = it->path().filename().string();
    if (!IsHidden(name) && it->is_directory(typeError)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), NameLess);
  return names;
}

// ---- Files

bool MatchesMask(std::string_view name, std::string_view mask) {
  while (!mask.empty()) {
    const size_t semicolon = mask.find(';');
    const std::string_view pattern = mask.substr(0, semicolon);
    // Patterns are not trimmed: in "*.ifc; *.csv" the second one matches only names that begin
    // with a blank.
    if (!pattern.empty() && MatchesPattern(name, pattern)) return true;
    if (semicolon == std::string_view::npos) break;
    mask.remove_prefix(semicolon + 1);
  }
  return false;
}

void FileList::SetFolder(const std::string& folder) {
  const std::string previous = folder_;
  // Update reads folder_, so it is set first and put back if Update throws.
  folder_ = WithSlash(folder);
  try {
    Update();
  } catch (...) {
    folder_ = previous;
    throw;
  }
}

void FileList::SetMask(const std::string& mask) {
  // The same mask keeps the list, focus and selection; Update would reset them.
  if (mask == mask_) return;
  const std::string previous = mask_;
  mask_ = mask;
  // Before a folder is set the mask is only stored; the first SetFolder applies it.
  if (folder_.empty()) return;
  try {
    Update();
  } catch (...) {
    mask_ = previous;
    throw;
  }
}

void FileList::Update() {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    const std::string name = it->path().filename().string();
    if (!IsHidden(name) && it->is_regular_file(typeError) && MatchesMask(name, mask_)) names.push_back(name);
  }
  // Checked before any member is written, so a partly read folder never replaces the old list.
  if (ec) throw FileError(folder_, ec.message());
  std::sort(names.begin(), names.end(), NameLess);
  // Entering the folder is the last file-system step that can fail, and the list is replaced only
  // afterwards. The current directory belongs to the whole process, so relative paths elsewhere
  // follow it.
  if (::chdir(folder_.c_str()) != 0) throw FileError(folder_, std::strerror(errno));

  items_ = std::move(names);
  // selected_ runs parallel to items_, one flag for each item; both must change together.
  selected_.assign(items_.size(), false);
  // As a list box does after a refill: the focus rests on the first item, nothing is selected.
  focus_ = items_.empty() ? -1 : 0;
  anchor_ = focus_;
}

bool FileList::Selected(int index) const {
  return index >= 0 && index < static_cast<int>(items_.size()) && selected_[index];
}

int FileList::SelCount() const { return static_cast<int>(std::count(selected_.begin(), selected_.end(), true)); }

void FileList::Click(int index, ClickKind kind) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  switch (kind) {
    case ClickKind::Plain:
      selected_.assign(items_.size(), false);
      selected_[index] = true;
      anchor_ = index;
      break;
    case ClickKind::Ctrl:
      selected_[index] = !selected_[index];
      anchor_ = index;
      break;
    case ClickKind::Shift: {
      // The anchor stays put, so repeated Shift clicks extend from the same item: anchor 2, Shift
      // on 5 selects 2 to 5, then Shift on 0 selects 0 to 2. Right after a refill the anchor is
      // item 0.
      const int from = anchor_ < 0 ? index : anchor_;
      selected_.assign(items_.size(), false);
      for (int i = std::min(from, index); i <= std::max(from, index); ++i) selected_[i] = true;
      break;
    }
  }
  // The focus follows the click even when Ctrl has just deselected the item; then there is no
  // current file, though others may be selected.
  focus_ = index;
}

bool FileList::HasCurrentFile() const { return !items_.empty() && focus_ >= 0 && Selected(focus_); }

// The bare name can be opened as it is while the process stays in the folder Update entered.
std::string FileList::CurrentFile() const { return HasCurrentFile() ? items_[focus_] : std::string(); }

}  // namespace qto::ui
