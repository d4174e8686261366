// A project folder and an executable folder for load tests. The executable folder gets the
// shipped data files (configuration and column definitions), which a test may override; the
// project folder gets class files written from rows given field by field, in the column order of
// the class's column-definition file, as the conversion writes them. Every class of the executable
// folder gets a class file, header-only when the test gave it no row, unless the test drops it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "load/quantity_takeoff.h"
#include "ui/project_view.h"
#include "ui/takeoff_controls.h"
#include "support/grid_rows.h"
#include "support/test_support.h"
#include "text/lines.h"
#include "support/layers.h"

namespace qto::test {

// The window's controls a load job steers, laid out as the window creates them, with the report
// buttons disabled as after the window's start-up; columns are sized at a fixed width per byte.
struct LoadControls : ProjectGrids {
  static constexpr int kCharWidth = 7;

  Button BOpenProject;
  RadioGroup RGoFSep;
  Button BSpaceQTO;
  Button BBldgElementsQTO;
  TakeoffControls ui{View([](StringGrid& grid, int col) {
                       int widest = 0;
                       for (int row = 0; row < grid.RowCount(); ++row)
                         widest = std::max(widest, kCharWidth * static_cast<int>(grid.Cell(col, row).size()));
                       grid.SetColWidth(col, widest + 10);
                     }),
                     BOpenProject, RGoFSep, BSpaceQTO, BBldgElementsQTO};

  LoadControls() {
    for (std::string_view name : SeparatorNames()) RGoFSep.items.emplace_back(name);
    RGoFSep.SetItemIndex(static_cast<int>(kDefaultReportSeparator));
    BSpaceQTO.enabled = false;
    BBldgElementsQTO.enabled = false;
  }

  static std::vector<std::string> Rows(const StringGrid& grid) { return GridRows(grid); }
};

class LoadTest : public ::testing::Test {
 protected:
  using Fields = std::vector<std::pair<std::string, std::string>>;

  void SetUp() override {
    for (const auto& entry : fs::directory_iterator(fs::path(QTO_SOURCE_DIR) / "data"))
      if (entry.is_regular_file()) fs::copy_file(entry.path(), exe.path() / entry.path().filename());
  }

  std::string exedir() const { return exe.dir(); }
  std::string prjdir() const { return prj.dir(); }

  void WriteExeFile(const std::string& name, std::string_view content) { WriteFile(exe / name, content); }

  // The column names of a class, from its column-definition file (line 1 is the id column).
  std::vector<std::string> Columns(const std::string& ifcClass) const {
    std::vector<std::string> names;
    const std::string text = ReadFile(exe / ("QTO-" + ifcClass + ".txt"));
    LineReader reader(text);
    for (std::string_view line; reader.Next(line);)
      names.emplace_back(line.size() > 5 ? line.substr(5) : std::string_view());
    return names;
  }

  // A data row of the class: the id, then every column's value (empty when not given).
  void Row(const std::string& ifcClass, const std::string& id, const Fields& fields = {}) {
    const std::vector<std::string> names = Columns(ifcClass);
    std::vector<std::string> cells(names.size());
    cells[0] = id;
    for (const auto& [name, value] : fields) {
      bool found = false;
      for (size_t i = 1; i < names.size() && !found; ++i)
        if (names[i] == name) cells[i] = value, found = true;
      EXPECT_TRUE(found) << ifcClass << " has no column " << name;
    }
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) line += (i ? "\t" : "") + cells[i];
    rows_[ifcClass].push_back(line);
  }

  // Writes the class files: every class with a column-definition file gets one.
  void WriteProject() {
    for (const auto& entry : fs::directory_iterator(exe.path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("QTO-Ifc", 0) != 0) continue;
      const std::string ifcClass = name.substr(4, name.size() - 8);
      if (missing.count(ifcClass)) continue;
      const std::vector<std::string> names = Columns(ifcClass);
      const auto& rows = rows_[ifcClass];
      std::string text = ifcClass + "(" + std::to_string(rows.size()) + ")\r\nID";
      for (size_t i = 1; i < names.size(); ++i) text += "\t" + names[i];
      text += "\r\n";
      for (const std::string& row : rows) text += row + "\r\n";
      WriteFile(prj / (ifcClass + ".csv"), text);
    }
  }

  void Load() {
    WriteProject();
    model = OpenProject(c.ui, exedir(), prjdir(), logLines.sink());
  }

  // The log lines from the first one equal to `from` up to, not including, the first one equal
  // to `to` after it.
  std::vector<std::string> LogBetween(const std::string& from, const std::string& to) const {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& line : logLines.lines) {
      if (!in && line == from) in = true;
      else if (in && line == to) break;
      if (in) out.push_back(line);
    }
    return out;
  }

  TempDir exe;
  TempDir prj;
  ProjectModel model;
  LoadControls c;
  LogLines logLines;
  std::set<std::string> missing;  // classes whose class file is not written

 private:
  std::map<std::string, std::vector<std::string>> rows_;
};

}  // namespace qto::test
