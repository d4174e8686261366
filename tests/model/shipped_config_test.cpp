// The configuration an installation ships (data/), read as the load reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/takeoff_config.h"
#include "support/test_support.h"
#include "text/files.h"
#include "text/lines.h"
#include "text/text_helpers.h"

namespace qto::model {
namespace {

const std::string kDataDir = std::string(QTO_SOURCE_DIR) + "/data/";

// The readers in the order of the load.
ProjectModel LoadShippedConfiguration() {
  ProjectModel model;
  LoadInformationClassificationSystems(model, kDataDir);
  ExtractQuantityColumns(model, kDataDir, "IfcSpace");
  ExtractSpaceCommonColumns(model, kDataDir);
  ExtractQuantityColumns(model, kDataDir, "IfcBldgElement");
  ExtractBldgElementCommonColumns(model, kDataDir);
  ExtractQuantitySynonyms(model, kDataDir, "IfcSpace");
  ExtractQuantitySynonyms(model, kDataDir, "IfcBldgElement");
  LoadBldgElementClasses(model, kDataDir);
  LoadSinglePropertyClassificationNamesAndCodes(model, kDataDir, "IfcSpace");
  LoadSinglePropertyClassificationNamesAndCodes(model, kDataDir, "IfcBldgElement");
  LoadPSetsToRead(model, kDataDir);
  return model;
}

std::vector<std::string> Lines(const std::string& path) {
  const std::string text = ReadWholeFile(path);
  LineReader reader(text);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  return lines;
}

bool HasColumn(const TifcHead& head, const std::string& fieldname) {
  return std::any_of(head.begin(), head.end(), [&](const TifcCol& c) { return c.fieldname == fieldname; });
}

TEST(ShippedConfiguration, LoadsWithEveryPartFilled) {
  const ProjectModel model = LoadShippedConfiguration();
  EXPECT_FALSE(model.SpaceQuantityHead.empty());
  EXPECT_FALSE(model.CombBldgElementQuantityHead.empty());
  EXPECT_FALSE(model.InfoClassSystemTable.empty());
  EXPECT_FALSE(model.BldgElementClasses.empty());
  EXPECT_FALSE(model.PSets.empty());
}

// A quantity, property or type value goes to the first column whose name or synonym it equals, so
// every name by which a column can be reached must lead to that column and no other.
TEST(ShippedConfiguration, EveryColumnIsReachedByItsOwnNames) {
  const ProjectModel model = LoadShippedConfiguration();
  for (const TifcHead* head : {&model.SpaceQuantityHead, &model.CombBldgElementQuantityHead}) {
    std::set<std::string> shownHeaders;
    for (size_t k = 0; k < head->size(); ++k) {
      const TifcCol& col = (*head)[k];
      EXPECT_FALSE(col.fieldname.empty()) << "column " << k;
      EXPECT_EQ(col.fieldname.find(' '), std::string::npos) << col.fieldname;
      EXPECT_TRUE(shownHeaders.insert(col.prefix + col.fieldname).second) << "header twice: " << col.prefix + col.fieldname;
      if (!col.prefix.empty() && col.prefix != "Type") continue;  // classification columns: found by position
      for (size_t other = 0; other < head->size(); ++other) {
        if (other == k) continue;
        const TifcCol& o = (*head)[other];
        if (!o.prefix.empty() && o.prefix != "Type") continue;
        EXPECT_NE(o.fieldname, col.fieldname) << "two columns named " << col.fieldname;
        if (!col.synonym.empty()) {
          EXPECT_NE(o.fieldname, col.synonym) << col.fieldname << "'s synonym names another column";
          EXPECT_NE(o.synonym, col.synonym) << "synonym " << col.synonym << " twice";
        }
      }
    }
  }
}

TEST(ShippedConfiguration, EverySynonymNamesAnExistingColumn) {
  const ProjectModel model = LoadShippedConfiguration();
  const std::vector<std::pair<std::string, const TifcHead*>> files = {
      {"QTO-col-IfcSpaceQuantitySynonyms.txt", &model.SpaceQuantityHead},
      {"QTO-col-IfcBldgElementQuantitySynonyms.txt", &model.CombBldgElementQuantityHead}};
  for (const auto& [file, head] : files) {
    for (const std::string& line : Lines(kDataDir + file)) {
      std::string_view name;
      std::string_view synonym;
      ASSERT_TRUE(ExtractFieldFromStrLine(';', line, name, synonym)) << file << ": " << line;
      EXPECT_TRUE(HasColumn(*head, StripBlanksFromStr(name))) << file << ": " << line;
      EXPECT_FALSE(StripBlanksFromStr(synonym).empty()) << file << ": " << line;
      // A synonym equal to the name without blanks adds nothing: blanks are removed anyway.
      EXPECT_NE(StripBlanksFromStr(synonym), StripBlanksFromStr(name)) << file << ": " << line;
    }
  }
}

TEST(ShippedConfiguration, HoldsTheStandardBaseQuantities) {
  const ProjectModel model = LoadShippedConfiguration();
  for (const char* name : {"NetFloorArea", "GrossFloorArea", "NetWallArea", "GrossWallArea", "NetCeilingArea",
                           "GrossCeilingArea", "GrossPerimeter", "NetPerimeter", "Height", "FinishCeilingHeight",
                           "FinishFloorHeight", "GrossVolume", "NetVolume"})
    EXPECT_TRUE(HasColumn(model.SpaceQuantityHead, name)) << name;
  for (const char* name : {"Length", "Width", "Height", "Depth", "Thickness", "Perimeter", "Area", "GrossArea",
                           "NetArea", "GrossSideArea", "NetSideArea", "GrossFootprintArea", "NetFootprintArea",
                           "OuterSurfaceArea", "GrossSurfaceArea", "CrossSectionArea", "GrossVolume", "NetVolume",
                           "Volume",
                           // IFC4X3's courses, kerbs, rails, earthworks fills and reinforcement
                           "CompactedVolume", "LooseVolume", "Weight"})
    EXPECT_TRUE(HasColumn(model.CombBldgElementQuantityHead, name)) << name;
}

// A code goes to the first system of its kind whose table its code begins with: a table that
// begins with an earlier table of the same kind would never be reached.
TEST(ShippedConfiguration, NoClassificationTableIsShadowedByAnEarlierOne) {
  const ProjectModel model = LoadShippedConfiguration();
  const auto& systems = model.InfoClassSystemTable;
  for (size_t j = 0; j < systems.size(); ++j) {
    EXPECT_FALSE(systems[j].ICStable.empty()) << systems[j].ICSname;
    EXPECT_TRUE(systems[j].AppliesTo == "IfcSpace" || systems[j].AppliesTo == "IfcBldgElement")
        << systems[j].ICSname << " applies to '" << systems[j].AppliesTo << "'";
    for (size_t i = 0; i < j; ++i) {
      if ((systems[i].AppliesTo == "IfcSpace") != (systems[j].AppliesTo == "IfcSpace")) continue;
      EXPECT_FALSE(systems[j].ICStable.starts_with(systems[i].ICStable))
          << systems[j].ICSname << " " << systems[j].ICStable << " is shadowed by " << systems[i].ICSname << " "
          << systems[i].ICStable;
    }
  }
}

TEST(ShippedConfiguration, EveryClassificationPropertyLineReachesASystem) {
  const ProjectModel model = LoadShippedConfiguration();
  for (const char* kind : {"IfcSpace", "IfcBldgElement"}) {
    for (const std::string& line : Lines(kDataDir + "QTO-col-" + kind + "Classification.txt")) {
      std::string_view ICSname, ICStable, propertyKind, rest;
      ExtractFieldFromStrLine(' ', line, ICSname, rest);
      ExtractFieldFromStrLine(' ', rest, ICStable, rest);
      ExtractFieldFromStrLine(' ', rest, propertyKind, rest);
      EXPECT_TRUE(propertyKind == "code" || propertyKind == "name") << line;
      const auto found = std::find_if(model.InfoClassSystemTable.begin(), model.InfoClassSystemTable.end(),
                                      [&](const TInfoClassSystemTable& s) {
                                        return s.AppliesTo == kind && s.ICSname == ICSname && s.ICStable == ICStable;
                                      });
      ASSERT_NE(found, model.InfoClassSystemTable.end()) << line;
      EXPECT_EQ(propertyKind == "code" ? found->SinglePropertyForCode : found->SinglePropertyForName,
                StripBlanksFromStr(rest))
          << line;
    }
  }
}

// IFC gives these elements no type class: each stands alone on its line.
const std::set<std::string> kUntypedElementClasses = {
    "IfcEarthworksElement", "IfcEarthworksFill", "IfcReinforcedSoil", "IfcBorehole", "IfcGeomodel", "IfcGeoslice",
    "IfcGeotechnicalStratum", "IfcProxy", "IfcElectricalElement", "IfcEquipmentElement",
    "IfcElectricDistributionPoint",
    // Its type class is abstract.
    "IfcDistributionFlowElement"};

TEST(ShippedConfiguration, EveryBuildingElementClassIsReadWithItsTypeClass) {
  const ProjectModel model = LoadShippedConfiguration();
  std::set<std::pair<std::string, std::string>> pairs;
  for (const TIfcMemberClass& entry : model.BldgElementClasses) {
    EXPECT_FALSE(entry.IfcClass.empty());
    if (kUntypedElementClasses.count(entry.IfcClass)) {
      EXPECT_EQ(entry.TypeOrStyle, "") << entry.IfcClass;
      EXPECT_TRUE(pairs.emplace(entry.IfcClass, "").second) << entry.IfcClass << " listed twice";
      continue;
    }
    EXPECT_FALSE(entry.TypeOrStyle.empty()) << entry.IfcClass;
    EXPECT_EQ(entry.Read, "T") << entry.IfcClass;
    EXPECT_TRUE(pairs.emplace(entry.IfcClass, entry.TypeOrStyle).second) << entry.IfcClass << " listed twice with "
                                                                          << entry.TypeOrStyle;
  }
  for (const char* cls : {"IfcDoorStyle", "IfcDoorType", "IfcWindowStyle", "IfcWindowType"}) {
    TArrayOfInteger pos;
    GetActualMemberIndex(model.BldgElementClasses, "Type", cls, pos);
    EXPECT_FALSE(pos.empty()) << cls;
  }
}

// What the configuration names must be converted, or the load finds no class file for it.
TEST(ShippedConfiguration, EveryConfiguredClassIsInTheConversionSchema) {
  const std::string classList = kDataDir + "ifc2csv/C2V-IfcClassList.txt";
  if (!std::filesystem::exists(classList)) GTEST_SKIP() << "no conversion schema in data/ifc2csv yet";
  std::set<std::string> converted;
  for (const std::string& line : Lines(classList)) {
    if (line.empty()) continue;
    const size_t blank = line.find(' ');
    converted.insert(blank == std::string::npos || blank + 1 == line.size() ? line : line.substr(0, blank));
  }
  const ProjectModel model = LoadShippedConfiguration();
  for (const TIfcMemberClass& entry : model.BldgElementClasses) {
    EXPECT_TRUE(converted.count(entry.IfcClass)) << entry.IfcClass;
    if (!entry.TypeOrStyle.empty()) {
      EXPECT_TRUE(converted.count(entry.TypeOrStyle)) << entry.TypeOrStyle;
    }
  }
}

// The column definitions of the building-element and type classes, as the load reads them: the
// read flag, the two-letter code and the field name of each line.
struct ColumnDefinition {
  std::string read;
  std::string code;
  std::string name;
};

std::vector<ColumnDefinition> ColumnDefinitions(const std::string& ifcClass) {
  std::vector<ColumnDefinition> columns;
  for (const std::string& line : Lines(kDataDir + "QTO-" + ifcClass + ".txt")) {
    EXPECT_TRUE(line.size() > 5 && line[1] == ' ' && line[4] == ' ') << ifcClass << ": '" << line << "'";
    if (line.size() > 5) columns.push_back({line.substr(0, 1), line.substr(2, 2), line.substr(5)});
  }
  return columns;
}

// The conversion's fields of a class, "<name> <type>" per line, through its general class.
std::vector<std::pair<std::string, std::string>> ConvertedFields(const std::string& ifcClass) {
  std::string general;
  for (const std::string& line : Lines(kDataDir + "ifc2csv/C2V-IfcClassList.txt")) {
    const size_t blank = line.find(' ');
    if (line.substr(0, blank) != ifcClass) continue;
    general = blank == std::string::npos ? line : line.substr(blank + 1);
  }
  std::vector<std::pair<std::string, std::string>> fields;
  if (general.empty()) return fields;
  for (const std::string& line : Lines(kDataDir + "ifc2csv/C2V-" + general + ".txt")) {
    const size_t blank = line.find(' ');
    fields.emplace_back(line.substr(0, blank), blank == std::string::npos ? "" : line.substr(blank + 1));
  }
  return fields;
}

// The element classes of the class list, and beside them every class it reads.
std::vector<std::string> ElementClasses(const ProjectModel& model) {
  std::vector<std::string> classes;
  for (const TIfcMemberClass& entry : model.BldgElementClasses)
    if (std::find(classes.begin(), classes.end(), entry.IfcClass) == classes.end()) classes.push_back(entry.IfcClass);
  return classes;
}

std::vector<std::string> ElementAndTypeClasses(const ProjectModel& model) {
  std::vector<std::string> classes = ElementClasses(model);
  for (const TIfcMemberClass& entry : model.BldgElementClasses)
    if (!entry.TypeOrStyle.empty() && std::find(classes.begin(), classes.end(), entry.TypeOrStyle) == classes.end())
      classes.push_back(entry.TypeOrStyle);
  return classes;
}

// The load maps a class file's cells onto the column definitions by position and reads each by its
// code: a definition file out of step with the conversion's fields puts values under the wrong
// names, and a wrong code hands a cell to the wrong reader (a reference read as a value).
TEST(ShippedConfiguration, EveryElementAndTypeClassDefinesTheColumnsItsClassFileHas) {
  const std::map<std::string, std::string> kCodeOfFieldType = {
      {"text", "VC"},   {"enumeration", "VC"}, {"numeric", "VC"}, {"boolean", "VC"},  {"cvalue", "VC"},
      {"latlon", "VC"}, {"id", "1L"},          {"idlist", "mL"},  {"cidlist", "sL"}};
  const ProjectModel model = LoadShippedConfiguration();
  for (const std::string& ifcClass : ElementAndTypeClasses(model)) {
    SCOPED_TRACE(ifcClass);
    const std::vector<std::pair<std::string, std::string>> fields = ConvertedFields(ifcClass);
    ASSERT_FALSE(fields.empty()) << "not in the conversion schema";
    const std::vector<ColumnDefinition> columns = ColumnDefinitions(ifcClass);
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns[0].read + " " + columns[0].code + " " + columns[0].name, "T ID ID");
    ASSERT_EQ(columns.size(), fields.size() + 1);
    for (size_t f = 0; f < fields.size(); ++f) {
      const ColumnDefinition& column = columns[f + 1];
      EXPECT_EQ(column.name, fields[f].first) << "column " << f + 1;
      const auto code = kCodeOfFieldType.find(fields[f].second);
      ASSERT_NE(code, kCodeOfFieldType.end()) << fields[f].first << " " << fields[f].second;
      EXPECT_EQ(column.code, code->second) << column.name << " is " << fields[f].second;
      EXPECT_TRUE(column.read == "T" || column.read == "F") << column.name;
    }
  }
}

// All element classes share one set of report columns, whose read flag and code the first class
// that names a column decides: a name read differently elsewhere would show or hide its column
// depending on which classes come first.
TEST(ShippedConfiguration, AColumnNameIsReadAlikeInEveryElementClass) {
  const ProjectModel model = LoadShippedConfiguration();
  std::map<std::string, std::pair<std::string, std::string>> first;  // name -> class, flag and code
  for (const std::string& ifcClass : ElementClasses(model)) {
    for (const ColumnDefinition& column : ColumnDefinitions(ifcClass)) {
      const std::string how = column.read + " " + column.code;
      const auto [it, added] = first.try_emplace(column.name, ifcClass, how);
      EXPECT_EQ(how, it->second.second) << column.name << " in " << ifcClass << " and " << it->second.first;
    }
  }
}

// An element's attribute shown under the name of a quantity, type or common column would head two
// report columns of that name.
TEST(ShippedConfiguration, NoElementColumnIsShownUnderTheHeaderOfAnotherColumn) {
  const ProjectModel model = LoadShippedConfiguration();
  std::set<std::string> headers;
  for (const TifcCol& col : model.CombBldgElementQuantityHead) headers.insert(col.prefix + col.fieldname);
  for (const std::string& ifcClass : ElementClasses(model)) {
    for (const ColumnDefinition& column : ColumnDefinitions(ifcClass)) {
      if (column.read == "T" && column.code == "VC") {
        EXPECT_FALSE(headers.count(column.name)) << ifcClass << " shows " << column.name;
      }
    }
  }
}

// A quantity kind is a row of its table plus its data files: the conversion schema lists its class
// with the value attribute, the load reads the class file with a column definition of it, and both
// quantity heads configure columns of the kind (possibly none). A row without its files, or files
// that spell the attribute otherwise, would lose the kind's values without a word.
TEST(ShippedConfiguration, EveryQuantityKindHasItsDataFiles) {
  const std::vector<std::string> listed = Lines(kDataDir + "ifc2csv/C2V-IfcClassList.txt");
  for (const QuantityKindRow& kind : kQuantityKinds) {
    const std::string ifcClass(kind.ifcClass);
    const std::string attribute(kind.valueAttribute);
    EXPECT_NE(std::find(listed.begin(), listed.end(), ifcClass), listed.end()) << ifcClass << " is not converted";
    const std::vector<std::string> schema = Lines(kDataDir + "ifc2csv/C2V-" + ifcClass + ".txt");
    EXPECT_NE(std::find(schema.begin(), schema.end(), attribute + " numeric"), schema.end())
        << "C2V-" << ifcClass << ".txt does not convert " << attribute;
    const std::vector<std::string> columns = Lines(kDataDir + "QTO-" + ifcClass + ".txt");
    EXPECT_NE(std::find(columns.begin(), columns.end(), "T VA " + attribute), columns.end())
        << "QTO-" << ifcClass << ".txt does not read " << attribute << " as the value";
    for (const char* head : {"IfcSpace", "IfcBldgElement"})
      EXPECT_TRUE(std::filesystem::exists(kDataDir + "QTO-col-" + head + std::string(kind.columnFile)))
          << "QTO-col-" << head << kind.columnFile << " is missing";
  }
}

// Every configured quantity column carries the kind of the file it came from, and the columns of
// the kinds follow the type columns in the kinds' order, as the reports' columns do.
TEST(ShippedConfiguration, QuantityColumnsComeInTheKindsOrder) {
  const ProjectModel model = LoadShippedConfiguration();
  for (const TifcHead* head : {&model.SpaceQuantityHead, &model.CombBldgElementQuantityHead}) {
    QuantityKind last = QuantityKind::None;
    for (const TifcCol& col : *head) {
      if (col.kind == QuantityKind::None) continue;
      EXPECT_GE(col.kind, last) << col.fieldname;
      last = col.kind;
    }
    EXPECT_NE(last, QuantityKind::None);
  }
}

}  // namespace
}  // namespace qto::model
