// The take-off workbook read back by a reader of its own (openpyxl, through read_workbook.py): the
// report sheets hold the reports' rows and columns, measured values as numbers and everything else
// as text, whatever it looks like; headers name units; the summary adds up per storey, class and
// type with an aggregate and its parts counted once; the charts draw the summary's tables; a
// workbook that cannot be written leaves the earlier one whole. The demo house, converted and
// loaded, is checked against its own reports.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "load/quantity_takeoff.h"
#include "model/relationship_store.h"
#include "report/material_report.h"
#include "report/takeoff_reports.h"
#include "report/takeoff_workbook.h"
#include "support/model_rows.h"
#include "support/report_table.h"
#include "support/test_support.h"
#include "text/error.h"
#include "text/measure_text.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

// Path of the Python script that ReadWorkbook runs. The tests take one path through it: the
// workbook under test is written to a temporary folder, the script prints what it finds as
// tab-separated lines, ReadWorkbook builds a Workbook from them, and the checks hold that against
// the CSV reports or against tables worked out by hand.
const std::string kReader = std::string(QTO_SOURCE_DIR) + "/tests/report/read_workbook.py";

// ---- The workbook as the reader saw it ----

struct SheetCell {
  std::string type;  // "number", "text", or the reader's letter of anything else
  // Numbers stay in the reader's spelling, so a quantity given as 1e1 comes back as "10.0".
  // Compare such values through Number or ExpectSame unless the exact spelling is meant.
  std::string value;
};

// Built from one "chart" line and the "series" lines that follow it. The series hold cell
// references, not values; CellsOf turns these into cells to look up in the same Workbook.
struct Chart {
  std::string sheet, kind, title;
  std::vector<std::vector<std::string>> series;  // name, categories and values references
};

// Holds only what the reader printed: a cell that is not in the sheet has no entry here, which is
// how the tests tell an empty field from an empty text.
struct Workbook {
  std::vector<std::string> sheets;
  // The pair sorts by row first and column second, so walking a sheet's map goes line by line from
  // the top. RowOf depends on this order to find the first matching row.
  std::map<std::string, std::map<std::pair<int, int>, SheetCell>> cells;  // by (row, column), from 1
  std::map<std::string, std::string> freeze, filter;
  std::map<std::string, std::map<int, double>> widths;
  std::vector<Chart> charts;

  // Gives null both for an unknown sheet and for a cell that does not exist. The pointer leads
  // into this Workbook, so the book must outlive it.
  const SheetCell* At(const std::string& sheet, int row, int col) const {
    const auto s = cells.find(sheet);
    if (s == cells.end()) return nullptr;
    const auto c = s->second.find({row, col});
    return c == s->second.end() ? nullptr : &c->second;
  }
  // A missing cell reads as an empty string, which lets loops run until the first empty title.
  // Where absent and empty must be told apart, use At.
  std::string Text(const std::string& sheet, int row, int col) const {
    const SheetCell* cell = At(sheet, row, col);
    return cell ? cell->value : std::string();
  }
  // The highest row number that has a cell, not a count of filled rows, so gaps are included and
  // the header counts as a row. A sheet without a single cell makes at() throw.
  int Rows(const std::string& sheet) const {
    int rows = 0;
    for (const auto& [at, cell] : cells.at(sheet)) rows = std::max(rows, at.first);
    return rows;
  }
  // The first row whose column 1 holds `text`, or 0.
  int RowOf(const std::string& sheet, const std::string& text) const {
    // The whole text must match: "Building" finds the total line and not the title "Building
    // elements", which stands above it. Rows count from 1, so 0 can only mean that nothing
    // matched, and callers that add 1 to the result have to allow for that.
    for (const auto& [at, cell] : cells.at(sheet))
      if (at.second == 1 && cell.value == text) return at.first;
    return 0;
  }
};

// Undoes the reader's backslash escapes: t, r and n after a backslash become control characters,
// and any other character stands for itself. A backslash at the very end of the field is kept.
std::string Unescaped(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    // Stepping over the escaped character here keeps it from being read again. Two backslashes
    // followed by t therefore give a backslash and the letter t, not a backslash and a tab.
    const char c = field[++i];
    out += c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
  }
  return out;
}

Workbook ReadWorkbook(const fs::path& path) {
  const RunResult run = Run("/usr/bin/python3 " + ShellQuote(kReader) + " " + ShellQuote(path.string()));
  // An EXPECT and not an ASSERT, because ASSERT can only be used in functions returning void.
  // After a failure the lines that did arrive are still parsed, so later checks may fail as a
  // consequence.
  EXPECT_EQ(run.exitCode, 0) << "the reader (openpyxl; make deps installs it) failed: " << run.err;
  Workbook book;
  for (const std::string& line : SplitLines(run.out)) {
    // Split first, unescape afterwards: a tab inside a cell's text arrives escaped, and unescaping
    // the whole line first would cut that text into two fields.
    std::vector<std::string> f = SplitFields(line, '\t');
    for (std::string& field : f) field = Unescaped(field);
    if (f[0] == "sheet") book.sheets.push_back(f[1]);
    if (f[0] == "freeze") book.freeze[f[1]] = f[2];
    if (f[0] == "filter") book.filter[f[1]] = f[2];
    if (f[0] == "width") book.widths[f[1]][std::stoi(f[2])] = std::stod(f[3]);
    // Fields are sheet, row, column, type and value. An empty value may leave the line one field
    // short, and then counts as an empty text.
    if (f[0] == "cell") book.cells[f[1]][{std::stoi(f[2]), std::stoi(f[3])}] = {f[4], f.size() > 5 ? f[5] : ""};
    if (f[0] == "chart") book.charts.push_back({f[1], f[2], f[3], {}});
    // A series goes to the chart read last, so the reader has to print each chart's series
    // directly after the chart itself. A series ahead of any chart is dropped.
    if (f[0] == "series" && !book.charts.empty()) book.charts.back().series.push_back({f[2], f[3], f[4]});
  }
  return book;
}

// The cells a reference such as "Summary!$A$3:$A$5" or "'Building elements'!$B$2" covers, in order.
std::vector<std::pair<int, int>> CellsOf(const std::string& reference, std::string& sheet) {
  // Searches from the end because a sheet name could contain an exclamation mark, while the cell
  // range after it cannot.
  const size_t bang = reference.rfind('!');
  sheet = reference.substr(0, bang);
  if (sheet.size() > 1 && sheet.front() == '\'') sheet = sheet.substr(1, sheet.size() - 2);
  // Letters count in base 26 with A as 1, digits in base 10, and the dollar signs are skipped:
  // "$B$12" gives row 12, column 2, and "AA3" gives row 3, column 27.
  const auto parse = [](std::string_view at) {
    int col = 0, row = 0;
    for (const char c : at) {
      if (c >= 'A' && c <= 'Z') col = col * 26 + (c - 'A' + 1);
      if (c >= '0' && c <= '9') row = row * 10 + (c - '0');
    }
    return std::pair<int, int>{row, col};
  };
  const std::string range = reference.substr(bang + 1);
  const size_t colon = range.find(':');
  const auto first = parse(range.substr(0, colon));
  // Without a colon the reference is one cell, so first and last are the same and the loops below
  // yield exactly one pair.
  const auto last = colon == std::string::npos ? first : parse(range.substr(colon + 1));
  std::vector<std::pair<int, int>> cells;
  for (int row = first.first; row <= last.first; ++row)
    for (int col = first.second; col <= last.second; ++col) cells.push_back({row, col});
  // The order is row by row, so a range one column wide comes back from top to bottom. The chart
  // tests pair categories with values by this position.
  return cells;
}

