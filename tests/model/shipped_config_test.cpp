// The configuration an installation ships (data/), read as the load reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
                           "Volume"})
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

TEST(ShippedConfiguration, EveryBuildingElementClassIsReadWithItsTypeClass) {
  const ProjectModel model = LoadShippedConfiguration();
  std::set<std::pair<std::string, std::string>> pairs;
  for (const TIfcMemberClass& entry : model.BldgElementClasses) {
    EXPECT_FALSE(entry.IfcClass.empty());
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
    EXPECT_TRUE(converted.count(entry.TypeOrStyle)) << entry.TypeOrStyle;
  }
}

}  // namespace
}  // namespace qto::model
