// Line-by-line reading of a text held in memory. Lines end with LF or CR LF; a line break after
// the last line does not make an extra empty line. Bytes pass through unchanged.
#pragma once

#include <cstddef>
#include <string_view>

namespace qto::text {

// The number of line breaks (LF) in the text: a class file's row count, for the room its tables
// get, counted at memory speed.
size_t CountLineBreaks(std::string_view text);

class LineReader {
 public:
  explicit LineReader(std::string_view text) : rest_(text) {}

  // Sets `line` to the next line without its line break; false at the end of the text.
  bool Next(std::string_view& line) {
    if (rest_.empty()) return false;
    const size_t lf = rest_.find('\n');
    if (lf == std::string_view::npos) {
      line = rest_;
      rest_ = {};
    } else {
      line = rest_.substr(0, lf);
      rest_.remove_prefix(lf + 1);
    }
    if (!line.empty() && line.back() == '\r' && lf != std::string_view::npos) line.remove_suffix(1);
    return true;
  }

 private:
  std::string_view rest_;
};

}  // namespace qto::text