// Wraps ParseMeasure so that "not a number" differs from zero. The checks use it twice: to decide
// whether a report field should be a number cell, and to compare values whatever their spelling.
std::optional<double> Number(std::string_view text) {
  double value = 0;
  if (!ParseMeasure(text, value)) return std::nullopt;
  return value;
}

// Sums are compared to 12 significant digits, as the summary writes them.
void ExpectSame(const std::string& actual, const std::string& expected, const std::string& where) {
  // Two numbers may differ by a billionth of the expected value, and by 1e-9 when that is below 1:
  // for 1500 the margin is 0.0000015. If either side is not a number, both must be the same text.
  const auto a = Number(actual);
  const auto e = Number(expected);
  if (a && e)
    EXPECT_NEAR(*a, *e, 1e-9 * std::max(1.0, std::fabs(*e))) << where;
  else
    EXPECT_EQ(actual, expected) << where;
}

// ---- The reports a sheet must match ----

// The name, with its unit, of every measured quantity column.
std::map<std::string, std::string> MeasuredHeaders(const TifcHead& quantityHead, const ProjectUnits& units) {
  // Maps a column's name in the CSV report to its title in the workbook, such as "NetSideArea" to
  // "NetSideArea (m²)". A column that measures nothing has no entry, so a failed lookup later
  // means a text column.
  std::map<std::string, std::string> headers;
  for (const TifcCol& col : quantityHead) {
    if (col.kind == QuantityKind::None) continue;
    // With no symbol the title stays the bare name, as for a count or for a unit the project does
    // not state; no empty brackets are added.
    const std::string& symbol = units.of(col.kind).symbol;
    headers[col.prefix + col.fieldname] = col.prefix + col.fieldname + (symbol.empty() ? "" : " (" + symbol + ")");
  }
  return headers;
}

// Every field of the report in its cell: in a measured column a number as a number, anything else
// as text; an empty field as no cell.
void ExpectSheetHoldsReport(const Workbook& book, const std::string& sheet, const std::string& report,
                            const TifcHead& quantityHead, const ProjectUnits& units) {
  // The separator is fixed here, so the report passed in must have been written with semicolons.
  const ReportTable table(report, ';');
  // A failed ASSERT leaves only this helper. The calling test goes on with its next statement, so
  // one run can report problems in several sheets.
  ASSERT_FALSE(table.rows.empty());
  const std::map<std::string, std::string> measured = MeasuredHeaders(quantityHead, units);
  const std::vector<std::string>& head = table.rows[0];
  // Columns are matched by title alone, so a text column sharing a measured column's title would
  // be checked as numbers. The multiset shows such a double title, and the ASSERT in the loop
  // stops there.
  std::multiset<std::string> names(head.begin(), head.end());
  // Header plus data lines on both sides. As Rows gives the last row with a cell, this also
  // catches rows in the sheet beyond the end of the report.
  EXPECT_EQ(book.Rows(sheet), static_cast<int>(table.rows.size())) << sheet;
  for (size_t r = 0; r < table.rows.size(); ++r) {
    ASSERT_EQ(table.rows[r].size(), head.size()) << "line " << r;
    for (size_t c = 0; c < head.size(); ++c) {
      const int row = static_cast<int>(r) + 1, col = static_cast<int>(c) + 1;
      const auto unit = measured.find(head[c]);
      const bool isMeasured = unit != measured.end();
      ASSERT_TRUE(!isMeasured || names.count(head[c]) == 1) << "a measured column named twice: " << head[c];
      const std::string& field = table.rows[r][c];
      const SheetCell* cell = book.At(sheet, row, col);
      const std::string where = sheet + " row " + std::to_string(row) + " column " + head[c];
      if (r == 0) {
        ASSERT_NE(cell, nullptr) << where;
        EXPECT_EQ(cell->type, "text") << where;
        // Titles are the one place where the two outputs differ on purpose: the workbook's has the
        // unit, the CSV report's has not.
        EXPECT_EQ(cell->value, isMeasured ? unit->second : field) << where;
      } else if (field.empty()) {
        // The message reads the cell without testing for null. That works because googletest
        // evaluates the streamed part only when the expectation fails, which here means that a
        // cell exists.
        EXPECT_EQ(cell, nullptr) << where << " holds " << cell->value;
      } else if (isMeasured && Number(field)) {
        ASSERT_NE(cell, nullptr) << where;
        EXPECT_EQ(cell->type, "number") << where << ": " << cell->value;
        // Compares the parsed values exactly, not the spelling, so "10.0" in the sheet matches
        // "1e1" in the report. No rounding margin is allowed, since nothing was added up.
        EXPECT_EQ(Number(cell->value), Number(field)) << where << ": " << cell->value << " for " << field;
      } else {
        // Reached by the fields of text columns and also by a field such as "n/a" in a measured
        // column, which must arrive as text instead of being dropped or turned into zero.
        ASSERT_NE(cell, nullptr) << where;
        EXPECT_EQ(cell->type, "text") << where << ": " << cell->value;
        EXPECT_EQ(cell->value, field) << where;
      }
    }
  }
}

// Per storey name and class, what the element report's rows add up to when a value is left out
// wherever an aggregate above its row (PartOf, by GlobalId) has a number of its own in that column.
using Sums = std::map<std::pair<std::string, std::string>, std::map<std::string, double>>;

// Works the sums out a second time from the CSV text alone, so that the summary sheet is checked
// against something other than the code that wrote it. The report needs the GlobalId, StoreyName
// and PartOf columns; at() throws if one is missing.
Sums SumsFromReport(const std::string& report, const TifcHead& quantityHead) {
  const ReportTable table(report, ';');
  std::map<std::string, size_t> rowOfId;
  for (size_t r = 1; r < table.rows.size(); ++r) rowOfId[table.rows[r][table.column.at("GlobalId")]] = r;
  const auto field = [&](size_t r, const std::string& name) { return table.rows[r][table.column.at(name)]; };
  Sums sums;
  for (size_t r = 1; r < table.rows.size(); ++r) {
    std::string storey = field(r, "StoreyName");
    if (storey.empty()) storey = "(not on a storey)";
    std::map<std::string, double>& group = sums[{storey, field(r, "Bldg Element")}];
    // Each row counts as an object, even when its quantities are left out in favour of its
    // aggregate: the stair and its two flights are three objects.
    group["Objects"] += 1;
    for (const TifcCol& col : quantityHead) {
      if (col.kind == QuantityKind::None) continue;
      const std::string name = col.prefix + col.fieldname;
      const auto value = Number(field(r, name));
      // A field that is no number creates no entry at all, instead of a zero. ExpectSameSums
      // counts entries, so the summary must leave the same cells blank.
      if (!value) continue;
      bool covered = false;
      // Climbs from part to whole until one above has a number in this column. Flight 1's net
      // volume of 2 is dropped because the stair has 5; its gross volume of 2.2 counts because the
      // stair has none. The limit of 64 levels ends the climb if PartOf runs in a circle.
      for (size_t up = r, level = 0; level < 64 && !covered; ++level) {
        const auto whole = rowOfId.find(field(up, "PartOf"));
        // Ends the climb at the top, or where the aggregate is not a row of the report. The test
        // for an empty PartOf also keeps it from matching a row whose own GlobalId is empty.
        if (field(up, "PartOf").empty() || whole == rowOfId.end()) break;
        up = whole->second;
        // Having a number is what counts, not its size: a whole with a quantity of zero still
        // replaces its parts.
        covered = Number(field(up, name)).has_value();
      }
      if (!covered) group[name] += *value;
    }
  }
  return sums;
}

