#include "report/workbook_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "text/error.h"
#include "text/fault_injection.h"
#include "text/files.h"

namespace qto::report {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
// What a "_" that starts "_xHHHH_" becomes, so that the text reads as written.
constexpr std::string_view kLiteralUnderscore = "_x005F_";

// Column widths, in characters: at least room for a short number, at most a readable column.
constexpr uint32_t kNarrowest = 6;
constexpr uint32_t kWidest = 50;
// Beside a header's name: the filter's button.
constexpr size_t kFilterButton = 3;

// The length of the UTF-8 character at text[i], or 0 when the bytes there are none (or NUL, or a
// code point no XML text holds).
size_t CharacterLength(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return lead == 0 ? 0 : 1;
  size_t length = 0;
  uint32_t code = 0;
  uint32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (length > text.size() - i) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  const bool valid = code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE &&
                     code != 0xFFFF;
  return valid ? length : 0;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether "_xHHHH_" starts at text[i].
bool EscapeAt(std::string_view text, size_t i) {
  if (text.size() - i < 7 || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_') return false;
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i) + 2, text.begin() + static_cast<std::ptrdiff_t>(i) + 6,
                     IsHexDigit);
}

size_t Characters(std::string_view text) {
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string_view XlsxCellText(std::string_view text, std::string& out) {
  bool changed = false;
  const auto change = [&](size_t at) {
    if (!changed) out.assign(text.substr(0, at));
    changed = true;
  };
  size_t characters = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t length = CharacterLength(text, i);
    std::string_view unit = length == 0 ? kReplacement : text.substr(i, length);
    if (length == 1 && EscapeAt(text, i)) unit = kLiteralUnderscore;
    const size_t unitCharacters = unit == kLiteralUnderscore ? unit.size() : 1;
    if (characters + unitCharacters > kCellCharacters) {
      change(i);
      break;
    }
    characters += unitCharacters;
    if (unit.data() != text.data() + i) change(i);
    if (changed) out += unit;
    i += std::max<size_t>(length, 1);
  }
  return changed ? std::string_view(out) : text;
}

WorkbookFile::WorkbookFile(std::string path) : path_(std::move(path)) {
  // The library writes the file by its name: the temporary file is made here and handed over.
  ::close(CreateTemporaryBeside(path_, tempPath_));
  // The library's own temporary files (unlinked as soon as they are open) go beside the target:
  // a disk that cannot hold them cannot hold the workbook either, so that their failure, which
  // the library does not check, shows as the workbook's.
  const size_t slash = path_.rfind('/');
  tempFolder_ = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = tempFolder_.data();
  workbook_ = workbook_new_opt(tempPath_.c_str(), &options);
  if (workbook_) bold_ = workbook_add_format(workbook_);
  if (!bold_) {
    if (workbook_) lxw_workbook_free(workbook_);
    workbook_ = nullptr;
    ::unlink(tempPath_.c_str());
    throw FileError(path_, "cannot create: out of memory");
  }
  format_set_bold(bold_);
}

WorkbookFile::~WorkbookFile() {
  if (workbook_) lxw_workbook_free(workbook_);
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
}

lxw_worksheet* WorkbookFile::AddSheet(const std::string& name) {
  lxw_worksheet* sheet = workbook_add_worksheet(workbook_, name.c_str());
  if (!sheet) throw FileError(path_, "cannot add the sheet \"" + name + "\"");
  return sheet;
}

lxw_chart* WorkbookFile::AddChart(uint8_t type) {
  lxw_chart* chart = workbook_add_chart(workbook_, type);
  if (!chart) throw FileError(path_, "cannot add a chart");
  return chart;
}

void WorkbookFile::Check(int error, std::string_view what) const {
  if (error != LXW_NO_ERROR)
    throw FileError(path_, "cannot write " + std::string(what) + ": " + lxw_strerror(static_cast<lxw_error>(error)));
}

void WorkbookFile::Commit() {
  errno = 0;
  const lxw_error error = workbook_close(workbook_);
  workbook_ = nullptr;  // closed and freed, whatever the outcome
  if (error != LXW_NO_ERROR) {
    const int err = errno;
    throw FileError(path_, std::string("cannot write: ") + lxw_strerror(error) + (err ? ": " + Reason(err) : ""));
  }
  if (CommitGroup* group = CommitGroup::Open()) {  // put in place with the other reports of the run
    group->Add(std::move(tempPath_), path_);
    tempPath_.clear();
    return;
  }
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) throw FileError(path_, "cannot replace: " + Reason(errno));
  tempPath_.clear();
  fault::AfterFilePlaced();
}

uint32_t SheetWriter::RowOf(size_t row) const {
  if (row >= kSheetRows)
    throw FileError(file_.path(), "cannot write: a sheet holds at most " + std::to_string(kSheetRows) + " rows");
  return static_cast<uint32_t>(row);
}

uint16_t SheetWriter::ColumnOf(size_t col) const {
  if (col >= kSheetColumns)
    throw FileError(file_.path(), "cannot write: a sheet holds at most " + std::to_string(kSheetColumns) + " columns");
  return static_cast<uint16_t>(col);
}

void SheetWriter::Text(size_t row, size_t col, std::string_view text, lxw_format* format, bool fit) {
  if (text.empty()) return;
  // The library takes NUL-terminated text: the cell's text is copied once, changed or not.
  const std::string_view cell = XlsxCellText(text, cell_);
  if (cell.data() != cell_.data()) cell_.assign(cell);
  file_.Check(worksheet_write_string(sheet_, RowOf(row), ColumnOf(col), cell_.c_str(), format), "a cell");
  if (fit) Widen(col, Characters(cell_));
}

void SheetWriter::Number(size_t row, size_t col, double value, std::string_view shown, lxw_format* format) {
  file_.Check(worksheet_write_number(sheet_, RowOf(row), ColumnOf(col), value, format), "a cell");
  Widen(col, shown.size());
}

void SheetWriter::Header(size_t row, size_t col, std::string_view name) {
  Text(row, col, name, file_.bold(), false);
  Widen(col, Characters(name) + kFilterButton);
}

void SheetWriter::Widen(size_t col, size_t characters) {
  if (col >= widths_.size()) widths_.resize(col + 1, 0);
  widths_[col] = std::max(widths_[col], static_cast<uint32_t>(std::min<size_t>(characters, kWidest)));
}

void SheetWriter::Finish() {
  errno = 0;
  if (FILE* rows = sheet_->optimize_tmpfile; rows && (std::fflush(rows) != 0 || std::ferror(rows)))
    throw FileError(file_.path(), "cannot write: " + Reason(errno ? errno : EIO));
  for (size_t col = 0; col < widths_.size(); ++col) {
    const uint32_t width = std::clamp<uint32_t>(widths_[col] + 1, kNarrowest, kWidest);
    file_.Check(worksheet_set_column(sheet_, ColumnOf(col), ColumnOf(col), width, nullptr), "the column widths");
  }
}

void SheetWriter::FreezeHeaderWithFilter(size_t lastRow) {
  worksheet_freeze_panes(sheet_, 1, 0);
  if (widths_.empty()) return;
  file_.Check(worksheet_autofilter(sheet_, 0, 0, RowOf(lastRow), ColumnOf(widths_.size() - 1)), "the filter");
}

}  // namespace qto::report
