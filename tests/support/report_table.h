// A written report read back for the tests: its lines as fields, looked up by header name.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace qto::test {

using Lines = std::vector<std::string>;

// The lines of a text, without their CR LF or LF.
inline Lines SplitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The fields of a report line. A field in double quotes (it holds the separator or a quote) is
// read to its closing quote, its doubled quotes undoubled.
inline Lines SplitFields(const std::string& line, char separator) {
  Lines fields;
  size_t at = 0;
  for (;;) {
    std::string field;
    if (at < line.size() && line[at] == '"') {
      for (++at; at < line.size(); ++at) {
        if (line[at] != '"') {
          field += line[at];
        } else if (at + 1 < line.size() && line[at + 1] == '"') {
          field += '"';
          ++at;
        } else {
          ++at;
          break;
        }
      }
      while (at < line.size() && line[at] != separator) field += line[at++];
    } else {
      const size_t end = line.find(separator, at);
      field = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
      at = end == std::string::npos ? line.size() : end;
    }
    fields.push_back(field);
    if (at >= line.size()) return fields;
    ++at;  // the separator
    if (at == line.size()) {
      fields.emplace_back();
      return fields;
    }
  }
}

// A report read back: its lines as field lists, and the first column of every header name.
struct ReportTable {
  explicit ReportTable(const std::string& text, char separator = ';') {
    for (const std::string& line : SplitLines(text)) rows.push_back(SplitFields(line, separator));
    for (size_t i = 0; !rows.empty() && i < rows[0].size(); ++i) column.try_emplace(rows[0][i], i);
  }
  // The field under `name` in the line whose field under `keyName` is `key`.
  std::string Field(const std::string& keyName, const std::string& key, const std::string& name) const {
    const auto k = column.find(keyName);
    const auto c = column.find(name);
    if (k == column.end() || c == column.end()) return "<no column " + (k == column.end() ? keyName : name) + ">";
    for (size_t r = 1; r < rows.size(); ++r)
      if (k->second < rows[r].size() && rows[r][k->second] == key)
        return c->second < rows[r].size() ? rows[r][c->second] : "<missing>";
    return "<no line " + key + ">";
  }
  std::vector<Lines> rows;
  std::map<std::string, size_t> column;
};

}  // namespace qto::test