// The summary sheet's element lines added up per storey and class, by header name ("Objects",
// and measures without their unit).
Sums SumsFromSummary(const Workbook& book) {
  // The column titles stand in the row directly below the table's title.
  const int head = book.RowOf("Summary", "Building elements") + 1;
  std::map<int, std::string> names;
  // The first four columns are storey, class, type and object count; the measures start at column
  // 5 and run to the first empty title.
  for (int col = 5; !book.Text("Summary", head, col).empty(); ++col) {
    const std::string name = book.Text("Summary", head, col);
    // "NetSideArea (m²)" becomes "NetSideArea", matching the names SumsFromReport uses. Without a
    // bracket find gives npos, and substr then keeps the whole name, as for "Count".
    names[col] = name.substr(0, name.find(" ("));
  }
  Sums sums;
  for (int row = head + 1; book.Text("Summary", row, 1) != "Building"; ++row) {
    // Bounds the search for the closing line: if the "Building" total were missing, Text would
    // return empty strings for ever. The function returns a value and so cannot use ASSERT, hence
    // the separate break.
    EXPECT_LT(row, head + 10000) << "no building total";
    if (row >= head + 10000) break;
    // Storey totals repeat the lines above them; adding them in would double each storey.
    if (book.Text("Summary", row, 2) == "Total") continue;
    // The type in column 3 is not part of the key, so a class with several types on one storey has
    // several lines that add up in one group, as in SumsFromReport.
    std::map<std::string, double>& group = sums[{book.Text("Summary", row, 1), book.Text("Summary", row, 2)}];
    group["Objects"] += *Number(book.Text("Summary", row, 4));
    for (const auto& [col, name] : names)
      if (const auto value = Number(book.Text("Summary", row, col))) group[name] += *value;
  }
  return sums;
}

// Looks up each expected group and measure, and compares the number of entries as well. Together
// these also catch a group or measure that only the summary has.
void ExpectSameSums(const Sums& actual, const Sums& expected) {
  EXPECT_EQ(actual.size(), expected.size());
  for (const auto& [group, values] : expected) {
    const auto found = actual.find(group);
    // Must stop here on failure, because the lines below read through the iterator.
    ASSERT_NE(found, actual.end()) << group.first << " / " << group.second;
    for (const auto& [name, value] : values) {
      const auto sum = found->second.find(name);
      ASSERT_NE(sum, found->second.end()) << group.first << " / " << group.second << " / " << name;
      EXPECT_NEAR(sum->second, value, 1e-9 * std::max(1.0, std::fabs(value)))
          << group.first << " / " << group.second << " / " << name;
    }
    EXPECT_EQ(found->second.size(), values.size()) << group.first << " / " << group.second;
  }
}

// ---- A project built by hand ----

// Two storeys, the upper one first in the table; walls, a stair that is an aggregate of two
// flights (one standing on the other storey), a slab on no storey; three spaces.
class TakeoffWorkbook : public ::testing::Test {
 protected:
  // The element quantity columns.
  enum { kCode, kType, kArea, kLength, kNetVolume, kGrossVolume, kWeight, kCount, kFireRating };

