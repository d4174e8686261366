// Quantities, property sets and classification references reaching the quantity rows of spaces
// and building elements, on small projects written inline and loaded with the shipped
// configuration: name matching (blanks, synonyms, substitution), which objects a value reaches
// (element quantities shared by several objects, quantities shared by several element quantities,
// type objects), and which system a classification code belongs to.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "load_fixture.h"
#include "support/layers.h"

namespace qto::test {
namespace {

class TakeoffValues : public LoadTest {
 protected:
  // A storey with two spaces, three walls of two member classes and a door; wall type 80 types
  // walls 81 and 82.
  void Building() {
    Row("IfcProject", "1", {{"Name", "'P'"}});
    Row("IfcBuildingStorey", "10", {{"Name", "'Ground'"}});
    Row("IfcRelAggregates", "11", {{"RelatingObject", "IfcBuildingStorey 10"}, {"RelatedObjects", "(2) IfcSpace 60 61"}});
    Row("IfcSpace", "60", {{"Name", "'0.01'"}});
    Row("IfcSpace", "61", {{"Name", "'0.02'"}});
    Row("IfcWall", "81", {{"Name", "'north'"}});
    Row("IfcWall", "82", {{"Name", "'east'"}});
    Row("IfcWallStandardCase", "83", {{"Name", "'south'"}});
    Row("IfcDoor", "89", {{"Name", "'door'"}});
    Row("IfcWallType", "80", {{"Name", "'WT'"}});
    Row("IfcRelDefinesByType", "86", {{"RelatedObjects", "(2) IfcWall 81 82"}, {"RelatingType", "IfcWallType 80"}});
    Row("IfcRelContainedInSpatialStructure", "12",
        {{"RelatedElements", "(2) IfcWall 81 82   (1) IfcWallStandardCase 83   (1) IfcDoor 89"},
         {"RelatingStructure", "IfcBuildingStorey 10"}});
  }

  // The project's own element classes: the shipped ones but `left`, which the take-off then leaves out.
  void LeaveOut(const std::set<std::string>& left) {
    std::istringstream shipped(test::ReadFile(fs::path(exedir()) / "QTO-BldgElementClasses.txt"));
    std::string kept;
    for (std::string line; std::getline(shipped, line);)
      if (!left.contains(line.substr(0, line.find(' ')))) kept += line + "\n";
    test::WriteFile(fs::path(prjdir()) / "QTO-BldgElementClasses.txt", kept);
  }

  void Quantity(const std::string& ifcClass, const std::string& id, const std::string& name, const std::string& value) {
    // "IfcQuantityWeight" has "WeightValue", and so on.
    const std::string valueColumn = ifcClass.substr(std::string("IfcQuantity").size()) + "Value";
    Row(ifcClass, id, {{"Name", "'" + name + "'"}, {valueColumn, value}});
  }
  void ElementQuantity(const std::string& id, const std::string& quantities) {
    Row("IfcElementQuantity", id, {{"Name", "'Qto'"}, {"Quantities", quantities}});
  }
  // One IfcRelDefinesByProperties row; its id is the definition's id + "0".
  void Defines(const std::string& definition, const std::string& objects) {
    const std::string id = definition.substr(definition.rfind(' ') + 1) + "0";
    Row("IfcRelDefinesByProperties", id, {{"RelatedObjects", objects}, {"RelatingPropertyDefinition", definition}});
  }
  void Property(const std::string& id, const std::string& name, const std::string& value) {
    Row("IfcPropertySingleValue", id, {{"Name", "'" + name + "'"}, {"NominalValue", value}});
  }
  void PropertySet(const std::string& id, const std::string& name, const std::string& properties) {
    Row("IfcPropertySet", id, {{"Name", "'" + name + "'"}, {"HasProperties", properties}});
  }
  void Reference(const std::string& id, const std::string& code, const std::string& name, const std::string& objects) {
    Row("IfcClassificationReference", id, {{"ItemReference", code}, {"Name", name}});
    Row("IfcRelAssociatesClassification", id + "0",
        {{"RelatedObjects", objects}, {"RelatingClassification", "IfcClassificationReference " + id}});
  }

  // The building, 3000 lengths alternately named Width and Height on walls 81 and 82 (the last of
  // each name wins), and a listed property set giving wall 81 a Width of its own.
  void ManyLengthsAndAWidthProperty() {
    Building();
    std::string lengths;
    for (int i = 0; i < 3000; ++i) {
      Quantity("IfcQuantityLength", std::to_string(1000 + i), i % 2 ? "Height" : "Width", std::to_string(i) + ".");
      lengths += " " + std::to_string(1000 + i);
    }
    ElementQuantity("130", "(3000) IfcQuantityLength" + lengths);
    Defines("IfcElementQuantity 130", "(2) IfcWall 81 82");
    Property("500", "Width", "0.3");
    Property("501", "Depth", "0.4");
    PropertySet("510", "Pset_WallCommon", "(2) IfcPropertySingleValue 500 501");
    Defines("IfcPropertySet 510", "(1) IfcWall 81");
  }

