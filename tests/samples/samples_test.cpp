// End-to-end checks of the shipped conversion schema: the built `qto convert` turns our sample
// model and the shared real exports (IFC2X3 and IFC4, one written with wrapped instances) into
// class files, and chosen cells are compared with what the IFC text says. A wrong field order in
// a fields file shifts every later column of its classes, so these cells catch schema faults as
// well as conversion faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"
#include "text/accents.h"
#include "support/layers.h"

namespace qto::test {
namespace {

const char* const kDemoModel = "demo-house.ifc";

std::string DemoModelPath() { return std::string(QTO_SOURCE_DIR) + "/samples/" + kDemoModel; }

// Empty parts are kept, so "a\t\tb" split at the tab gives "a", "" and "b", and an empty text
// gives one empty part. The result therefore has at least one element, which ReadClassFile needs
// when it takes the front of the header. The parts are copies, so the text may be a temporary that
// ends before they are used, as it is in SchemaLines.
std::vector<std::string> SplitText(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    // When no separator is left, `end` is npos, and as a length that means the rest of the text.
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    // After a final separator `start` equals the size of the text, which substr still accepts. So
    // "a\n" gives "a" and a last empty part, and ReadClassFile drops that part.
    start = end + 1;
  }
}

// The lines of a schema file, which may end with CR LF or LF; empty lines dropped.
std::vector<std::string> SchemaLines(const fs::path& path) {
  std::vector<std::string> lines;
  for (std::string line : SplitText(ReadFile(path), '\n')) {
    // The CR goes before the test for an empty line, so a blank line in a CR LF file, which
    // arrives here as a lone "\r", is dropped as well.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// One line of the class list, with the names from its fields file in file order. The order matters
// because it is compared with the header of the class file. "ID" is not among the names;
// ExpectEveryListedClassComplete puts it in front.
struct SchemaClass {
  std::string ifcClass;
  std::vector<std::string> fieldNames;
};

// The shipped schema beside the built executable, read the way the conversion reads it.
std::vector<SchemaClass> ShippedSchema() {
  const fs::path folder = fs::path(BinDir()) / "ifc2csv";
  std::vector<SchemaClass> schema;
  for (const std::string& line : SchemaLines(folder / "C2V-IfcClassList.txt")) {
    // A line "A B" means that class A takes its columns from C2V-B.txt, and a line "A" that it
    // takes them from C2V-A.txt. In this way several classes can share one fields file.
    const size_t blank = line.find(' ');
    SchemaClass entry;
    entry.ifcClass = blank == std::string::npos ? line : line.substr(0, blank);
    const std::string general = blank == std::string::npos ? line : line.substr(blank + 1);
    for (const std::string& field : SchemaLines(folder / ("C2V-" + general + ".txt"))) {
      // The field name is the text before the first blank. The type after it is dropped here and
      // is checked in FieldsFilesAreWellFormed.
      entry.fieldNames.push_back(field.substr(0, field.find(' ')));
    }
    schema.push_back(entry);
  }
  return schema;
}

// One class file, checked for the format the load relies on while it is read: CR LF after every
// line, the title "<class>(<rows>)", the header "ID" and the field names, and as many cells in
// every row as in the header.
struct ClassFile {
  // Holds "ID" at index 0. Every stored row is brought to the length of this header, so an index
  // found here is valid in each row.
  std::vector<std::string> header;
  // Keyed by the first cell, the instance number without "#". For a repeated id only the first row
  // is kept, so the map can be smaller than rowCount; that difference is how repeated ids are
  // found.
  std::map<std::string, std::vector<std::string>> rowsById;
  size_t rowCount = 0;

  // A missing row or column gives a marker such as "<no row 30>" instead of an exception. No
  // expected value in these tests starts with "<", so the comparison fails and its message names
  // what was missing.
  std::string Cell(const std::string& id, const std::string& column) const {
    const auto row = rowsById.find(id);
    if (row == rowsById.end()) return "<no row " + id + ">";
    const auto col = std::find(header.begin(), header.end(), column);
    if (col == header.end()) return "<no column " + column + ">";
    return row->second[static_cast<size_t>(col - header.begin())];
  }
};

// Faults are reported with EXPECT and ADD_FAILURE, because the ASSERT macros return without a
// value and cannot be used in a function that returns one. The caller goes on with what could be
// read, possibly a ClassFile with no header and no rows, so one fault can lead to further failures
// in the caller.
ClassFile ReadClassFile(const fs::path& folder, const std::string& ifcClass) {
  ClassFile file;
  const fs::path path = folder / (ifcClass + ".csv");
  if (!fs::exists(path)) {
    ADD_FAILURE() << "no class file " << path;
    return file;
  }
  const std::string text = ReadFile(path);
  // The size is tested first because `text.size() - 2` would wrap around for a text shorter than
  // two characters, and compare throws when its position lies past the end.
  EXPECT_TRUE(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
      << path << " does not end with CR LF";
  std::vector<std::string> lines = SplitText(text, '\n');
  // The LF that ends the last line leaves an empty part behind it. It has to go, or it would count
  // as a row.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  for (std::string& line : lines) {
    EXPECT_TRUE(!line.empty() && line.back() == '\r') << path << ": a line without CR LF: " << line;
    // Without this the last column would be named with a "\r" at its end, and neither Cell nor the
    // header comparison would match it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  if (lines.size() < 2) {
    ADD_FAILURE() << path << " has no title and header";
    return file;
  }
  // Counted from the lines themselves, less title and header, so that the number in the title is
  // checked and not trusted. A file of five lines has three rows, and the title for IfcSite must
  // then read "IfcSite(3)". A file with only title and header is valid and has no rows.
  file.rowCount = lines.size() - 2;
  EXPECT_EQ(lines[0], ifcClass + "(" + std::to_string(file.rowCount) + ")") << path;
  file.header = SplitText(lines[1], '\t');
  EXPECT_EQ(file.header.front(), "ID") << path;
  for (size_t i = 2; i < lines.size(); ++i) {
    std::vector<std::string> cells = SplitText(lines[i], '\t');
    EXPECT_EQ(cells.size(), file.header.size()) << path << " row " << lines[i];
    // An uneven row has been reported by now. Padding or cutting it to the header's length keeps
    // the index used in Cell within the row, and makes sure that `cells[0]` exists.
    cells.resize(file.header.size());
    // Taking the key from the vector that is moved in the same call works because std::move is
    // only a cast and the pair builds its first member, the copied key, before its second. emplace
    // leaves an existing entry as it is, so the first row of a repeated id stays.
    file.rowsById.emplace(cells[0], std::move(cells));
  }
  return file;
}

// The number of instances of an entity in an IFC text: the lines that start an instance
// "#<id>=" (blanks allowed around "=") of that entity name.
size_t CountInstances(std::string_view ifcText, const std::string& ifcClass) {
  std::string entity = ifcClass;
  // The cast to unsigned char is needed because std::toupper is undefined for negative values
  // other than EOF, which a plain char can hold. The names are put in upper case because the IFC
  // text is searched for them in that form.
  for (char& c : entity) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  size_t count = 0;
  size_t pos = 0;
  while (pos < ifcText.size()) {
    size_t end = ifcText.find('\n', pos);
    // A last line without LF runs to the end of the text; `pos` then passes the size and the loop
    // ends.
    if (end == std::string_view::npos) end = ifcText.size();
    std::string_view line = ifcText.substr(pos, end - pos);
    pos = end + 1;
    // An instance wrapped over several lines is counted once, at the line that holds its "#<id>=".
    // A continuation line that starts with a reference, such as "#12,#13);", gets past this test
    // but is dropped below for want of "=".
    if (line.empty() || line[0] != '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    line.remove_prefix(eq + 1);
    while (!line.empty() && line[0] == ' ') line.remove_prefix(1);
    // The bracket must follow the name directly, which keeps IFCWALLTYPE( and IFCWALLSTANDARDCASE(
    // out of the count for IfcWall. The second substr runs only after the name has matched, so its
    // position is within the line.
    if (line.substr(0, entity.size()) == entity && line.substr(entity.size(), 1) == "(") ++count;
  }
  return count;
}

// The entity names (upper case) of the objects the IFC text places in a spatial structure or
// aggregates into another, read from the text alone: the ids of the list that each line of
// IFCRELCONTAINEDINSPATIALSTRUCTURE or IFCRELAGGREGATES holds.
std::set<std::string> PlacedEntities(std::string_view ifcText) {
  // Works in two passes, because a relationship may refer to an instance that stands later in the
  // text. The first pass notes the entity of each id and sets the relationship lines aside; the
  // second looks up the ids in their lists.
  std::map<std::string, std::string, std::less<>> entityOf;  // "#id" -> entity
  // Views into ifcText, which has to live until the function returns. The result holds copies, so
  // a caller may pass a temporary, as EveryPlacedObjectIsOfAConvertedClass does.
  std::vector<std::string_view> relations;
  size_t pos = 0;
  while (pos < ifcText.size()) {
    size_t end = ifcText.find('\n', pos);
    if (end == std::string_view::npos) end = ifcText.size();
    const std::string_view line = ifcText.substr(pos, end - pos);
    pos = end + 1;
    const size_t eq = line.find('=');
    const size_t open = line.find('(');
    // A bracket before the "=" means that the "=" is not the one of "#<id>=", so the line does not
    // start an instance.
    if (line.empty() || line[0] != '#' || eq == std::string_view::npos || open == std::string_view::npos || open < eq)
      continue;
    std::string id(line.substr(0, eq));
    // Blanks are taken out of the ids here and again for the ids in the lists, so that "#52 =" and
    // ", #52" both become "#52" and match.
    std::erase(id, ' ');
    std::string entity(line.substr(eq + 1, open - eq - 1));
    std::erase(entity, ' ');
    if (entity == "IFCRELCONTAINEDINSPATIALSTRUCTURE" || entity == "IFCRELAGGREGATES") relations.push_back(line);
    entityOf.emplace(std::move(id), std::move(entity));
  }
  std::set<std::string> placed;
  for (std::string_view line : relations) {
    // The first bracket opens the attributes, the second the list of related objects, whichever
    // side of the list the relating object is on. In
    // "#56=IFCRELAGGREGATES('x',$,$,$,#51,(#52,#53));" the ids are "#52,#53", and #51 is not
    // taken.
    const size_t list = line.find('(', line.find('(') + 1);
    const size_t close = line.find(')', list);
    // If there is no second bracket, `list` is npos and so is `close`. A line that does not hold
    // both brackets of the list adds nothing.
    if (list == std::string_view::npos || close == std::string_view::npos) continue;
    std::string_view ids = line.substr(list + 1, close - list - 1);
    while (!ids.empty()) {
      const size_t comma = ids.find(',');
      std::string id(ids.substr(0, comma));
      std::erase(id, ' ');
      // An id that no line defined is passed over. The set holds entity names and not ids, so a
      // hundred placed walls give one entry.
      if (const auto found = entityOf.find(id); found != entityOf.end()) placed.insert(found->second);
      // After the last id there is no comma, and the empty view ends the loop.
      ids = comma == std::string_view::npos ? std::string_view() : ids.substr(comma + 1);
    }
  }
  return placed;
}

// A model converted once per test program: a copy of the IFC file in a folder of its own, and
// the class files `qto convert` wrote beside it.
struct ConvertedModel {
  TempDir folder;
  // The text as read from the source, kept for CountInstances so that the expected number of rows
  // does not come from the converter.
  std::string ifcText;
  // Stored whether or not the conversion succeeded. Each test that uses the model has to assert on
  // exitCode before it reads class files.
  RunResult run;
};

// The cache is keyed by the source path and lasts until the program ends, so the returned
// reference stays valid across tests. The many cases of SampleCell and the whole-model tests share
// one run per model. A failed run is cached too and is not tried again.
const ConvertedModel& Converted(const std::string& sourcePath) {
  static std::map<std::string, std::unique_ptr<ConvertedModel>> cache;
  auto& slot = cache[sourcePath];
  // operator[] adds a null pointer for a path it has not seen, and that null marks a model still
  // to be converted.
  if (!slot) {
    slot = std::make_unique<ConvertedModel>();
    slot->ifcText = ReadFile(sourcePath);
    // The converter writes beside its input, so working on a copy keeps class files out of the
    // source tree and the shared samples.
    const fs::path copy = slot->folder.path() / fs::path(sourcePath).filename();
    fs::copy_file(sourcePath, copy);
    // The plain concatenation needs BinDir() to end with a separator, unlike the fs::path joins
    // elsewhere. ShellQuote is there for paths with blanks or other characters that the shell
    // would interpret.
    slot->run = Run(ShellQuote(BinDir() + "qto") + " convert " + ShellQuote(copy.string()));
  }
  return *slot;
}

// The source of a model named in a case: our sample, or a shared export (empty when this machine
// has no shared samples).
std::string ModelPath(const std::string& model) {
  if (model == kDemoModel) return DemoModelPath();
  const std::string shared = SharedSamplesDir();
  // With the error_code overload, a folder that cannot be examined counts as absent instead of
  // raising an exception. Only the folder is tested: if it exists but the model file does not, the
  // path is still returned and the test runs instead of being skipped.
  std::error_code ec;
  return shared.empty() || !fs::is_directory(shared, ec) ? std::string() : shared + "/" + model;
}

// The substitution the load applies to cells, which turns the HTML form of a quote back into "'".
std::string AsLoaded(const std::string& cell) {
  // The tables are built anew from the accents file beside the executable on each call.
  SubstitutionTables tables;
  ParseAccents(ReadFile(BinDir() + "QTO-accents.txt"), AccentsMode::Load, tables);
  return ConvertAccents(tables.FromHtmlToChar, cell);
}

struct CellCase {
  const char* model;
  const char* ifcClass;
  // Without the "#" of the IFC text, as in the ID column.
  const char* id;
  const char* column;
  // Compared as text, so "110.0" does not match "110". Strings keep their single quotes, while
  // numbers, enumeration values, TRUE and FALSE have none. An empty text here stands for an empty
  // cell, whereas "''" is a cell that holds an empty string.
  const char* expected;
  bool asLoaded = false;  // compare after the load's substitution (quotes inside strings)
};

// GoogleTest finds this function by argument-dependent lookup when it prints a parameter, so it
// must stay in the namespace of CellCase. Without it a failure would show the raw bytes of the
// struct.
void PrintTo(const CellCase& c, std::ostream* os) {
  *os << c.model << " " << c.ifcClass << " #" << c.id << " " << c.column;
}

// A list of references is written in groups by class, each with its count, and three blanks
// between groups: "(4) IfcWall 81 82 83 84   (1) IfcSlab 87". Accented letters are given as UTF-8
// bytes. Some literals are split, as in "K\xC3\xBC" "che", because a \x escape takes in every hex
// digit that follows and the "c" would become part of it; before a letter such as "r" no split is
// needed.
const CellCase kCellCases[] = {
    // Our sample (IFC4).
    {kDemoModel, "IfcProject", "30", "Name", "'Demo House'"},
    {kDemoModel, "IfcProject", "30", "LongName", "'Demo House, two storeys'"},
    {kDemoModel, "IfcSite", "50", "RefLatitude", "'49,1,0,0'"},
    {kDemoModel, "IfcSite", "50", "RefElevation", "110.0"},
    {kDemoModel, "IfcBuildingStorey", "52", "Elevation", "0.0"},
    {kDemoModel, "IfcBuildingStorey", "53", "Elevation", "3.0"},
    {kDemoModel, "IfcBuildingStorey", "53", "LongName", "'Obergeschoss'"},
    {kDemoModel, "IfcSpace", "60", "Name", "'0.01'"},
    {kDemoModel, "IfcSpace", "60", "LongName", "'Living room'"},
    {kDemoModel, "IfcSpace", "61", "LongName", "'K\xC3\xBC" "che'"},
    {kDemoModel, "IfcSpace", "64", "PredefinedType", "INTERNAL"},
    {kDemoModel, "IfcZone", "70", "LongName", "'Ground floor living area'"},
    {kDemoModel, "IfcWallType", "80", "Tag", "'WT-240'"},
    {kDemoModel, "IfcWallType", "80", "PredefinedType", "STANDARD"},
    {kDemoModel, "IfcWall", "81", "Tag", "'W-01'"},
    {kDemoModel, "IfcWall", "81", "Description", "'Brick, 240 mm (plastered)'"},
    {kDemoModel, "IfcWall", "85", "PredefinedType", "PARTITIONING"},
    {kDemoModel, "IfcSlab", "87", "PredefinedType", "BASESLAB"},
    {kDemoModel, "IfcDoor", "89", "OverallHeight", "2.1"},
    {kDemoModel, "IfcDoor", "89", "OperationType", "SINGLE_SWING_LEFT"},
    {kDemoModel, "IfcWindow", "90", "Name", "'Fenster Gr\xC3\xB6\xC3\x9F" "e M'"},
    {kDemoModel, "IfcWindow", "90", "PartitioningType", "DOUBLE_PANEL_VERTICAL"},
    {kDemoModel, "IfcRelAggregates", "56", "RelatingObject", "IfcBuilding 51"},
    {kDemoModel, "IfcRelAggregates", "56", "RelatedObjects", "(2) IfcBuildingStorey 52 53"},
    {kDemoModel, "IfcRelContainedInSpatialStructure", "91", "RelatingStructure", "IfcBuildingStorey 52"},
    {kDemoModel, "IfcRelContainedInSpatialStructure", "91", "RelatedElements",
     "(4) IfcWall 81 82 83 84   (1) IfcSlab 87   (1) IfcDoor 89"},
    {kDemoModel, "IfcRelDefinesByType", "86", "RelatingType", "IfcWallType 80"},
    {kDemoModel, "IfcRelDefinesByProperties", "114", "RelatedObjects", "(1) IfcSpace 60"},
    {kDemoModel, "IfcRelDefinesByProperties", "114", "RelatingPropertyDefinition", "IfcElementQuantity 113"},
    {kDemoModel, "IfcRelAssignsToGroup", "71", "RelatedObjects", "(3) IfcSpace 60 61 62"},
    {kDemoModel, "IfcRelAssignsToGroup", "71", "RelatingGroup", "IfcZone 70"},
    {kDemoModel, "IfcRelAssociatesClassification", "152", "RelatingClassification",
     "IfcClassificationReference 151"},
    {kDemoModel, "IfcElementQuantity", "113", "Quantities",
     "(1) IfcQuantityArea 110   (1) IfcQuantityLength 111   (1) IfcQuantityVolume 112"},
    {kDemoModel, "IfcQuantityArea", "130", "AreaValue", "7.5"},
    {kDemoModel, "IfcQuantityLength", "111", "LengthValue", "18.0"},
    {kDemoModel, "IfcQuantityVolume", "132", "VolumeValue", "18.75"},
    {kDemoModel, "IfcQuantityVolume", "132", "Formula", ""},
    {kDemoModel, "IfcPropertySet", "103", "Name", "'Pset_WallCommon'"},
    {kDemoModel, "IfcPropertySet", "103", "HasProperties", "(3) IfcPropertySingleValue 100 101 102"},
    {kDemoModel, "IfcPropertySingleValue", "100", "NominalValue", "TRUE"},
    {kDemoModel, "IfcPropertySingleValue", "106", "NominalValue", "FALSE"},
    {kDemoModel, "IfcPropertySingleValue", "102", "NominalValue", "'REI 90 (EN 13501-2, 'tested')'", true},
    {kDemoModel, "IfcPropertySingleValue", "102", "Unit", ""},
    {kDemoModel, "IfcClassificationReference", "151", "ItemReference", "'21.12'"},
    {kDemoModel, "IfcClassificationReference", "151", "Name", "'Buitenwanden, massief'"},

    // ArchiCAD, IFC4: escapes, strings with parentheses, IFC4 door and window types.
    {"AC20-FZK-Haus.ifc", "IfcProject", "66", "Name", "'Projekt-FZK-Haus'"},
    {"AC20-FZK-Haus.ifc", "IfcSite", "389", "RefLongitude", "'8,26,11,540400'"},
    {"AC20-FZK-Haus.ifc", "IfcBuildingStorey", "35065", "Name", "'Dachgeschoss'"},
    {"AC20-FZK-Haus.ifc", "IfcBuildingStorey", "35065", "Elevation", "2.7"},
    {"AC20-FZK-Haus.ifc", "IfcSpace", "20909", "Name", "'4'"},
    {"AC20-FZK-Haus.ifc", "IfcSpace", "20909", "LongName", "'Schlafzimmer'"},
    {"AC20-FZK-Haus.ifc", "IfcSpace", "34763", "LongName", "'K\xC3\xBC" "che'"},
    {"AC20-FZK-Haus.ifc", "IfcWallStandardCase", "15042", "Tag", "'BC6F0F70-6195-495E-A2-FC-239713029DB1'"},
    {"AC20-FZK-Haus.ifc", "IfcSlab", "34509", "PredefinedType", "BASESLAB"},
    {"AC20-FZK-Haus.ifc", "IfcDoor", "17468", "OverallWidth", "0.885"},
    {"AC20-FZK-Haus.ifc", "IfcWindow", "23024", "OverallWidth", "2.0"},
    {"AC20-FZK-Haus.ifc", "IfcDoorType", "17730", "Name",
     "'IFC T\xC3\xBCr - Eine \xC3\x96" "ffnunsgrichtung'"},
    {"AC20-FZK-Haus.ifc", "IfcDoorType", "17730", "OperationType", "SINGLE_SWING_RIGHT"},
    {"AC20-FZK-Haus.ifc", "IfcDoorType", "17730", "ParameterTakesPrecedence", "TRUE"},
    {"AC20-FZK-Haus.ifc", "IfcRailingType", "49990", "Name", "'Gel\xC3\xA4nder_horizontal 13'"},
    {"AC20-FZK-Haus.ifc", "IfcRelAggregates", "400", "RelatingObject", "IfcProject 66"},
    {"AC20-FZK-Haus.ifc", "IfcRelAggregates", "400", "RelatedObjects", "(1) IfcSite 389"},
    {"AC20-FZK-Haus.ifc", "IfcRelContainedInSpatialStructure", "14517", "RelatingStructure",
     "IfcBuildingStorey 479"},
    {"AC20-FZK-Haus.ifc", "IfcRelDefinesByProperties", "20926", "RelatingPropertyDefinition",
     "IfcPropertySet 20921"},
    {"AC20-FZK-Haus.ifc", "IfcElementQuantity", "465", "MethodOfMeasurement", "'ARCHICAD BIM Base Quantities'"},
    {"AC20-FZK-Haus.ifc", "IfcElementQuantity", "465", "Quantities", "(1) IfcQuantityArea 464"},
    {"AC20-FZK-Haus.ifc", "IfcQuantityArea", "464", "AreaValue", "241.497955958"},
    {"AC20-FZK-Haus.ifc", "IfcPropertySingleValue", "444", "NominalValue", "'citygml:1000 (residential building)'"},
    {"AC20-FZK-Haus.ifc", "IfcPropertySingleValue", "14644", "Name",
     "'Schriftgr\xC3\xB6\xC3\x9F" "e (mm) (gs_numb_text_size)'"},
    {"AC20-FZK-Haus.ifc", "IfcPropertySingleValue", "14644", "NominalValue", "1.0"},
    {"AC20-FZK-Haus.ifc", "IfcPropertySingleValue", "66760", "NominalValue",
     "'Ma\xC3\x9Fstababh\xC3\xA4ngig (Modellgr\xC3\xB6sse)'"},
    {"AC20-FZK-Haus.ifc", "IfcPropertySingleValue", "14553", "NominalValue", "''"},
    {"AC20-FZK-Haus.ifc", "IfcClassificationReference", "21169", "ItemReference", "'000'"},
    {"AC20-FZK-Haus.ifc", "IfcClassificationReference", "21169", "Name", "'Allgemeines'"},

    // Revit, IFC2X3: door and window styles, IFC2X3 spellings landing in the shared columns, and
    // the IFC4-only trailing attributes left empty.
    {"LargeBuilding.ifc", "IfcBuildingStorey", "146", "Name", "'Level 2'"},
    {"LargeBuilding.ifc", "IfcBuildingStorey", "146", "Elevation", "4000.0"},
    {"LargeBuilding.ifc", "IfcSite", "150", "RefLongitude", "'-71,-3,-24,-263305'"},
    {"LargeBuilding.ifc", "IfcSpace", "203", "Name", "'1'"},
    {"LargeBuilding.ifc", "IfcSpace", "203", "LongName", "'Room'"},
    {"LargeBuilding.ifc", "IfcSpace", "203", "PredefinedType", "INTERNAL"},
    {"LargeBuilding.ifc", "IfcSpaceType", "208", "Name", "'Room 1:355754'"},
    {"LargeBuilding.ifc", "IfcSpaceType", "208", "PredefinedType", "NOTDEFINED"},
    {"LargeBuilding.ifc", "IfcWallStandardCase", "1105", "Tag", "'346660'"},
    {"LargeBuilding.ifc", "IfcWallStandardCase", "1105", "PredefinedType", ""},
    {"LargeBuilding.ifc", "IfcCovering", "14614", "PredefinedType", "CEILING"},
    {"LargeBuilding.ifc", "IfcRoof", "21695", "PredefinedType", "NOTDEFINED"},
    {"LargeBuilding.ifc", "IfcFurnishingElement", "23272", "Tag", "'355965'"},
    {"LargeBuilding.ifc", "IfcDoorStyle", "3223", "OperationType", "SINGLE_SWING_RIGHT"},
    {"LargeBuilding.ifc", "IfcDoorStyle", "3223", "Sizeable", "FALSE"},
    {"LargeBuilding.ifc", "IfcWindowStyle", "13041", "Tag", "'353994'"},
    {"LargeBuilding.ifc", "IfcWindowStyle", "13041", "ParameterTakesPrecedence", "FALSE"},
    {"LargeBuilding.ifc", "IfcQuantityArea", "240", "Description", "'area measured in geometry'"},
    {"LargeBuilding.ifc", "IfcQuantityArea", "240", "AreaValue", "49.92"},
    {"LargeBuilding.ifc", "IfcQuantityArea", "240", "Formula", ""},
    {"LargeBuilding.ifc", "IfcQuantityVolume", "244", "VolumeValue", "199680.0"},
    {"LargeBuilding.ifc", "IfcRelAggregates", "34677", "RelatedObjects", "(2) IfcBuildingStorey 140 146"},
    {"LargeBuilding.ifc", "IfcRelAggregates", "34666", "RelatingObject", "IfcBuildingStorey 140"},
    {"LargeBuilding.ifc", "IfcRelContainedInSpatialStructure", "37313", "RelatingStructure", "IfcSpace 856"},
    {"LargeBuilding.ifc", "IfcRelContainedInSpatialStructure", "37313", "RelatedElements",
     "(3) IfcFurnishingElement 23943 24005 24067"},
    {"LargeBuilding.ifc", "IfcRelDefinesByType", "34968", "RelatingType", "IfcSpaceType 208"},
    {"LargeBuilding.ifc", "IfcRelAssociatesClassification", "12745", "RelatedObjects",
     "(1) IfcDoorStyle 12717   (2) IfcDoor 12758 20192"},
    {"LargeBuilding.ifc", "IfcClassificationReference", "12744", "ItemReference", "'C1020300'"},
    {"LargeBuilding.ifc", "IfcClassificationReference", "12744", "Name", "'Interior Doors with Frames'"},
    {"LargeBuilding.ifc", "IfcClassificationReference", "12744", "Description", ""},

    // ArchiCAD, IFC2X3, every long instance wrapped over several lines.
    {"Schependomlaan-kalkzandsteen.ifc", "IfcBuildingStorey", "130", "Name", "'00 begane grond'"},
    {"Schependomlaan-kalkzandsteen.ifc", "IfcBuildingStorey", "130", "Elevation", "0.0"},
    {"Schependomlaan-kalkzandsteen.ifc", "IfcBuildingStorey", "10243", "Elevation", "3000.0"},
    {"Schependomlaan-kalkzandsteen.ifc", "IfcRelAggregates", "132", "RelatedObjects",
     "(5) IfcBuildingStorey 130 10243 19406 26514 29645"},
    {"Schependomlaan-kalkzandsteen.ifc", "IfcRelContainedInSpatialStructure", "281", "RelatingStructure",
     "IfcBuildingStorey 130"},
    {"Schependomlaan-kalkzandsteen.ifc", "IfcRelDefinesByType", "1774", "RelatingType", "IfcWallType 1759"},
    {"Schependomlaan-kalkzandsteen.ifc", "IfcRelDefinesByType", "6399", "RelatedObjects",
     "(2) IfcWallStandardCase 6228 6453"},
    {"Schependomlaan-kalkzandsteen.ifc", "IfcRelAssociatesClassification", "6382", "RelatingClassification",
     "IfcClassificationReference 6381"},
    {"Schependomlaan-kalkzandsteen.ifc", "IfcWallType", "6384", "Name", "'IFC_baksteen_kopergeel_100mm_liggend 100'"},
    {"Schependomlaan-kalkzandsteen.ifc", "IfcWallType", "6384", "PredefinedType", "NOTDEFINED"},
    {"Schependomlaan-kalkzandsteen.ifc", "IfcClassificationReference", "6381", "ItemReference", "'21.12'"},
    {"Schependomlaan-kalkzandsteen.ifc", "IfcClassificationReference", "6381", "Name", "'SPOUWWANDEN'"},
    {"Schependomlaan-kalkzandsteen.ifc", "IfcQuantityVolume", "395", "Name", "'Net Volume'"},
    {"Schependomlaan-kalkzandsteen.ifc", "IfcQuantityVolume", "395", "VolumeValue", "1.0"},
    {"Schependomlaan-kalkzandsteen.ifc", "IfcPropertySingleValue", "309", "Name",
     "'Building Material / Composite / Profile / Fill'"},
    {"Schependomlaan-kalkzandsteen.ifc", "IfcPropertySingleValue", "309", "NominalValue", "'Lege arcering (2)'"},
    {"Schependomlaan-kalkzandsteen.ifc", "IfcPropertySingleValue", "291", "NominalValue",
     "'\xC2\xA9 copyright ZEEP Amersfoort'"},
    {"Schependomlaan-kalkzandsteen.ifc", "IfcPropertySingleValue", "307", "NominalValue", "FALSE"},
};

class SampleCell : public ::testing::TestWithParam<CellCase> {};

TEST_P(SampleCell, MatchesTheIfcText) {
  const CellCase& c = GetParam();
  const std::string source = ModelPath(c.model);
  if (source.empty()) GTEST_SKIP() << "shared samples not found (set QTO_SHARED_SAMPLES)";
  const ConvertedModel& model = Converted(source);
  ASSERT_EQ(model.run.exitCode, 0) << model.run.err;
  const ClassFile file = ReadClassFile(model.folder.path(), c.ifcClass);
  const std::string cell = file.Cell(c.id, c.column);
  // Only the compared value goes through the load's substitution; `cell` keeps the text of the
  // file for the count below.
  EXPECT_EQ(c.asLoaded ? AsLoaded(cell) : cell, c.expected);
  // A quote inside a string must not reach the class file as a quote, or the load would end the
  // string there.
  if (c.asLoaded) {
    // The two are the opening and closing quote of the cell. After the substitution the same value
    // holds four, since the word inside it has its own pair.
    EXPECT_EQ(std::count(cell.begin(), cell.end(), '\''), 2) << cell;
  }
}

// Without a name generator the cases are numbered by their place in the table, so a case inserted
// in the middle changes the test names of all that follow. PrintTo supplies the readable
// description.
INSTANTIATE_TEST_SUITE_P(Shipped, SampleCell, ::testing::ValuesIn(kCellCases));

// These models are converted in full. kEverySample repeats them and adds models whose text is only
// read.
const char* const kModels[] = {kDemoModel, "AC20-FZK-Haus.ifc", "LargeBuilding.ifc",
                               "Schependomlaan-kalkzandsteen.ifc"};

// Every listed class gets its class file with the schema's header, and one row for each of its
// instances in the IFC text, however the instances are wrapped.
void ExpectEveryListedClassComplete(const ConvertedModel& model) {
  size_t rows = 0;
  for (const SchemaClass& entry : ShippedSchema()) {
    SCOPED_TRACE(entry.ifcClass);
    // A class without instances still needs its file, with title and header: a missing file is
    // reported while reading, and zero rows must agree with a count of zero.
    const ClassFile file = ReadClassFile(model.folder.path(), entry.ifcClass);
    std::vector<std::string> expectedHeader{"ID"};
    expectedHeader.insert(expectedHeader.end(), entry.fieldNames.begin(), entry.fieldNames.end());
    // Comparing whole vectors checks the order of the columns as well as their names.
    EXPECT_EQ(file.header, expectedHeader);
    EXPECT_EQ(file.rowCount, CountInstances(model.ifcText, entry.ifcClass));
    EXPECT_EQ(file.rowsById.size(), file.rowCount) << "repeated ids";
    rows += file.rowCount;
  }
  // Keeps the test from passing on nothing, as it would with an empty schema or a model in which
  // no listed class occurs.
  EXPECT_GT(rows, 0u);
}

class SampleModel : public ::testing::TestWithParam<const char*> {};
// A fixture of its own, because every TEST_P of a fixture runs for every list instantiated on it.
// Sharing SampleModel would also convert the models that are meant only to be read.
class EverySample : public ::testing::TestWithParam<const char*> {};

// No element of a model vanishes: the class of every object the text places or aggregates is
// converted, unless it is one that takes nothing off.
TEST_P(EverySample, EveryPlacedObjectIsOfAConvertedClass) {
  const std::string source = ModelPath(GetParam());
  if (source.empty()) GTEST_SKIP() << "shared samples not found (set QTO_SHARED_SAMPLES)";
  // Starts with the entities that may be placed without being converted; the listed classes are
  // added to them in upper case, the form in which PlacedEntities returns names. No conversion is
  // run here, only the schema and the IFC text are compared.
  std::set<std::string> converted = {"IFCOPENINGELEMENT", "IFCOPENINGSTANDARDCASE", "IFCVIRTUALELEMENT",
                                     "IFCANNOTATION", "IFCGRID"};
  for (const SchemaClass& entry : ShippedSchema()) {
    std::string upper = entry.ifcClass;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    converted.insert(upper);
  }
  const std::set<std::string> placed = PlacedEntities(ReadFile(source));
  // With no placed object the loop below would check nothing and the test would pass.
  EXPECT_FALSE(placed.empty());
  for (const std::string& entity : placed) EXPECT_TRUE(converted.contains(entity)) << entity;
}

const char* const kEverySample[] = {kDemoModel,
                                    "AC20-FZK-Haus.ifc",
                                    "LargeBuilding.ifc",
                                    "Schependomlaan-kalkzandsteen.ifc",
                                    "Allplan-Smiley-West.ifc",
                                    "Revit-Duplex-IFC4.ifc"};
INSTANTIATE_TEST_SUITE_P(Shipped, EverySample, ::testing::ValuesIn(kEverySample),
                         [](const ::testing::TestParamInfo<const char*>& info) { return test::TestNameOfModel(info.param); });

TEST_P(SampleModel, EveryListedClassHasOneRowPerInstance) {
  const std::string source = ModelPath(GetParam());
  if (source.empty()) GTEST_SKIP() << "shared samples not found (set QTO_SHARED_SAMPLES)";
  const ConvertedModel& model = Converted(source);
  ASSERT_EQ(model.run.exitCode, 0) << model.run.err;
  ExpectEveryListedClassComplete(model);
}

INSTANTIATE_TEST_SUITE_P(Shipped, SampleModel, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<const char*>& info) { return test::TestNameOfModel(info.param); });

// The benchmark's synthetic model, at a small size: every instance of a listed class reaches its
// class file and every relationship resolves both ends, so the benchmark times a complete
// conversion and not one that drops references.
TEST(SyntheticModel, ConvertsCompletelyWithEveryReferenceResolved) {
  TempDir scratch;
  const std::string path = (scratch / "synthetic.ifc").string();
  // The qualified name is needed: inside a test body a plain Run would find the private member
  // testing::Test::Run first. The script needs python3 on the path, and without it the test fails
  // at the next line and is not skipped.
  const RunResult gen = qto::test::Run("python3 " + ShellQuote(std::string(QTO_SOURCE_DIR) + "/bench/gen_model.py") +
                            " 2 " + ShellQuote(path));
  ASSERT_EQ(gen.exitCode, 0) << gen.err;
  const ConvertedModel& model = Converted(path);
  ASSERT_EQ(model.run.exitCode, 0) << model.run.err;
  ExpectEveryListedClassComplete(model);

  struct Relation {
    const char* ifcClass;
    const char* related;
    const char* relating;
    // The text the relating cell must start with. A trailing blank, as in "IfcZone ", demands
    // exactly that class, while "Ifc" accepts a reference to any class.
    const char* relatingClass;
  };
  for (const Relation& r : {
           Relation{"IfcRelAggregates", "RelatedObjects", "RelatingObject", "Ifc"},
           Relation{"IfcRelContainedInSpatialStructure", "RelatedElements", "RelatingStructure", "IfcBuildingStorey "},
           Relation{"IfcRelDefinesByType", "RelatedObjects", "RelatingType", "Ifc"},
           Relation{"IfcRelDefinesByProperties", "RelatedObjects", "RelatingPropertyDefinition", "Ifc"},
           Relation{"IfcRelAssignsToGroup", "RelatedObjects", "RelatingGroup", "IfcZone "},
           Relation{"IfcRelAssociatesClassification", "RelatedObjects", "RelatingClassification",
                    "IfcClassificationReference "},
       }) {
    SCOPED_TRACE(r.ifcClass);
    const ClassFile file = ReadClassFile(model.folder.path(), r.ifcClass);
    // Without rows the loop below would make no checks, so a model that lacks the relationship has
    // to fail here.
    EXPECT_GT(file.rowCount, 0u);
    for (const auto& [id, cells] : file.rowsById) {
      const std::string related = file.Cell(id, r.related);
      const std::string relating = file.Cell(id, r.relating);
      // rfind with position 0 looks only at the start of the text. A resolved list starts with its
      // count, as in "(1) IfcSpace 60", so an empty cell fails, and so does the marker Cell
      // returns for a missing column.
      EXPECT_EQ(related.rfind("(", 0), 0u) << "#" << id << " " << related;
      EXPECT_EQ(relating.rfind(r.relatingClass, 0), 0u) << "#" << id << " " << relating;
    }
  }
}

// The schema as shipped: every class list line names a fields file, every field line has a name
// and one of the nine types, and no class has a column name twice (the load finds columns by
// name, the first match winning).
TEST(ShippedSchema, FieldsFilesAreWellFormed) {
  const fs::path folder = fs::path(BinDir()) / "ifc2csv";
  // A type added to the schema has to be added here too, or its fields are reported.
  const std::vector<std::string> types{"text", "enumeration", "numeric", "boolean", "cvalue",
                                       "id", "idlist", "cidlist", "latlon"};
  const std::vector<std::string> classLines = SchemaLines(folder / "C2V-IfcClassList.txt");
  ASSERT_FALSE(classLines.empty());
  std::vector<std::string> classes;
  for (const std::string& line : classLines) {
    SCOPED_TRACE(line);
    const size_t blank = line.find(' ');
    // A line that starts with a blank would give an empty class name.
    ASSERT_NE(blank, 0u);
    const std::string ifcClass = line.substr(0, blank);
    const std::string general = blank == std::string::npos ? line : line.substr(blank + 1);
    EXPECT_EQ(std::count(classes.begin(), classes.end(), ifcClass), 0) << "listed twice";
    classes.push_back(ifcClass);
    // Tested before the file is read, and with ASSERT, so that the test stops with the name of the
    // absent file.
    ASSERT_TRUE(fs::exists(folder / ("C2V-" + general + ".txt"))) << general;
    std::vector<std::string> names;
    for (const std::string& field : SchemaLines(folder / ("C2V-" + general + ".txt"))) {
      const std::vector<std::string> parts = SplitText(field, ' ');
      // Exactly one blank may separate name and type: a doubled or trailing blank yields a third,
      // empty part. ASSERT is used because `parts[1]` is read next.
      ASSERT_EQ(parts.size(), 2u) << field;
      EXPECT_NE(std::find(types.begin(), types.end(), parts[1]), types.end()) << field;
      EXPECT_EQ(std::count(names.begin(), names.end(), parts[0]), 0) << field;
      names.push_back(parts[0]);
    }
  }
  // The least the schema has to list. Further classes are allowed, but removing or renaming one of
  // these fails here even when the remaining files are well formed.
  for (const char* required :
       {"IfcProject", "IfcSite", "IfcBuilding", "IfcBuildingStorey", "IfcSpace", "IfcSpaceType", "IfcZone",
        "IfcRelAggregates", "IfcRelContainedInSpatialStructure", "IfcRelDefinesByType",
        "IfcRelDefinesByProperties", "IfcRelAssignsToGroup", "IfcRelAssociatesClassification",
        "IfcElementQuantity", "IfcQuantityArea", "IfcQuantityLength", "IfcQuantityVolume", "IfcPropertySet",
        "IfcPropertySingleValue", "IfcClassificationReference", "IfcWall", "IfcWallStandardCase",
        "IfcCurtainWall", "IfcWallType", "IfcSlab", "IfcSlabType", "IfcRoof", "IfcBeam", "IfcBeamType",
        "IfcColumn", "IfcColumnType", "IfcMember", "IfcMemberType", "IfcPlate", "IfcPlateType", "IfcDoor",
        "IfcDoorStyle", "IfcDoorType", "IfcWindow", "IfcWindowStyle", "IfcWindowType", "IfcStair",
        "IfcStairFlight", "IfcStairFlightType", "IfcRamp", "IfcRampFlight", "IfcRampFlightType", "IfcRailing",
        "IfcRailingType", "IfcCovering", "IfcCoveringType", "IfcFooting", "IfcPile",
        "IfcBuildingElementProxy", "IfcBuildingElementProxyType", "IfcFurnishingElement", "IfcFurniture",
        "IfcFurnitureType"}) {
    EXPECT_NE(std::find(classes.begin(), classes.end(), required), classes.end()) << required;
  }
}

}  // namespace
}  // namespace qto::test