  // Runs anew for each test, so a test may change the model freely. The numbers are chosen to be
  // added up by hand; a change here means working out the expected summary, chart and material
  // tables again.
  void SetUp() override {
    model.prjdir = dir.dir();
    // Only area, length and volume get a symbol. Weight is left without one on purpose, so that a
    // measured column with no stated unit is covered too.
    model.units.project[static_cast<size_t>(QuantityKind::Area)].symbol = "m²";
    model.units.project[static_cast<size_t>(QuantityKind::Length)].symbol = "m";
    model.units.project[static_cast<size_t>(QuantityKind::Volume)].symbol = "m³";

    model.BuildingStoreyHead = {{"T", "ID", "", "ID", ""}, {"T", "VC", "", "GlobalId", ""}, {"T", "VC", "", "Name", ""},
                                {"T", "VC", "", "Elevation", ""}};
    // The upper storey comes first in the table although it lies higher. The summary is expected
    // to start with Ground, so an order copied from the table would show up.
    model.BuildingStoreyData.Append(MakeRow("IfcBuildingStorey", {"53", "2Upper0000000000000000", "Upper", "3."}));
    model.BuildingStoreyData.Append(MakeRow("IfcBuildingStorey", {"52", "1Ground000000000000000", "Ground", "0."}));

    model.SpaceHead = {{"T", "ID", "", "ID", ""}, {"T", "VC", "", "GlobalId", ""}, {"T", "VC", "", "Name", ""},
                       {"T", "VC", "", "LongName", ""}};
    model.SpaceQuantityHead = {{"T", "VC", "Type", "Name", ""},
                               {"T", "AT", "", "NetFloorArea", "", QuantityKind::Area},
                               {"T", "AT", "", "GrossVolume", "", QuantityKind::Volume}};
    // The texts vary in form, "20." beside "12", to cover both spellings of a whole number.
    // Ground's two spaces give 20 + 12 = 32 of area and 50 + 30 = 80 of volume.
    Space({"60", "3vSpace000000000000001", "0.01", "Living"}, {"Living area", "20.", "50"});
    Space({"61", "3vSpace000000000000002", "0.02", "Küche"}, {"Living area", "12", "30"});
    // Has neither a type nor a volume, so its summary line must leave both cells blank.
    Space({"62", "3vSpace000000000000003", "1.01", "Attic"}, {"", "8.5", ""});
    Aggregate("IfcBuildingStorey", "52", "IfcSpace", "60");
    Aggregate("IfcBuildingStorey", "52", "IfcSpace", "61");
    Aggregate("IfcBuildingStorey", "53", "IfcSpace", "62");

    model.CombBldgElementHead = {{"T", "ID", "", "ID", ""}, {"T", "VC", "", "GlobalId", ""}, {"T", "VC", "", "Name", ""},
                                 {"T", "VC", "", "Tag", ""}};
    for (const char* cls : {"IfcWall", "IfcStair", "IfcStairFlight", "IfcSlab"})
      model.BldgElementClasses.push_back({cls, std::string(cls) + "Type", "T", {{"ID", 0}, {"GlobalId", 1}, {"Name", 2}, {"Tag", 3}}, {}});
    // The order is shared: each Element call lists its quantities in it, and the expected summary
    // repeats the measured ones from left to right. Columns without a kind are text, even when
    // they hold something like "21.12".
    model.CombBldgElementQuantityHead = {{"T", "VC", "NL/SfB 2 ", "code", ""},
                                         {"T", "VC", "Type", "Name", ""},
                                         {"T", "AT", "", "NetSideArea", "", QuantityKind::Area},
                                         {"T", "AT", "", "Length", "", QuantityKind::Length},
                                         {"T", "AT", "", "NetVolume", "", QuantityKind::Volume},
                                         {"T", "AT", "", "GrossVolume", "", QuantityKind::Volume},
                                         {"T", "AT", "", "NetWeight", "", QuantityKind::Weight},
                                         {"T", "AT", "", "Count", "", QuantityKind::Count},
                                         {"T", "VC", "", "FireRating", ""}};
    //        class, id, GlobalId, Name, Tag;  code, type, area, length, net and gross volume, weight, count, fire rating
    Element({"IfcWall", "81", "0Abc$def_ghi0000000001", "=SUM(A1:A9)", "W-01"},
            {"21.12", "Wall 240", "30.0", "10.425", "7.2", "8.", "1500", "1", "REI 90"});
    // "+1-2" and "007" would change if read as a formula or a number: the second would lose its
    // zeros.
    Element({"IfcWall", "82", "0Abc$def_ghi0000000002", "+1-2", "007"}, {"", "Wall 240", "12.5", "5", "3.0", "", "", "", ""});
    // In spreadsheet files _x0041_ is an escape for the letter A, so a name containing it as plain
    // text must be protected to come back unchanged. The area "n/a" adds nothing, which leaves
    // Wall 115 without an area in the summary.
    Element({"IfcWall", "83", "0Abc$def_ghi0000000003", "Wall_x0041_", "1e3"},
            {"", "Wall 115", "n/a", "4.", "1.25", "", "", "", ""});
    // The stair has a net volume of its own but no area and no gross volume. So its flights' net
    // volumes, 2 and 2.5, are left out, while their areas and gross volumes still count.
    Element({"IfcStair", "90", "1Stair0000000000000000", "Stair", ""}, {"", "Stair 1", "", "", "5", "", "", "", ""});
    Element({"IfcStairFlight", "91", "1Flight000000000000001", "Flight 1", ""}, {"", "Flight", "3", "", "2", "2.2", "", "", ""});
    Element({"IfcStairFlight", "92", "1Flight000000000000002", "Flight 2", ""}, {"", "Flight", "4", "", "2.5", "2.6", "", "", ""});
    // Covers a negative quantity and one with an exponent. No relation is added for this slab, so
    // it lands in the group "(not on a storey)".
    Element({"IfcSlab", "95", "2Slab00000000000000000", "Loose slab", ""}, {"", "", "-0.5", "", "1e1", "", "", "", ""});
    for (const char* wall : {"81", "82"}) Contain("IfcBuildingStorey", "52", "IfcWall", wall);
    Contain("IfcBuildingStorey", "53", "IfcWall", "83");
    Contain("IfcBuildingStorey", "52", "IfcStair", "90");
    Aggregate("IfcStair", "90", "IfcStairFlight", "91");  // on the stair's storey, through the stair
    Aggregate("IfcStair", "90", "IfcStairFlight", "92");
    // Flight 2 has two ways to a storey: its own containment in Upper and the stair's in Ground.
    // The summary expects Upper, so the object's own storey comes before that of its aggregate.
    Contain("IfcBuildingStorey", "53", "IfcStairFlight", "92");
    for (const char* set : {"IfcRelAggregates_inverse", "IfcRelContainedInSpatialStructure_inverse"})
      qsort_TIfcRels(model.AIfcRels, set);
  }

  void Space(std::vector<std::string> values, std::vector<std::string> quantities) {
    // Copies the id before the next line moves the values away. It becomes column 0 of the
    // quantity row, so the quantity for head entry i stands at position i + 1. Both tables get
    // their row in the same call, which keeps their indexes in step.
    quantities.insert(quantities.begin(), values[0]);
    model.SpaceData.Append(MakeRow("IfcSpace", std::move(values)));
    model.SpaceQuantity.Append(MakeRow("IfcSpace", std::move(quantities)));
  }
  // The first value is the class and the second the id. Once the class is taken off the front,
  // values[0] is the id, and it has to be copied into the quantities before the values are moved.
  void Element(std::vector<std::string> values, std::vector<std::string> quantities) {
    const std::string cls = values[0];
    values.erase(values.begin());
    quantities.insert(quantities.begin(), values[0]);
    model.BldgElementQuantity.Append(MakeRow(cls, std::move(quantities)));
    model.BldgElementData.Append(MakeRow(cls, std::move(values)));
  }
  // The inverse records, as the load makes them: the part relating, its whole related.
  void Aggregate(const std::string& whole, const std::string& wholeId, const std::string& part, const std::string& partId) {
    IfcRelsAdd(model.AIfcRels, "IfcRelAggregates_inverse", TIfcRels{part, partId, whole, wholeId});
  }
  void Contain(const std::string& structure, const std::string& structureId, const std::string& cls, const std::string& id) {
    IfcRelsAdd(model.AIfcRels, "IfcRelContainedInSpatialStructure_inverse", TIfcRels{cls, id, structure, structureId});
  }

  // Put together from the folder and the file name instead of asking TakeoffWorkbookPath. A writer
  // that used another place would therefore not be found by the reader.
  fs::path Path() const { return dir / kTakeoffWorkbookFileName; }
  Workbook Write(const ReportOptions& options = {}) {
    WriteTakeoffWorkbook(model, options, TakeoffWorkbookPath(model));
    return ReadWorkbook(Path());
  }
  // The row of the element sheet whose GlobalId is `id`.
  static int ElementRow(const Workbook& book, const std::string& id) {
    // Starts below the header. Column 2 is the GlobalId, because the sheet begins with the class
    // and does not show the internal id. The result 0 means no such row.
    for (int row = 2; row <= book.Rows(kBldgElementSheetName); ++row)
      if (book.Text(kBldgElementSheetName, row, 2) == id) return row;
    return 0;
  }
  static int Column(const Workbook& book, const std::string& sheet, const std::string& header) {
    // Stops at the first missing title, so the header must have no gaps. The title has to include
    // the unit, as in "Length (m)"; 0 means not found.
    for (int col = 1; book.At(sheet, 1, col); ++col)
      if (book.Text(sheet, 1, col) == header) return col;
    return 0;
  }

  TempDir dir;
  ProjectModel model;
};