  // The value of a quantity column (prefix + fieldname) in the object's quantity row.
  std::string Space(const std::string& id, const std::string& column) const {
    return Value(model.SpaceQuantity, model.SpaceQuantityHead, id, column);
  }
  std::string Element(const std::string& id, const std::string& column) const {
    return Value(model.BldgElementQuantity, model.CombBldgElementQuantityHead, id, column);
  }
  static std::string Value(const TifcData& rows, const TifcHead& head, const std::string& id, const std::string& column) {
    const size_t row = rows.FindFirst(id);
    if (row == TifcData::npos) return "<no row " + id + ">";
    for (size_t k = 0; k < head.size(); ++k)
      if (head[k].prefix + head[k].fieldname == column) return rows[row].values.at(k + 1).value.str();
    return "<no column " + column + ">";
  }
  // The log's lines that count objects not read.
  std::vector<std::string> UnreadWarnings() const {
    std::vector<std::string> lines;
    for (const std::string& line : logLines.lines)
      if (line.find("not read, as no configuration line reads their class") != std::string::npos) lines.push_back(line);
    return lines;
  }
  // The name of the set the value of a quantity column came from.
  std::string SourceOf(bool space, const std::string& id, const std::string& column) const {
    const TifcData& rows = space ? model.SpaceQuantity : model.BldgElementQuantity;
    const TifcHead& head = space ? model.SpaceQuantityHead : model.CombBldgElementQuantityHead;
    const ValueSources& sources = space ? model.SpaceQuantitySources : model.BldgElementQuantitySources;
    const size_t row = rows.FindFirst(id);
    if (row == TifcData::npos) return "<no row " + id + ">";
    for (size_t k = 0; k < head.size(); ++k)
      if (head[k].prefix + head[k].fieldname == column) return std::string(model.quantitySources.NameOf(sources.At(row, k + 1)));
    return "<no column " + column + ">";
  }
  // Every value of the object's quantity row but its id, joined by "|": to see that nothing else
  // was written.
  static std::string Filled(const TifcData& rows, const TifcHead& head, const std::string& id) {
    std::string out;
    const TifcRow& row = rows[rows.FindFirst(id)];
    for (size_t k = 0; k < head.size(); ++k)
      if (!row.values[k + 1].value.empty()) out += (out.empty() ? "" : "|") + head[k].fieldname + "=" + row.values[k + 1].value.str();
    return out;
  }
};

TEST_F(TakeoffValues, QuantityNamesMatchWithoutBlanksAndBySynonym) {
  Building();
  struct Case {
    std::string ifcClass, id, name, value, object, column;
  };
  const std::vector<Case> cases{
      {"IfcQuantityArea", "110", "Net Floor Area", "20.", "60", "NetFloorArea"},
      {"IfcQuantityLength", "111", "Unbounded Height", "2.5", "60", "Height"},  // synonym, blank inside
      {"IfcQuantityLength", "112", "Perimeter", "18.", "60", "GrossPerimeter"},  // synonym of another column
      {"IfcQuantityVolume", "113", "GrossVolume", "50.", "60", "GrossVolume"},
      {"IfcQuantityLength", "120", "L&auml;nge", "10.", "81", "Length"},  // synonym after substitution
      {"IfcQuantityArea", "121", "Net Side Area", "30.", "81", "NetSideArea"},
      {"IfcQuantityVolume", "122", "Netto-Volumen", "7.2", "81", "NetVolume"},
      {"IfcQuantityArea", "123", "Fl&auml;che", "31.", "81", "Area"},
  };
  std::string spaceQuantities = "(2) IfcQuantityArea 110 114   (2) IfcQuantityLength 111 112   (1) IfcQuantityVolume 113";
  for (const Case& k : cases) Quantity(k.ifcClass, k.id, k.name, k.value);
  // Names that match no column store nothing; an empty name would match the first column without
  // a synonym.
  Quantity("IfcQuantityArea", "114", "Unknown Area", "99.");
  Quantity("IfcQuantityArea", "124", "", "77.");
  Quantity("IfcQuantityLength", "125", " ", "78.");
  ElementQuantity("130", spaceQuantities);
  ElementQuantity("131", "(3) IfcQuantityArea 121 123 124   (2) IfcQuantityLength 120 125   (1) IfcQuantityVolume 122");
  Defines("IfcElementQuantity 130", "(1) IfcSpace 60");
  Defines("IfcElementQuantity 131", "(1) IfcWall 81");
  Load();

  for (const Case& k : cases) {
    const std::string got = k.object == "60" ? Space(k.object, k.column) : Element(k.object, k.column);
    EXPECT_EQ(got, k.value) << k.name;
  }
  EXPECT_EQ(Filled(model.SpaceQuantity, model.SpaceQuantityHead, "60"),
            "NetFloorArea=20.|Height=2.5|GrossPerimeter=18.|GrossVolume=50.");
  EXPECT_EQ(Filled(model.BldgElementQuantity, model.CombBldgElementQuantityHead, "81"),
            "Name=WT|Area=31.|NetSideArea=30.|Length=10.|NetVolume=7.2");
  EXPECT_EQ(Filled(model.SpaceQuantity, model.SpaceQuantityHead, "61"), "");
}

TEST_F(TakeoffValues, ALaterQuantityOfTheSameNameWins) {
  Building();
  Quantity("IfcQuantityArea", "110", "NetFloorArea", "20.");
  Quantity("IfcQuantityArea", "111", "Net FloorArea", "21.");
  Quantity("IfcQuantityVolume", "112", "GrossVolume", "50.");
  Quantity("IfcQuantityVolume", "113", "GrossVolume", "51.");
  ElementQuantity("130", "(1) IfcQuantityArea 110   (1) IfcQuantityVolume 113");
  ElementQuantity("131", "(1) IfcQuantityArea 111   (1) IfcQuantityVolume 112");
  Defines("IfcElementQuantity 130", "(1) IfcSpace 60");
  Defines("IfcElementQuantity 131", "(1) IfcSpace 60");
  Load();
  // File order decides, whatever element quantity holds the quantity.
  EXPECT_EQ(Space("60", "NetFloorArea"), "21.");
  EXPECT_EQ(Space("60", "GrossVolume"), "51.");
}

// Exporters share element quantities among objects and quantities among element quantities; every
// object reached either way gets the value, not only the first record of each lookup.
TEST_F(TakeoffValues, SharedElementQuantitiesAndQuantitiesReachEveryObject) {
  Building();
  Quantity("IfcQuantityLength", "140", "Length", "10.");
  Quantity("IfcQuantityArea", "141", "NetSideArea", "30.");
  Quantity("IfcQuantityArea", "142", "NetFloorArea", "12.");
  ElementQuantity("150", "(1) IfcQuantityLength 140   (1) IfcQuantityArea 141");
  ElementQuantity("151", "(2) IfcQuantityArea 141 142");
  Defines("IfcElementQuantity 150", "(2) IfcWall 81 82");
  Row("IfcRelDefinesByProperties", "1510",
      {{"RelatedObjects", "(1) IfcWallStandardCase 83"}, {"RelatingPropertyDefinition", "IfcElementQuantity 151"}});
  Row("IfcRelDefinesByProperties", "1511",
      {{"RelatedObjects", "(2) IfcSpace 60 61"}, {"RelatingPropertyDefinition", "IfcElementQuantity 151"}});
  Load();
  for (const char* wall : {"81", "82"}) {
    EXPECT_EQ(Element(wall, "Length"), "10.") << wall;
    EXPECT_EQ(Element(wall, "NetSideArea"), "30.") << wall;
  }
  EXPECT_EQ(Element("83", "Length"), "") << "140 is not in 151";
  EXPECT_EQ(Element("83", "NetSideArea"), "30.") << "141 is in both element quantities";
  EXPECT_EQ(Space("60", "NetFloorArea"), "12.");
  EXPECT_EQ(Space("61", "NetFloorArea"), "12.");
}

// The property sets are read after the quantities, on another thread while the quantities load:
// a property never replaces a quantity's value, and fills a column no quantity fills, however many
// quantities there are to read before it.
TEST_F(TakeoffValues, APropertyNamedLikeAQuantityLeavesTheQuantityAndFillsTheRest) {
  ManyLengthsAndAWidthProperty();
  Load();
  EXPECT_EQ(Element("81", "Width"), "2998.");
  EXPECT_EQ(Element("81", "Depth"), "0.4");
  EXPECT_EQ(Element("81", "Height"), "2999.");
  EXPECT_EQ(Element("82", "Width"), "2998.");
  EXPECT_EQ(Element("82", "Depth"), "");
}

// A configuration that lists the single values as a building-element class makes them rows of
// their own while they load, so the quantities cannot load beside them: the load runs in order and
// gives the same values.
TEST_F(TakeoffValues, SingleValuesListedAsElementsLoadInOrderWithTheQuantities) {
  WriteExeFile("QTO-BldgElementClasses.txt", ReadFile(exe / "QTO-BldgElementClasses.txt") + "IfcPropertySingleValue\r\n");
  ManyLengthsAndAWidthProperty();
  Load();
  EXPECT_EQ(Element("81", "Width"), "2998.");
  EXPECT_EQ(Element("81", "Depth"), "0.4");
  EXPECT_EQ(Element("82", "Width"), "2998.");
  EXPECT_EQ(Element("82", "Height"), "2999.");
  EXPECT_NE(model.BldgElementQuantity.FindFirst("500"), TifcData::npos) << "the single value is an element too";
}

TEST_F(TakeoffValues, AQuantityOfNoLoadedObjectStoresNothing) {
  Building();
  // 111 follows 110 in the class file: its object has no row (an unknown space, a class that is
  // no building element, nothing at all), and it must not land in 110's space.
  Quantity("IfcQuantityArea", "110", "NetFloorArea", "20.");
  Quantity("IfcQuantityArea", "111", "NetFloorArea", "99.");
  Quantity("IfcQuantityArea", "112", "NetFloorArea", "98.");
  Quantity("IfcQuantityArea", "113", "Area", "97.");
  Quantity("IfcQuantityArea", "114", "NetFloorArea", "96.");
  ElementQuantity("130", "(1) IfcQuantityArea 110");
  ElementQuantity("131", "(1) IfcQuantityArea 111");
  ElementQuantity("132", "(1) IfcQuantityArea 112");
  ElementQuantity("133", "(1) IfcQuantityArea 113");
  Defines("IfcElementQuantity 130", "(1) IfcSpace 60");
  Defines("IfcElementQuantity 131", "(1) IfcSpace 999");
  Defines("IfcElementQuantity 133", "(1) IfcVirtualElement 81");
  Load();
  EXPECT_EQ(Space("60", "NetFloorArea"), "20.");
  EXPECT_EQ(Filled(model.BldgElementQuantity, model.CombBldgElementQuantityHead, "81"), "Name=WT");
}

TEST_F(TakeoffValues, PropertiesOfListedSetsFillTheColumnsOfTheirObjects) {
  Building();
  Property("500", "FireResistanceRating", "'REI 90 (EN 13501-2, &#39;tested&#39;)'");  // synonym of FireRating
  Property("501", "Is External", "TRUE");
  Property("502", "Load Bearing", "FALSE");
  Property("503", "", "'nameless'");
  PropertySet("510", "Pset_WallCommon", "(4) IfcPropertySingleValue 500 501 502 503");
  Defines("IfcPropertySet 510", "(2) IfcWall 81 82");
  // Not listed in QTO-PSetsToRead.txt: nothing of it is read.
  Property("520", "IsExternal", "FALSE");
  Property("521", "Width", "0.3");
  PropertySet("522", "Pset_Custom", "(2) IfcPropertySingleValue 520 521");
  Defines("IfcPropertySet 522", "(1) IfcWall 81");
  // A space set: a common column and a space classification property; a property named like an
  // element and a space quantity column goes to both kinds.
  Property("530", "Category", "'Living'");
  Property("531", "Classification.Uniclass.SL.Number", "'SL_20_10'");
  Property("532", "Height", "2.6");
  PropertySet("533", "Pset_SpaceCommon", "(3) IfcPropertySingleValue 530 531 532");
  Defines("IfcPropertySet 533", "(1) IfcSpace 60");
  Row("IfcRelDefinesByProperties", "5331",
      {{"RelatedObjects", "(1) IfcDoor 89"}, {"RelatingPropertyDefinition", "IfcPropertySet 533"}});
  Load();

  EXPECT_EQ(Filled(model.BldgElementQuantity, model.CombBldgElementQuantityHead, "81"),
            "Name=WT|IsExternal=TRUE|LoadBearing=FALSE|FireRating=REI 90 (EN 13501-2, 'tested')");
  EXPECT_EQ(Element("82", "FireRating"), "REI 90 (EN 13501-2, 'tested')");
  EXPECT_EQ(Element("83", "FireRating"), "");
  EXPECT_EQ(Filled(model.SpaceQuantity, model.SpaceQuantityHead, "60"),
            "code=SL_20_10|Height=2.6|Category=Living");
  EXPECT_EQ(Space("60", "Uniclass2015 SL code"), "SL_20_10");
  EXPECT_EQ(Filled(model.BldgElementQuantity, model.CombBldgElementQuantityHead, "89"), "Height=2.6");
  // The single values are kept, names without blanks, values substituted.
  ASSERT_EQ(model.PropertySingleValueData.size(), 9u);
  EXPECT_EQ(model.PropertySingleValueData[1].name, "IsExternal");
}

// A property-set file past the size at which its two halves load at once: the values of a set in
// the second half still land after those of the first half (the later of one rank wins), a set
// name first met in the second half names its values' source, and every set's values reach the
// objects of its records and only those.
TEST_F(TakeoffValues, SetsInBothHalvesOfALargeFileGiveWhatOneReadGives) {
  Building();
  Property("500", "FireRating", "'EI 30'");
  Property("501", "FireRating", "'EI 60'");
  Property("502", "IsExternal", "TRUE");
  Property("503", "Depth", "0.4");
  PropertySet("510", "Pset_WallCommon", "(1) IfcPropertySingleValue 500");
  Defines("IfcPropertySet 510", "(2) IfcWall 81 82");
  // Unlisted sets, about 90 KB of rows, read and left.
  for (int i = 0; i < 2000; ++i) PropertySet(std::to_string(2000 + i), "Pset_Filler", "(1) IfcPropertySingleValue 502");
  PropertySet("9000", "Pset_WallCommon", "(1) IfcPropertySingleValue 501");
  Defines("IfcPropertySet 9000", "(1) IfcWall 81");
  PropertySet("9001", "Dimensions", "(2) IfcPropertySingleValue 502 503");
  Defines("IfcPropertySet 9001", "(1) IfcWallStandardCase 83");
  Load();
  EXPECT_EQ(Element("81", "FireRating"), "EI 60");
  EXPECT_EQ(Element("82", "FireRating"), "EI 30");
  EXPECT_EQ(SourceOf(false, "82", "FireRating"), "Pset_WallCommon");
  EXPECT_EQ(Filled(model.BldgElementQuantity, model.CombBldgElementQuantityHead, "83"), "Depth=0.4|IsExternal=TRUE");
  EXPECT_EQ(SourceOf(false, "83", "Depth"), "Dimensions");
  EXPECT_EQ(Filled(model.BldgElementQuantity, model.CombBldgElementQuantityHead, "89"), "");
}

// A schema that also lists other kinds of property writes them as groups of their own in the same
// cell; the single values are read whichever group comes first.
TEST_F(TakeoffValues, SingleValuesAreReadFromEveryGroupOfTheirClass) {
  Building();
  Property("500", "FireRating", "'EI 30'");
  Property("501", "IsExternal", "FALSE");
  PropertySet("510", "Pset_WallCommon",
              "(1) IfcPropertyEnumeratedValue 509   (1) IfcPropertySingleValue 500   (1) IfcComplexProperty 508");
  PropertySet("511", "Pset_WallCommon", "(1) IfcPropertySingleValue 501   (1) IfcPropertyEnumeratedValue 507");
  Defines("IfcPropertySet 510", "(1) IfcWall 82");
  Defines("IfcPropertySet 511", "(1) IfcWall 82");
  Load();
  EXPECT_EQ(Element("82", "FireRating"), "EI 30");
  EXPECT_EQ(Element("82", "IsExternal"), "FALSE");
}

TEST_F(TakeoffValues, ClassificationPropertiesReachTheElementsOfEveryTypeHoldingTheSet) {
  Building();
  Property("600", "Classification.Uniclass.Pr.Number", "'Pr_20_85'");
  Property("601", "Classification.Uniclass.Pr.Description", "'Walls'");
  Property("602", "FireRating", "'EI 60'");
  PropertySet("610", "Pset_QuantityTakeOff", "(3) IfcPropertySingleValue 600 601 602");
  // Held by two wall types: 80 types walls 81 and 82, 85 types wall 83 of another member class.
  Row("IfcWallType", "80", {{"Name", "'WT'"}, {"HasPropertySets", "(1) IfcPropertySet 610"}});
  Row("IfcWallType", "85", {{"Name", "'WT2'"}, {"HasPropertySets", "(1) IfcPropertySet 610"}});
  Row("IfcRelDefinesByType", "87", {{"RelatedObjects", "(1) IfcWallStandardCase 83"}, {"RelatingType", "IfcWallType 85"}});
  Load();
  for (const char* wall : {"81", "82", "83"}) {
    EXPECT_EQ(Element(wall, "Uniclass2015 Pr code"), "Pr_20_85") << wall;
    EXPECT_EQ(Element(wall, "Uniclass2015 Pr name"), "Walls") << wall;
    // The type's other values reach its elements too, ranked as a type's.
    EXPECT_EQ(Element(wall, "FireRating"), "EI 60") << wall;
  }
  EXPECT_EQ(Element("89", "Uniclass2015 Pr code"), "");
}

// The same with element quantities loaded, which puts the type objects' sets in sorted order: the
// first set, held by wall and slab types, reaches every element they type; the second, held only by
// a type that types nothing, reaches only the door it is defined on.
TEST_F(TakeoffValues, ClassificationPropertiesOfSetsHeldByTypesOrNotWithElementQuantitiesLoaded) {
  Building();
  Quantity("IfcQuantityLength", "120", "Width", "0.25");
  ElementQuantity("130", "(1) IfcQuantityLength 120");
  Defines("IfcElementQuantity 130", "(1) IfcWall 82");
  Property("600", "Classification.Uniclass.Pr.Number", "'Pr_20_85'");
  PropertySet("610", "Pset_QuantityTakeOff", "(1) IfcPropertySingleValue 600");
  Property("603", "Classification.Uniclass.Pr.Number", "'Pr_20_99'");
  PropertySet("611", "Pset_QuantityTakeOff", "(1) IfcPropertySingleValue 603");
  Defines("IfcPropertySet 611", "(1) IfcDoor 89");
  Row("IfcWallType", "80", {{"Name", "'WT'"}, {"HasPropertySets", "(1) IfcPropertySet 610"}});
  Row("IfcWallType", "85", {{"Name", "'WT2'"}, {"HasPropertySets", "(1) IfcPropertySet 610"}});
  Row("IfcRelDefinesByType", "87", {{"RelatedObjects", "(1) IfcWallStandardCase 83"}, {"RelatingType", "IfcWallType 85"}});
  // A slab type holds the first set too; another slab type holds the second and types nothing.
  Row("IfcSlab", "90", {{"Name", "'floor'"}});
  Row("IfcSlabType", "91", {{"Name", "'ST'"}, {"HasPropertySets", "(1) IfcPropertySet 610"}});
  Row("IfcSlabType", "92", {{"Name", "'ST2'"}, {"HasPropertySets", "(1) IfcPropertySet 611"}});
  Row("IfcRelDefinesByType", "93", {{"RelatedObjects", "(1) IfcSlab 90"}, {"RelatingType", "IfcSlabType 91"}});
  Load();
  ASSERT_TRUE(model.AIfcRels.InOrder("inverse"));
  for (const char* element : {"81", "82", "83", "90"})
    EXPECT_EQ(Element(element, "Uniclass2015 Pr code"), "Pr_20_85") << element;
  EXPECT_EQ(Element("82", "Width"), "0.25");
  EXPECT_EQ(Element("89", "Uniclass2015 Pr code"), "Pr_20_99");
}

// With element quantities loaded, the property sets' values wait for the quantities: those in the
// cells a classification reference writes go in before the reference step, the others beside it.
// A reference still overrides a set's code and name, and the set's other values stay.
TEST_F(TakeoffValues, AReferenceOverridesASetsCodeAndNameAndTheSetsOtherValuesStay) {
  Building();
  Quantity("IfcQuantityLength", "120", "Width", "0.25");
  ElementQuantity("130", "(1) IfcQuantityLength 120");
  Defines("IfcElementQuantity 130", "(1) IfcWall 82");
  Property("600", "Classification.Uniclass.Pr.Number", "'Pr_20_85'");
  Property("601", "Classification.Uniclass.Pr.Description", "'Walls'");
  Property("602", "Height", "3.0");
  PropertySet("610", "Pset_QuantityTakeOff", "(3) IfcPropertySingleValue 600 601 602");
  Defines("IfcPropertySet 610", "(2) IfcWall 81 82");
  Reference("700", "'Pr_30_59'", "'Doors'", "(1) IfcWall 81");
  Load();
  EXPECT_EQ(Element("81", "Uniclass2015 Pr code"), "Pr_30_59");
  EXPECT_EQ(Element("81", "Uniclass2015 Pr name"), "Doors");
  EXPECT_EQ(Element("81", "Height"), "3.0");
  EXPECT_EQ(Element("82", "Uniclass2015 Pr code"), "Pr_20_85");
  EXPECT_EQ(Element("82", "Uniclass2015 Pr name"), "Walls");
  EXPECT_EQ(Element("82", "Width"), "0.25");
  EXPECT_EQ(Element("82", "Height"), "3.0");
}

TEST_F(TakeoffValues, ClassificationReferencesGoToTheFirstSystemWhosePrefixBeginsTheCode) {
  Building();
  Reference("700", "'21.12'", "'Buitenwanden'", "(1) IfcWall 81");                  // NL/SfB 2
  Reference("701", "'21-02 10 10'", "'Exterior walls'", "(1) IfcWall 82");         // OmniClass 21-, before NL/SfB 2
  Reference("702", "'SL_20_10'", "'Caf&eacute;s'", "(1) IfcSpace 60");            // a space system
  Reference("703", "'SL_20_10'", "'Living'", "(1) IfcWallStandardCase 83");      // no element system
  Reference("704", "'B2010'", "''", "(1) IfcDoor 89");                            // no name: nothing at all
  Reference("705", "'Pr_30_59'", "'Doors'", "(1) IfcSpace 61   (1) IfcDoor 89");   // spaces first: only them
  Reference("706", "'Z&eacute;ro'", "'None'", "");                                // classifies nothing
  Load();
  EXPECT_EQ(Element("81", "NL/SfB 2 code"), "21.12");
  EXPECT_EQ(Element("81", "NL/SfB 2 name"), "Buitenwanden");
  EXPECT_EQ(Element("82", "OmniClass 21- code"), "21-02 10 10");
  EXPECT_EQ(Element("82", "OmniClass 21- name"), "Exterior walls");
  EXPECT_EQ(Element("82", "NL/SfB 2 code"), "");
  EXPECT_EQ(Space("60", "Uniclass2015 SL code"), "SL_20_10");
  EXPECT_EQ(Space("60", "Uniclass2015 SL name"), "Caf\xC3\xA9s");
  EXPECT_EQ(Filled(model.BldgElementQuantity, model.CombBldgElementQuantityHead, "83"), "");
  EXPECT_EQ(Filled(model.BldgElementQuantity, model.CombBldgElementQuantityHead, "89"), "");
  EXPECT_EQ(Filled(model.SpaceQuantity, model.SpaceQuantityHead, "61"), "");
}

TEST_F(TakeoffValues, ASystemWithoutTablePrefixTakesEveryCodeOfItsKindNotTakenBefore) {
  WriteExeFile("QTO-InformationClasssificationSystemsTables.txt",
               "T Uniclass2015 Pr IfcBldgElement\r\nT Local  IfcBldgElement\r\nT Uniclass2015 SL IfcSpace\r\n");
  Building();
  Reference("700", "'Pr_20'", "'Walls'", "(1) IfcWall 81");
  Reference("701", "'X-1'", "'Local wall'", "(1) IfcWall 82");
  Load();
  EXPECT_EQ(Element("81", "Uniclass2015 Pr code"), "Pr_20");
  EXPECT_EQ(Element("81", "Local  code"), "");
  EXPECT_EQ(Element("82", "Local  code"), "X-1");
  EXPECT_EQ(Element("82", "Local  name"), "Local wall");
}

// The sets a quantity row's values come from are ranked by their names (QTO-QuantitySourceRanks.txt):
// a standard quantity set outranks a vendor's, whichever the quantity files give first; within one
// rank the later value wins. Each cell keeps the name of the set its value came from.
TEST_F(TakeoffValues, AStandardQuantitySetKeepsItsValueWhateverTheOrder) {
  Building();
  struct Case {
    const char* ifcClass;
    const char* object;
    const char* quantityClass;
    const char* column;
    const char* firstSet;
    const char* firstValue;
    const char* secondSet;
    const char* secondValue;
    const char* value;
    const char* source;
  };
  const std::vector<Case> cases{
      {"IfcWall", "81", "IfcQuantityLength", "Width", "BaseQuantities", "0.3", "ArchiCADQuantities", "0.35", "0.3",
       "BaseQuantities"},
      {"IfcWall", "82", "IfcQuantityLength", "Width", "ArchiCADQuantities", "0.35", "BaseQuantities", "0.3", "0.3",
       "BaseQuantities"},
      {"IfcWallStandardCase", "83", "IfcQuantityLength", "Width", "Qto_WallBaseQuantities", "0.25", "BaseQuantities",
       "0.24", "0.24", "BaseQuantities"},
      {"IfcDoor", "89", "IfcQuantityLength", "Width", "ArchiCADQuantities", "0.9", "Qto", "0.8", "0.9",
       "ArchiCADQuantities"},
      {"IfcDoor", "89", "IfcQuantityLength", "Height", "Qto", "2.1", "Custom", "2.2", "2.2", "Custom"},
      {"IfcSpace", "60", "IfcQuantityArea", "NetFloorArea", "BaseQuantities", "20.", "ArchiCADQuantities", "21.", "20.",
       "BaseQuantities"},
  };
  // The quantities of each case in file order, each in an element quantity of its own.
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& k = cases[i];
    for (int second = 0; second < 2; ++second) {
      const std::string id = std::to_string(1000 + 10 * i + second);
      const std::string set = std::to_string(200 + 10 * i + second);
      Quantity(k.quantityClass, id, k.column, second ? k.secondValue : k.firstValue);
      Row("IfcElementQuantity", set,
          {{"Name", std::string("'") + (second ? k.secondSet : k.firstSet) + "'"},
           {"Quantities", std::string("(1) ") + k.quantityClass + " " + id}});
      Defines("IfcElementQuantity " + set, std::string("(1) ") + k.ifcClass + " " + k.object);
    }
  }
  Load();
  for (const Case& k : cases) {
    const bool space = std::string(k.ifcClass) == "IfcSpace";
    EXPECT_EQ(space ? Space(k.object, k.column) : Element(k.object, k.column), k.value) << k.object << " " << k.column;
    EXPECT_EQ(SourceOf(space, k.object, k.column), k.source) << k.object << " " << k.column;
  }
}

TEST_F(TakeoffValues, AVendorElementQuantityOutranksAPropertyOfTheSameColumn) {
  Building();
  Quantity("IfcQuantityLength", "120", "Width", "0.35");
  Row("IfcElementQuantity", "130", {{"Name", "'ArchiCADQuantities'"}, {"Quantities", "(1) IfcQuantityLength 120"}});
  Defines("IfcElementQuantity 130", "(1) IfcWall 81");
  Property("500", "Width", "0.3");
  Property("501", "Depth", "0.4");
  PropertySet("510", "Pset_WallCommon", "(2) IfcPropertySingleValue 500 501");
  Defines("IfcPropertySet 510", "(2) IfcWall 81 82");
  Load();
  EXPECT_EQ(Element("81", "Width"), "0.35");
  EXPECT_EQ(SourceOf(false, "81", "Width"), "ArchiCADQuantities");
  EXPECT_EQ(Element("81", "Depth"), "0.4");
  EXPECT_EQ(SourceOf(false, "81", "Depth"), "Pset_WallCommon");
  EXPECT_EQ(Element("82", "Width"), "0.3") << "no quantity of 82 stands in the property's way";
}

// Ranks without a line for property sets, nor one taking the fixture's element quantity "Qto": those
// sets supply nothing at all, not even the columns no other set fills.
TEST_F(TakeoffValues, ASetThatNoRankTakesSuppliesNothing) {
  WriteExeFile("QTO-QuantitySourceRanks.txt", "# the standard sets alone\r\nquantities Qto_*Quantities;BaseQuantities\r\n");
  Building();
  Quantity("IfcQuantityLength", "120", "Width", "0.25");
  Quantity("IfcQuantityLength", "121", "Height", "2.5");
  Quantity("IfcQuantityLength", "122", "Length", "4.");
  Row("IfcElementQuantity", "130", {{"Name", "'BaseQuantities'"}, {"Quantities", "(1) IfcQuantityLength 120"}});
  ElementQuantity("131", "(2) IfcQuantityLength 121 122");
  Defines("IfcElementQuantity 130", "(1) IfcWall 81");
  Defines("IfcElementQuantity 131", "(2) IfcWall 81 82");
  Property("500", "Depth", "0.4");
  Property("501", "IsExternal", "TRUE");
  PropertySet("510", "Pset_WallCommon", "(2) IfcPropertySingleValue 500 501");
  Defines("IfcPropertySet 510", "(2) IfcWall 81 82");
  Load();
  EXPECT_EQ(Filled(model.BldgElementQuantity, model.CombBldgElementQuantityHead, "81"), "Name=WT|Width=0.25");
  EXPECT_EQ(Filled(model.BldgElementQuantity, model.CombBldgElementQuantityHead, "82"), "Name=WT");
}

// The fixture's single values come in an order exporters do not write: an id repeated after
// another one. The set's first property is found on the row before the repeated id, so the row
// after it holds the set's second id, but on a later line than the id's first.
TEST_F(TakeoffValues, APropertyIdOnTwoLinesGivesTheFirstLinesValue) {
  Building();
  Property("500", "Width", "0.3");
  Property("499", "Depth", "0.4");
  Property("500", "Width", "0.9");
  PropertySet("510", "Pset_WallCommon", "(2) IfcPropertySingleValue 499 500");
  Defines("IfcPropertySet 510", "(1) IfcWall 81");
  Load();
  EXPECT_EQ(Element("81", "Depth"), "0.4");
  EXPECT_EQ(Element("81", "Width"), "0.3");
}

// Single values whose ids ascend, as a conversion writes them, are found by their number: a set may
// list them in any order, ids of more digits sort after fewer ("1000" after "504"), and an id no
// row has, below, between or above the rows, gives nothing.
TEST_F(TakeoffValues, ASetFindsItsPropertiesInAnyOrderAmongAscendingIds) {
  Building();
  Property("500", "Width", "0.3");
  Property("502", "Depth", "0.4");
  Property("504", "Height", "2.5");
  Property("1000", "FireRating", "'EI 60'");
  PropertySet("510", "Pset_WallCommon", "(7) IfcPropertySingleValue 1000 499 504 501 500 9999 502");
  Defines("IfcPropertySet 510", "(1) IfcWall 81");
  Load();
  EXPECT_EQ(Element("81", "Width"), "0.3");
  EXPECT_EQ(Element("81", "Depth"), "0.4");
  EXPECT_EQ(Element("81", "Height"), "2.5");
  EXPECT_EQ(Element("81", "FireRating"), "EI 60");
}

// Objects that are contained or aggregated, and quantities held by element quantities, of a class no
// configuration line reads (the shipped one reads every element class, a project's may leave some
// out): the load names their classes with a count of objects each.
TEST_F(TakeoffValues, ObjectsOfClassesNoConfigurationReadsAreCountedInTheLog) {
  LeaveOut({"IfcSanitaryTerminal", "IfcTransportElement"});
  Building();
  Row("IfcRelContainedInSpatialStructure", "13",
      {{"RelatedElements", "(1) IfcTransportElement 97   (2) IfcSanitaryTerminal 95 96"},
       {"RelatingStructure", "IfcBuildingStorey 10"}});
  // The parts of the transport element: one of a class read, one not.
  Row("IfcRelAggregates", "14",
      {{"RelatingObject", "IfcTransportElement 97"}, {"RelatedObjects", "(1) IfcBeam 98   (1) IfcSanitaryTerminal 99"}});
  Row("IfcBeam", "98", {{"Name", "'beam'"}});
  Quantity("IfcQuantityLength", "120", "Length", "4.");
  ElementQuantity("130", "(1) IfcQuantityLength 120   (2) IfcQuantityTime 125 126   (1) IfcPhysicalComplexQuantity 127");
  // One quantity of two element quantities; quantity classes are named in the order of their names.
  ElementQuantity("131", "(1) IfcQuantityTime 126   (1) IfcQuantityNumber 128");
  Defines("IfcElementQuantity 130", "(1) IfcWall 81");
  Defines("IfcElementQuantity 131", "(1) IfcWall 82");
  Load();
  EXPECT_EQ(UnreadWarnings(), std::vector<std::string>{"   > Warning : not read, as no configuration line reads their "
                                                       "class: 3 IfcSanitaryTerminal, 1 IfcTransportElement, "
                                                       "1 IfcQuantityNumber, 2 IfcQuantityTime"});
  EXPECT_EQ(Element("81", "Length"), "4.");
}

// Exporters often both contain a part in the storey and aggregate it into its whole: it is still
// one object not read.
TEST_F(TakeoffValues, AnObjectBothContainedAndAggregatedIsCountedOnce) {
  LeaveOut({"IfcSanitaryTerminal"});
  Building();
  Row("IfcStair", "91", {{"Name", "'stair'"}});
  Row("IfcRelContainedInSpatialStructure", "13",
      {{"RelatedElements", "(1) IfcStair 91   (1) IfcSanitaryTerminal 96"}, {"RelatingStructure", "IfcBuildingStorey 10"}});
  Row("IfcRelAggregates", "14", {{"RelatingObject", "IfcStair 91"}, {"RelatedObjects", "(1) IfcSanitaryTerminal 96"}});
  Load();
  EXPECT_EQ(UnreadWarnings(), std::vector<std::string>{"   > Warning : not read, as no configuration line reads their "
                                                       "class: 1 IfcSanitaryTerminal"});
}

// Weights and counts are quantity classes of their own, with columns after the volumes; their
// values rank like the others.
TEST_F(TakeoffValues, WeightsAndCountsFillTheirColumns) {
  Building();
  Quantity("IfcQuantityWeight", "120", "Net Weight", "812.5");
  Quantity("IfcQuantityCount", "121", "Count", "4.");
  Quantity("IfcQuantityWeight", "122", "NetWeight", "900.");
  ElementQuantity("130", "(1) IfcQuantityWeight 120   (1) IfcQuantityCount 121");
  ElementQuantity("131", "(1) IfcQuantityWeight 122");
  Defines("IfcElementQuantity 130", "(1) IfcWall 81");
  Defines("IfcElementQuantity 131", "(1) IfcWall 82");
  Load();
  EXPECT_EQ(Element("81", "NetWeight"), "812.5");
  EXPECT_EQ(Element("81", "Count"), "4.");
  EXPECT_EQ(Element("82", "NetWeight"), "900.");
  EXPECT_EQ(Element("82", "Count"), "");
  EXPECT_EQ(Element("81", "GrossWeight"), "");
}

// Revit writes an element's dimensions in "PSet_Revit_Dimensions" when it exports no base
// quantities: the shipped configuration reads them, below any element quantity.
// A type's property set fills what its elements leave empty, and never replaces what an element
// states itself, whichever set the file writes first. Revit's type dimensions come this way.
TEST_F(TakeoffValues, TypeValuesFillWhatTheElementsLeaveEmpty) {
  Building();
  Property("500", "Width", "IFCLENGTHMEASURE(240.)");
  Property("501", "Height", "IFCLENGTHMEASURE(3000.)");
  PropertySet("510", "PSet_Revit_Type_Dimensions", "(2) IfcPropertySingleValue 500 501");
  Row("IfcWallType", "80", {{"Name", "'WT'"}, {"HasPropertySets", "(1) IfcPropertySet 510"}});
  Property("520", "Height", "IFCLENGTHMEASURE(2750.)");
  PropertySet("530", "PSet_Revit_Dimensions", "(1) IfcPropertySingleValue 520");
  Defines("IfcPropertySet 530", "(1) IfcWall 82");
  Quantity("IfcQuantityLength", "120", "Width", "250.");
  ElementQuantity("130", "(1) IfcQuantityLength 120");
  Defines("IfcElementQuantity 130", "(1) IfcWall 81");
  Load();
  EXPECT_EQ(Element("81", "Width"), "250.");  // its own quantity
  EXPECT_EQ(Element("81", "Height"), "IFCLENGTHMEASURE(3000.)");
  EXPECT_EQ(SourceOf(false, "81", "Height"), "PSet_Revit_Type_Dimensions (type)");
  EXPECT_EQ(Element("82", "Width"), "IFCLENGTHMEASURE(240.)");
  EXPECT_EQ(Element("82", "Height"), "IFCLENGTHMEASURE(2750.)");  // its own set
  EXPECT_EQ(SourceOf(false, "82", "Height"), "PSet_Revit_Dimensions");
  EXPECT_EQ(Element("83", "Width"), "") << "wall 83 has no type";
}

// The geometry's values fill only what the file left empty: after the property sets' values (which
// wait for the quantity files) and beside the classification references, whose codes stay. The
// log reads as if each step ran after the other.
TEST_F(TakeoffValues, TheGeometryFillsWhatTheSetsAndReferencesLeaveEmpty) {
  Building();
  Quantity("IfcQuantityLength", "120", "Width", "250.");
  ElementQuantity("130", "(1) IfcQuantityLength 120");
  Defines("IfcElementQuantity 130", "(1) IfcWall 81");
  Property("500", "Height", "IFCLENGTHMEASURE(3000.)");
  PropertySet("510", "PSet_Revit_Dimensions", "(1) IfcPropertySingleValue 500");
  Defines("IfcPropertySet 510", "(2) IfcWall 81 82");
  Reference("700", "'21.12'", "'Buitenwanden'", "(2) IfcWall 81 82");
  WriteFile(prj / "IfcComputedQuantity.csv",
            "IfcComputedQuantity(5)\r\nID\tName\tKind\tValue\r\n"
            "81\tWidth\tlength\t240\r\n81\tHeight\tlength\t2900\r\n81\tLength\tlength\t5000\r\n"
            "82\tLength\tlength\t4000\r\n83\tHeight\tlength\t2800\r\n");
  Load();
  EXPECT_EQ(Element("81", "Width"), "250.");
  EXPECT_EQ(Element("81", "Height"), "IFCLENGTHMEASURE(3000.)");
  EXPECT_EQ(SourceOf(false, "81", "Height"), "PSet_Revit_Dimensions");
  EXPECT_EQ(Element("81", "Length"), "5000");
  EXPECT_EQ(SourceOf(false, "81", "Length"), "geometry");
  EXPECT_EQ(Element("82", "Height"), "IFCLENGTHMEASURE(3000.)");
  EXPECT_EQ(Element("82", "Length"), "4000");
  EXPECT_EQ(Element("83", "Height"), "2800");
  for (const std::string id : {"81", "82"}) {
    EXPECT_EQ(Element(id, "NL/SfB 2 code"), "21.12") << id;
    EXPECT_EQ(Element(id, "NL/SfB 2 name"), "Buitenwanden") << id;
  }
  EXPECT_EQ(LogBetween("loading Ifc ClassificationReference...", "<none>"),
            (std::vector<std::string>{"loading Ifc ClassificationReference...", "done.",
                                      "loading computed quantities ...", "   done.",
                                      "   > Warning : 2 spaces without a quantity: not measured on the geometry",
                                      "   > Warning : 1 element without a quantity: not measured on the geometry",
                                      "units: none stated (values as in the model)"}));
}

TEST_F(TakeoffValues, RevitDimensionsFillWhatNoElementQuantityGives) {
  Building();
  Quantity("IfcQuantityLength", "120", "Length", "8200.");
  Row("IfcElementQuantity", "130", {{"Name", "'BaseQuantities'"}, {"Quantities", "(1) IfcQuantityLength 120"}});
  Defines("IfcElementQuantity 130", "(1) IfcWall 81");
  Property("500", "Length", "IFCLENGTHMEASURE(8000.)");
  Property("501", "Area", "IFCAREAMEASURE(30.8)");
  PropertySet("510", "PSet_Revit_Dimensions", "(2) IfcPropertySingleValue 500 501");
  Defines("IfcPropertySet 510", "(2) IfcWall 81 82");
  Load();
  EXPECT_EQ(Element("81", "Length"), "8200.");
  EXPECT_EQ(Element("81", "Area"), "IFCAREAMEASURE(30.8)");
  EXPECT_EQ(Element("82", "Length"), "IFCLENGTHMEASURE(8000.)");
  EXPECT_EQ(SourceOf(false, "82", "Length"), "PSet_Revit_Dimensions");
}

}  // namespace
}  // namespace qto::test