TEST_F(TakeoffWorkbook, SheetsHoldTheReportsRowsAndColumnsWithAndWithoutTheTrailingColumns) {
  // The second round writes over the files of the first, so it also shows that no trailing column
  // is left behind from the longer version.
  for (const bool trailing : {true, false}) {
    SCOPED_TRACE(trailing ? "with the trailing columns" : "without them");
    ReportOptions options;
    options.trailingColumns = trailing;
    options.rawText = true;  // the sheets hold the texts as they are, as raw CSV reports do
    OutputSpaceQTO(model, options);
    OutputBldgElementQTO(model, options);
    const WorkbookSummary summary = WriteTakeoffWorkbook(model, options, TakeoffWorkbookPath(model));
    const Workbook book = ReadWorkbook(Path());
    EXPECT_EQ(book.sheets, (std::vector<std::string>{"Summary", "Spaces", "Building elements", "Materials"}));
    ExpectSheetHoldsReport(book, kSpaceSheetName, ReadFile(SpaceQTOPath(model)), model.SpaceQuantityHead, model.units);
    ExpectSheetHoldsReport(book, kBldgElementSheetName, ReadFile(BldgElementQTOPath(model)),
                           model.CombBldgElementQuantityHead, model.units);
    EXPECT_EQ(Column(book, kBldgElementSheetName, "PartOf") != 0, trailing);
    EXPECT_EQ(summary.spaces.rows, 3u);
    EXPECT_EQ(summary.bldgElements.rows, 7u);
    // Each of the seven elements has at least one measured number: the stair its net volume, the
    // flights their areas, the slab its area and volume.
    EXPECT_EQ(summary.bldgElements.rowsWithoutQuantity, 0u);
  }
}

// Whatever a text looks like, it stays the text it is: no formula, no number, no date, no escape.
TEST_F(TakeoffWorkbook, TextStaysTextAndMeasuredNumbersAreNumbers) {
  // Longer than the 32767 characters a spreadsheet cell can hold. The text is expected to be cut
  // to that length, not to make the write fail.
  const std::string overlong(40000, 'x');
  model.BldgElementData.Row(6).values[2].value = overlong;  // the slab's Name
  const Workbook book = Write();
  struct Case {
    const char* id;
    const char* column;
    const char* type;
    std::string value;
  };
  // The cases cross text and number columns with contents of the other kind: a code "21.12" stays
  // text because its column measures nothing, and "n/a" stays text in a column that does. The
  // slab's 1e1 reads back as "10.0", the way Python prints a float.
  for (const Case& k : std::vector<Case>{
           {"0Abc$def_ghi0000000001", "GlobalId", "text", "0Abc$def_ghi0000000001"},
           {"0Abc$def_ghi0000000001", "Name", "text", "=SUM(A1:A9)"},
           {"0Abc$def_ghi0000000001", "NL/SfB 2 code", "text", "21.12"},
           {"0Abc$def_ghi0000000001", "FireRating", "text", "REI 90"},
           {"0Abc$def_ghi0000000001", "Length (m)", "number", "10.425"},
           {"0Abc$def_ghi0000000002", "Name", "text", "+1-2"},
           {"0Abc$def_ghi0000000002", "Tag", "text", "007"},
           {"0Abc$def_ghi0000000003", "Name", "text", "Wall_x0041_"},
           {"0Abc$def_ghi0000000003", "Tag", "text", "1e3"},
           {"0Abc$def_ghi0000000003", "NetSideArea (m²)", "text", "n/a"},
           {"2Slab00000000000000000", "NetVolume (m³)", "number", "10.0"},
           {"2Slab00000000000000000", "NetSideArea (m²)", "number", "-0.5"},
           {"2Slab00000000000000000", "Name", "text", std::string(32767, 'x')},
       }) {
    // Both lookups return 0 for "not found", so a single ASSERT covers a missing row and a missing
    // column before At is called.
    const int row = ElementRow(book, k.id);
    const int col = Column(book, kBldgElementSheetName, k.column);
    ASSERT_TRUE(row && col) << k.id << " / " << k.column;
    const SheetCell* cell = book.At(kBldgElementSheetName, row, col);
    ASSERT_NE(cell, nullptr) << k.id << " / " << k.column;
    EXPECT_EQ(cell->type, k.type) << k.id << " / " << k.column;
    EXPECT_EQ(cell->value, k.value) << k.id << " / " << k.column;
  }
}

TEST_F(TakeoffWorkbook, HeadersOfMeasuredColumnsNameTheirUnit) {
  const Workbook book = Write();
  const auto header = [&](int col) { return book.Text(kBldgElementSheetName, 1, col); };
  std::vector<std::string> quantityHeaders;
  // Takes the titles from the code column to FireRating, whatever attributes stand before them. If
  // the code column is missing the start is 0 and the loop does not run, which the comparison
  // below then reports.
  for (int col = Column(book, kBldgElementSheetName, "NL/SfB 2 code"); col && col <= Column(book, kBldgElementSheetName, "FireRating"); ++col)
    quantityHeaders.push_back(header(col));
  // A count has no unit; the weight's unit is not stated.
  EXPECT_EQ(quantityHeaders, (std::vector<std::string>{"NL/SfB 2 code", "TypeName", "NetSideArea (m²)", "Length (m)",
                                                       "NetVolume (m³)", "GrossVolume (m³)", "NetWeight", "Count",
                                                       "FireRating"}));
  EXPECT_NE(Column(book, kSpaceSheetName, "NetFloorArea (m²)"), 0);
}

TEST_F(TakeoffWorkbook, ReportSheetsKeepTheirHeaderInViewWithAFilterAndFittedColumns) {
  // Long enough to reach the upper width bound, which the last check of this test looks for.
  model.BldgElementData.Row(6).values[2].value = std::string(300, 'n');  // a long name
  const Workbook book = Write();
  for (const std::string sheet : {kSpaceSheetName, kBldgElementSheetName}) {
    SCOPED_TRACE(sheet);
    // Freezing at A2 keeps everything above row 2 in view, that is, the header row.
    EXPECT_EQ(book.freeze.at(sheet), "A2");
    int columns = 0;
    while (book.At(sheet, 1, columns + 1)) ++columns;
    const std::string lastColumn = std::string(1, static_cast<char>('A' + columns - 1));  // fewer than 27 here
    // The filter must span the whole table, from the header to the last data row: the element
    // sheet has seven objects and so ends at row 8.
    EXPECT_EQ(book.filter.at(sheet), "A1:" + lastColumn + std::to_string(book.Rows(sheet)));
    for (int col = 1; col <= columns; ++col) {
      ASSERT_TRUE(book.widths.at(sheet).count(col)) << "column " << col;
      EXPECT_GE(book.widths.at(sheet).at(col), 6.0) << "column " << col;
      EXPECT_LE(book.widths.at(sheet).at(col), 52.0) << "column " << col;
    }
  }
  const auto width = [&](const char* header) {
    return book.widths.at(kBldgElementSheetName).at(Column(book, kBldgElementSheetName, header));
  };
  // A GlobalId has 22 characters. The short tags must get a narrower column, which shows that
  // widths follow each column's content.
  EXPECT_GT(width("GlobalId"), 22.0) << "as wide as the GlobalIds";
  EXPECT_LT(width("Tag"), width("GlobalId"));
  EXPECT_GE(width("Name"), 50.0) << "the long name widens its column to the bound";
}

// The lines per storey (by elevation, the objects on no storey last), class and type; the flights'
// net volume is left out for the stair's own, their areas and gross volumes count.
TEST_F(TakeoffWorkbook, SummaryAddsUpPerStoreyClassAndTypeWithAnAggregateAndItsPartsCountedOnce) {
  const Workbook book = Write();
  const int title = book.RowOf("Summary", "Building elements");
  ASSERT_NE(title, 0);
  std::vector<std::vector<std::string>> lines;
  // Thirteen lines: the titles, nine lines for the three storey groups, the building total, and
  // then the blank line and the title that show where the table ends.
  for (int row = title + 1; row <= title + 13; ++row) {
    std::vector<std::string>& line = lines.emplace_back();
    for (int col = 1; col <= 10; ++col) line.push_back(book.Text("Summary", row, col));
  }
  // Wall 240 on Ground adds 30 + 12.5 = 42.5 of area and 7.2 + 3 = 10.2 of net volume; with the
  // stair's 5 that storey has 15.2. The building's 26.45 is 15.2 + 1.25 + 10, without the flights'
  // 4.5. A measure that no row has stays blank rather than 0.
  const std::vector<std::vector<std::string>> expected{
      {"Storey", "Class", "Type", "Objects", "NetSideArea (m²)", "Length (m)", "NetVolume (m³)", "GrossVolume (m³)",
       "NetWeight", "Count"},
      {"Ground", "IfcStair", "Stair 1", "1", "", "", "5", "", "", ""},
      {"Ground", "IfcStairFlight", "Flight", "1", "3", "", "", "2.2", "", ""},
      {"Ground", "IfcWall", "Wall 240", "2", "42.5", "15.425", "10.2", "8", "1500", "1"},
      {"Ground", "Total", "", "4", "45.5", "15.425", "15.2", "10.2", "1500", "1"},
      {"Upper", "IfcStairFlight", "Flight", "1", "4", "", "", "2.6", "", ""},
      {"Upper", "IfcWall", "Wall 115", "1", "", "4", "1.25", "", "", ""},
      {"Upper", "Total", "", "2", "4", "4", "1.25", "2.6", "", ""},
      {"(not on a storey)", "IfcSlab", "", "1", "-0.5", "", "10", "", "", ""},
      {"(not on a storey)", "Total", "", "1", "-0.5", "", "10", "", "", ""},
      {"Building", "Total", "", "7", "49", "19.425", "26.45", "12.8", "1500", "1"},
      {"", "", "", "", "", "", "", "", "", ""},
      {"Spaces", "", "", "", "", "", "", "", "", ""},
  };
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t r = 0; r < expected.size(); ++r)
    for (size_t c = 0; c < expected[r].size(); ++c)
      ExpectSame(lines[r][c], expected[r][c], "line " + std::to_string(r) + " column " + std::to_string(c + 1));

  const int spaces = book.RowOf("Summary", "Spaces");
  const std::vector<std::vector<std::string>> spaceLines{
      {"Storey", "Class", "Type", "Objects", "NetFloorArea (m²)", "GrossVolume (m³)"},
      {"Ground", "IfcSpace", "Living area", "2", "32", "80"},
      {"Ground", "Total", "", "2", "32", "80"},
      {"Upper", "IfcSpace", "", "1", "8.5", ""},
      {"Upper", "Total", "", "1", "8.5", ""},
      {"Building", "Total", "", "3", "40.5", "80"},
  };
  for (size_t r = 0; r < spaceLines.size(); ++r)
    for (size_t c = 0; c < spaceLines[r].size(); ++c)
      ExpectSame(book.Text("Summary", spaces + 1 + static_cast<int>(r), static_cast<int>(c) + 1), spaceLines[r][c],
                 "space line " + std::to_string(r));

  // And as the report's own rows add up.
  OutputBldgElementQTO(model);
  // The model has not changed since the workbook was written, so both describe the same rows. The
  // default options include the PartOf column that SumsFromReport follows.
  ExpectSameSums(SumsFromSummary(book), SumsFromReport(ReadFile(BldgElementQTOPath(model)), model.CombBldgElementQuantityHead));
}

TEST_F(TakeoffWorkbook, ChartsDrawTheVolumesAndAreasPerStoreyStackedByClass) {
  const Workbook book = Write();
  ASSERT_EQ(book.charts.size(), 2u);
  struct Expected {
    std::string title;
    // A class without any value in the charted column gets no series. The flights are missing from
    // the volumes because the stair's own counts, and the stair is missing from the areas because
    // it has none.
    std::map<std::string, std::vector<std::string>> perClass;  // per storey: Ground, Upper, off-storey
  };
  const std::vector<Expected> expected{
      {"NetVolume (m³) per storey and class",
       {{"IfcSlab", {"", "", "10"}}, {"IfcStair", {"5", "", ""}}, {"IfcWall", {"10.2", "1.25", ""}}}},
      {"NetSideArea (m²) per storey and class",
       {{"IfcSlab", {"", "", "-0.5"}}, {"IfcStairFlight", {"3", "4", ""}}, {"IfcWall", {"42.5", "", ""}}}},
  };
  for (size_t c = 0; c < expected.size(); ++c) {
    const Chart& chart = book.charts[c];
    SCOPED_TRACE(expected[c].title);
    EXPECT_EQ(chart.sheet, "Summary");
    EXPECT_EQ(chart.kind, "BarChart/col/stacked");
    EXPECT_EQ(chart.title, expected[c].title);
    // Together with the lookup of each series name below, this rules out additional series.
    ASSERT_EQ(chart.series.size(), expected[c].perClass.size());
    for (const std::vector<std::string>& series : chart.series) {
      std::string sheet;
      // Each call to CellsOf also sets `sheet`, and in the loops below that happens before the
      // body first uses it.
      const auto name = CellsOf(series[0], sheet);
      ASSERT_EQ(name.size(), 1u);
      const std::string cls = book.Text(sheet, name[0].first, name[0].second);
      ASSERT_TRUE(expected[c].perClass.count(cls)) << cls;
      std::vector<std::string> storeys, values;
      for (const auto& [row, col] : CellsOf(series[1], sheet)) storeys.push_back(book.Text(sheet, row, col));
      for (const auto& [row, col] : CellsOf(series[2], sheet)) values.push_back(book.Text(sheet, row, col));
      // The categories must come in the summary's order, by elevation with the objects on no
      // storey last, since the values are compared by position.
      EXPECT_EQ(storeys, (std::vector<std::string>{"Ground", "Upper", "(not on a storey)"})) << cls;
      ASSERT_EQ(values.size(), 3u);
      for (size_t s = 0; s < values.size(); ++s) ExpectSame(values[s], expected[c].perClass.at(cls)[s], cls);
    }
  }
}

// Two walls of two layers on the ground floor, one of a single material upstairs: the sheet
// "Materials" holds the material report's lines, and the summary sums them per storey and
// material, with a chart of the volumes.
TEST_F(TakeoffWorkbook, MaterialsHaveTheirSheetTheirSumsPerStoreyAndAVolumeChart) {
  const auto part = [](MaterialPartKind kind, const char* name, const char* category, double thickness,
                       double density) {
    MaterialPart made;
    made.kind = kind;
    made.name = name;
    made.category = category;
    made.thicknessSI = thickness;
    made.densitySI = density;
    return made;
  };
  // Brick takes 0.2 of a total thickness of 0.24, or 5/6 of the wall, and plaster the other 1/6.
  // Plaster has no density, so its mass must stay blank.
  const ElementMaterials layered{"Wall 240",
                                 {part(MaterialPartKind::Layer, "Brick", "Masonry", 0.2, 1800),
                                  part(MaterialPartKind::Layer, "Plaster", "", 0.04, kNoMeasure)}};
  // Entries belong to the element rows by position: the two Wall 240 rows, then the wall upstairs.
  // The list ends there, so the stair, the flights and the slab have no materials.
  model.elementMaterials = {layered, layered,
                            {"", {part(MaterialPartKind::Single, "Brick", "Masonry", kNoMeasure, 1800)}}};
  ReportOptions options;
  options.rawText = true;
  OutputMaterialQTO(model, options);
  const WorkbookSummary summary = WriteTakeoffWorkbook(model, options, TakeoffWorkbookPath(model));
  const Workbook book = ReadWorkbook(Path());
  // One row per part: two layers in each of two walls and one single material.
  EXPECT_EQ(summary.materials.rows, 5u);

  // The sheet: the report's fields, its measured ones as numbers.
  const ReportTable report(ReadFile(MaterialQTOPath(model)), ';');
  ASSERT_EQ(report.rows.size(), 6u);
  EXPECT_EQ(book.Rows(kMaterialSheetName), 6);
  // The material report already has the units in its own titles, so the columns are found by their
  // full title and no mapping as in MeasuredHeaders is needed.
  const std::set<std::string> numbers{"Thickness (m)", "Share",       "Area (m²)",
                                      "Length (m)",    "Volume (m³)", "Mass (kg)"};
  for (size_t r = 0; r < report.rows.size(); ++r)
    for (size_t c = 0; c < report.rows[0].size(); ++c) {
      const std::string& field = report.rows[r][c];
      const SheetCell* cell = book.At(kMaterialSheetName, static_cast<int>(r) + 1, static_cast<int>(c) + 1);
      const std::string where = "row " + std::to_string(r + 1) + " " + report.rows[0][c];
      if (field.empty()) {
        EXPECT_EQ(cell, nullptr) << where;
        continue;
      }
      ASSERT_NE(cell, nullptr) << where;
      const bool number = r > 0 && numbers.count(report.rows[0][c]);
      EXPECT_EQ(cell->type, number ? "number" : "text") << where;
      ExpectSame(cell->value, field, where);
    }
  EXPECT_EQ(book.freeze.at(kMaterialSheetName), "A2");

  // The summary: per storey and material the parts, area, volume and mass. Brick's volumes are
  // 7.2 and 3 × 0.2 / 0.24 on the ground floor, the upper wall's whole 1.25 upstairs.
  const int head = book.RowOf("Summary", "Materials") + 1;
  // RowOf gives 0 for a missing title, which would make head 1, so the value must be greater than
  // 1.
  ASSERT_GT(head, 1);
  std::vector<std::string> titles;
  for (int col = 1; !book.Text("Summary", head, col).empty(); ++col) titles.push_back(book.Text("Summary", head, col));
  EXPECT_EQ(titles, (std::vector<std::string>{"Storey", "Material", "Category", "Parts", "Area (m²)", "Volume (m³)",
                                              "Mass (kg)"}));
  // Brick on Ground is 7.2 × 5/6 + 3 × 5/6 = 6 + 2.5 = 8.5, and its mass 8.5 × 1800 = 15300. Each
  // layer has its wall's full area, so the storey's 85 is 42.5 counted for both materials.
  // Upstairs the area is "n/a" and stays blank.
  const std::vector<std::vector<std::string>> lines{
      {"Ground", "Brick", "Masonry", "2", "42.5", "8.5", "15300"},
      {"Ground", "Plaster", "", "2", "42.5", "1.7", ""},
      {"Ground", "Total", "", "4", "85", "10.2", "15300"},
      {"Upper", "Brick", "Masonry", "1", "", "1.25", "2250"},
      {"Upper", "Total", "", "1", "", "1.25", "2250"},
      {"Building", "Total", "", "5", "85", "11.45", "17550"},
  };
  for (size_t l = 0; l < lines.size(); ++l)
    for (size_t c = 0; c < lines[l].size(); ++c)
      ExpectSame(book.Text("Summary", head + 1 + static_cast<int>(l), static_cast<int>(c) + 1), lines[l][c],
                 "line " + std::to_string(l) + " " + titles[c]);

  // The chart: the volumes per storey, stacked by material.
  const auto chart = std::find_if(book.charts.begin(), book.charts.end(),
                                  [](const Chart& c) { return c.title == "Volume (m³) per storey and material"; });
  ASSERT_NE(chart, book.charts.end());
  EXPECT_EQ(chart->kind, "BarChart/col/stacked");
  std::map<std::string, std::vector<std::string>> perMaterial;
  for (const std::vector<std::string>& series : chart->series) {
    std::string sheet;
    const auto name = CellsOf(series[0], sheet);
    ASSERT_EQ(name.size(), 1u);
    std::vector<std::string>& values = perMaterial[book.Text(sheet, name[0].first, name[0].second)];
    std::vector<std::string> storeys;
    for (const auto& [row, col] : CellsOf(series[1], sheet)) storeys.push_back(book.Text(sheet, row, col));
    // No third category here: the slab is the only element on no storey, and it has no material.
    EXPECT_EQ(storeys, (std::vector<std::string>{"Ground", "Upper"}));
    for (const auto& [row, col] : CellsOf(series[2], sheet)) values.push_back(book.Text(sheet, row, col));
  }
  ASSERT_EQ(perMaterial.size(), 2u);
  ExpectSame(perMaterial["Brick"].at(0), "8.5", "Brick on the ground floor");
  ExpectSame(perMaterial["Brick"].at(1), "1.25", "Brick upstairs");
  ExpectSame(perMaterial["Plaster"].at(0), "1.7", "Plaster on the ground floor");
  // Plaster does not occur upstairs, so the cell is empty and not zero.
  EXPECT_EQ(perMaterial["Plaster"].at(1), "");
}

// A project without spaces and elements: the sheets have their headers, the summary its totals of
// nothing, and no chart has a series to draw.
TEST_F(TakeoffWorkbook, AProjectWithoutObjectsGivesTheHeadersAlone) {
  model.SpaceData.Clear();
  model.SpaceQuantity.Clear();
  model.BldgElementData.Clear();
  model.BldgElementQuantity.Clear();
  const WorkbookSummary summary = WriteTakeoffWorkbook(model, {}, TakeoffWorkbookPath(model));
  const Workbook book = ReadWorkbook(Path());
  EXPECT_EQ(summary.spaces.rows + summary.bldgElements.rows, 0u);
  for (const std::string sheet : {kSpaceSheetName, kBldgElementSheetName, kMaterialSheetName}) {
    EXPECT_EQ(book.Rows(sheet), 1) << sheet;
    // Even a sheet with only a header keeps its filter. Only the start of the range is checked, so
    // the test does not fix where it ends.
    EXPECT_EQ(book.filter.at(sheet).substr(0, 3), "A1:") << sheet;
  }
  const int building = book.RowOf("Summary", "Building");
  ASSERT_NE(building, 0);
  // The object count of an empty table is written as a zero, unlike measures without a value,
  // which are left blank. The text is "0.0" because the reader prints a float.
  EXPECT_EQ(book.Text("Summary", building, 4), "0.0");
  EXPECT_TRUE(book.charts.empty());
}

TEST_F(TakeoffWorkbook, AFolderInTheWorkbooksPlaceIsAClearError) {
  // The folder takes the exact path of the workbook. The writer has to report it by path and by
  // the word "folder", leave the folder in place and put nothing inside it.
  fs::create_directory(Path());
  try {
    WriteTakeoffWorkbook(model, {}, TakeoffWorkbookPath(model));
    // FAIL records the failure and returns from the test; it throws nothing, so the handler below
    // cannot mistake it for the expected error.
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(Path().string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("folder"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_directory(Path()));
  EXPECT_TRUE(fs::is_empty(Path()));
}

// Everything in the folder but the earlier workbook, which must be as it was.
void ExpectOnlyTheEarlierWorkbook(const fs::path& folder, const fs::path& workbook, const std::string& earlier) {
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary files if they differed.
  EXPECT_TRUE(ReadFile(workbook) == earlier) << "the earlier workbook is whole";
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{workbook.filename().string()}) << "no temporary file is left";
}

TEST_F(TakeoffWorkbook, AReadOnlyFolderLeavesTheEarlierWorkbookWhole) {
  WriteTakeoffWorkbook(model, {}, TakeoffWorkbookPath(model));
  const std::string earlier = ReadFile(Path());
  // Changes the model so that a successful second write would give a different workbook. Without
  // this, an overwritten file could look like an untouched one.
  model.BldgElementData.Row(0).values[2].value = "Changed";
  ::chmod(dir.path().c_str(), 0555);
  // Asked while the folder is read-only, because root can write there all the same and the error
  // under test would then not occur.
  const bool canStillWrite = ::access(dir.path().c_str(), W_OK) == 0;
  std::string message;
  if (!canStillWrite) {
    try {
      WriteTakeoffWorkbook(model, {}, TakeoffWorkbookPath(model));
    } catch (const Error& e) {
      message = e.what();
    }
  }
  ::chmod(dir.path().c_str(), 0755);
  // Skipping returns from the test at once, so it has to wait until the permissions are back;
  // otherwise the temporary folder could not be emptied. If no error was thrown, message is still
  // empty and the next check fails.
  if (canStillWrite) GTEST_SKIP() << "this user writes into read-only folders (root)";
  EXPECT_NE(message.find(Path().string()), std::string::npos) << message;
  ExpectOnlyTheEarlierWorkbook(dir.path(), Path(), earlier);
}

// A disk that fills up while the workbook is written, as a limit on the size of the files this
// process writes (which binds root too): the write fails with the workbook's name, whether the
// library's temporary rows or the workbook itself meet the limit first.
TEST_F(TakeoffWorkbook, AWriteThatFailsHalfwayLeavesTheEarlierWorkbookWhole) {
  WriteTakeoffWorkbook(model, {}, TakeoffWorkbookPath(model));
  const std::string earlier = ReadFile(Path());
  // Makes the workbook far larger than the limit set below. The earlier workbook is written and
  // read before this, while there is neither a limit nor the added rows.
  for (int i = 0; i < 3000; ++i) {
    const std::string id = std::to_string(1000 + i);
    Element({"IfcWall", id, "3Wall" + id + std::string(13, 'w'), "Wall " + id, "T" + id},
            {"", "Wall 240", std::to_string(i) + ".5", "", "", "", "", "", ""});
  }
  // Sets the limit for the life of the object and takes it back in the destructor, so the old
  // state returns even when an exception other than Error leaves the block.
  struct Limit {
    rlimit before{};
    void (*handler)(int) = SIG_DFL;
    Limit() {
      ::getrlimit(RLIMIT_FSIZE, &before);
      // The signal's default action ends the process. Once it is ignored, the write call returns
      // an error that the writer can report.
      handler = ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
      // Only the soft limit is lowered, to 65536 bytes. The hard limit keeps its value, because a
      // process without privileges could not raise it again afterwards.
      rlimit small = before;
      small.rlim_cur = 64 * 1024;
      ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~Limit() {
      ::setrlimit(RLIMIT_FSIZE, &before);
      ::signal(SIGXFSZ, handler);
    }
  };
  std::string message;
  {
    // The block ends before the checks, so the limit is already gone when they read files and
    // print their results.
    const Limit limit;
    try {
      WriteTakeoffWorkbook(model, {}, TakeoffWorkbookPath(model));
    } catch (const Error& e) {
      message = e.what();
    }
  }
  EXPECT_NE(message.find(Path().string() + ": cannot write"), std::string::npos) << message;
  ExpectOnlyTheEarlierWorkbook(dir.path(), Path(), earlier);
}

// The demo house, converted and loaded as `qto run` does: its sheets hold its reports' fields, its
// summary adds up what its element report holds.
TEST(TakeoffWorkbookOfDemoHouse, SheetsHoldItsReportsAndTheSummaryAddsThemUp) {
  TempDir dir;
  // Works on a copy, so that converting and reporting write into the temporary folder and not into
  // the sample directory.
  fs::copy_file(fs::path(QTO_SOURCE_DIR) / "samples" / "demo-house.ifc", dir / "demo-house.ifc");
  const RunResult convert = test::Run(ShellQuote(BinDir() + "qto") + " convert " + ShellQuote((dir / "demo-house.ifc").string()));
  ASSERT_EQ(convert.exitCode, 0) << convert.err;
  LogLines log;
  const ProjectModel model = QuantityTakeOff(dir.dir(), BinDir(), LoadOptions{}, log.sink());
  // These reports use the default options, under which formula-like texts are altered in the CSV
  // but not in the workbook. The comparison below therefore depends on the sample having no such
  // texts; a sample with some would need rawText, as in the test with the hand-built project.
  OutputSpaceQTO(model);
  OutputBldgElementQTO(model);
  const WorkbookSummary summary = WriteTakeoffWorkbook(model, {}, TakeoffWorkbookPath(model));
  const Workbook book = ReadWorkbook(dir / kTakeoffWorkbookFileName);
  // No element may be left out of the sheet, not even one without quantities.
  EXPECT_EQ(summary.bldgElements.rows, model.BldgElementData.size());
  ExpectSheetHoldsReport(book, kSpaceSheetName, ReadFile(SpaceQTOPath(model)), model.SpaceQuantityHead, model.units);
  ExpectSheetHoldsReport(book, kBldgElementSheetName, ReadFile(BldgElementQTOPath(model)),
                         model.CombBldgElementQuantityHead, model.units);
  ExpectSameSums(SumsFromSummary(book),
                 SumsFromReport(ReadFile(BldgElementQTOPath(model)), model.CombBldgElementQuantityHead));
  // Which charts appear depends on what the sample measures, so only their presence is checked.
  EXPECT_FALSE(book.charts.empty());
}

}  // namespace
}  // namespace qto::test
