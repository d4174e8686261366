// The summary's rules on small models: aggregates nested in aggregates, aggregates that form a
// cycle, values that are no numbers, the order of the storeys and their names, and which column
// a chart draws.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/relationship_store.h"
#include "report/takeoff_summary.h"
#include "support/model_rows.h"
#include "support/layers.h"

namespace qto::test {
namespace {

// Builds small project models in memory, runs SummarizeBldgElements on them and compares the
// storeys, lines, measures and totals it returns with short texts. A test fills the shared model
// through Storey, Element and PartOf, then calls Summary(), which sorts the relation sets before
// the summary is made, so relations have to be added before that call. LineOf and Text turn a
// result line into a string such as "1: - - 10". MostFilledMeasure is tested apart from the
// fixture, on hand-made lists of measures.
class TakeoffSummaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model.BuildingStoreyHead = {{"T", "ID", "", "ID", ""}, {"T", "VC", "", "GlobalId", ""}, {"T", "VC", "", "Name", ""},
                                {"T", "VC", "", "LongName", ""}, {"T", "VC", "", "Elevation", ""}};
    model.CombBldgElementHead = {{"T", "ID", "", "ID", ""}};
    // The element id that Element puts in front of each quantity row has no column here, so value
    // i + 1 of a row belongs to column i of this head.
    model.CombBldgElementQuantityHead = {{"T", "VC", "Type", "Name", ""},
                                         {"T", "AT", "", "NetArea", "", QuantityKind::Area},
                                         {"T", "AT", "", "Length", "", QuantityKind::Length},
                                         {"T", "AT", "", "NetVolume", "", QuantityKind::Volume},
                                         {"T", "AT", "", "GrossWeight", "", QuantityKind::Weight}};
    // The storey that Element uses by default. A test that wants other storeys has to clear the
    // table first.
    Storey("52", "1Storey", "Level 0", "", "0.");
  }

  void Storey(const std::string& id, const std::string& globalId, const std::string& name, const std::string& longName,
              const std::string& elevation) {
    // The values follow the columns of BuildingStoreyHead, so a column added there needs a value
    // here too.
    model.BuildingStoreyData.Append(MakeRow("IfcBuildingStorey", {id, globalId, name, longName, elevation}));
  }
  // An element with its type name, area, length, volume and weight, in a storey ("" for none).
  void Element(const std::string& cls, const std::string& id, std::vector<std::string> quantities,
               const std::string& storey = "52") {
    model.BldgElementData.Append(MakeRow(cls, {id}));
    quantities.insert(quantities.begin(), id);
    model.BldgElementQuantity.Append(MakeRow(cls, std::move(quantities)));
    // With "" no containment is recorded. Such an element can still reach a storey through the
    // whole it is made part of by PartOf.
    if (!storey.empty()) Rel("IfcRelContainedInSpatialStructure_inverse", cls, id, "IfcBuildingStorey", storey);
  }
  void PartOf(const std::string& cls, const std::string& id, const std::string& wholeClass, const std::string& whole) {
    Rel("IfcRelAggregates_inverse", cls, id, wholeClass, whole);
  }
  void Rel(const char* set, const std::string& cls, const std::string& id, const std::string& parentClass,
           const std::string& parent) {
    // The record is kept from the part's side: the part comes first, the object it belongs to
    // second.
    IfcRelsAdd(model.AIfcRels, set, TIfcRels{cls, id, parentClass, parent});
  }
  TakeoffSummary Summary() {
    // Sorting waits until here, after the last record is added, so a test may state its relations
    // in any order.
    for (const char* set : {"IfcRelAggregates_inverse", "IfcRelContainedInSpatialStructure_inverse"})
      qsort_TIfcRels(model.AIfcRels, set);
    return SummarizeBldgElements(model);
  }
  // The summary's line of the class in its first storey, as "objects: sum sum ..." ("-" for none).
  static std::string LineOf(const TakeoffSummary& summary, const std::string& cls) {
    // Only the first line of the class is returned, so this suits tests with one type per class.
    // at(0) throws when the summary has no storey.
    for (const SummaryLine& line : summary.storeys.at(0).lines)
      if (line.ifcClass == cls) return Text(line);
    return "<no line>";
  }
  static std::string Text(const SummaryLine& line) {
    std::string text = std::to_string(line.objects) + ":";
    for (const std::optional<double>& sum : line.sums) {
      if (!sum) {
        text += " -";
        continue;
      }
      std::string number = std::to_string(*sum);
      // to_string writes six decimals: 10 becomes "10.000000", then "10." and, without the point,
      // "10"; 2.5 ends as "2.5". The point stops the stripping, so the zero of 10 itself stays.
      number.erase(number.find_last_not_of('0') + 1);
      if (number.back() == '.') number.pop_back();
      text += " " + number;
    }
    return text;
  }
  static std::vector<std::string> Measures(const TakeoffSummary& summary) {
    std::vector<std::string> names;
    for (const SummaryMeasure& measure : summary.measures) names.push_back(measure.name);
    return names;
  }

  ProjectModel model;
};

// An assembly with a volume of its own, holding a sub-assembly with a volume and an area, holding a
// part with all three: each column counts the highest value of the chain only.
TEST_F(TakeoffSummaryTest, EachColumnCountsTheHighestAggregatesValueOfAChainOnly) {
  //                                           type, area, length, volume, weight
  Element("IfcElementAssembly", "1", {"Frame", "", "", "10", ""});
  // No storey of its own: the panel has to be counted on the storey of the assembly it is part of.
  Element("IfcBuildingElementPart", "2", {"Panel", "6", "", "4", ""}, "");
  Element("IfcMember", "3", {"Post", "2", "3", "1", ""}, "");
  PartOf("IfcBuildingElementPart", "2", "IfcElementAssembly", "1");
  PartOf("IfcMember", "3", "IfcBuildingElementPart", "2");
  const TakeoffSummary summary = Summary();
  ASSERT_EQ(summary.storeys.size(), 1u) << "the parts stand on the assembly's storey";
  EXPECT_EQ(Measures(summary), (std::vector<std::string>{"NetArea", "Length", "NetVolume"}))
      << "a column without a value is left out";
  // The assembly has no area, so the panel's 6 counts and the post's 2 below it does not. Only the
  // post has a length, 3. The assembly's volume 10 covers the 4 and the 1.
  EXPECT_EQ(LineOf(summary, "IfcElementAssembly"), "1: - - 10");
  EXPECT_EQ(LineOf(summary, "IfcBuildingElementPart"), "1: 6 - -");
  EXPECT_EQ(LineOf(summary, "IfcMember"), "1: - 3 -");
  EXPECT_EQ(Text(summary.building), "3: 6 3 10");
}

TEST_F(TakeoffSummaryTest, AggregatesInACycleAndValuesThatAreNoNumbersCountAsTheyStand) {
  Element("IfcStair", "1", {"", "", "", "2", "n/a"});
  Element("IfcStairFlight", "2", {"", "", "", "3", ""});
  // Each is part of the other, so neither is the highest. Both volumes count, 2 + 3 = 5, and the
  // walk up the wholes has to end.
  PartOf("IfcStair", "1", "IfcStairFlight", "2");
  PartOf("IfcStairFlight", "2", "IfcStair", "1");
  Element("IfcWall", "3", {"", "", "", "", "heavy"});
  const TakeoffSummary summary = Summary();
  EXPECT_EQ(Measures(summary), (std::vector<std::string>{"NetVolume"})) << "no weight is a number";
  EXPECT_EQ(LineOf(summary, "IfcStair"), "1: 2");
  EXPECT_EQ(LineOf(summary, "IfcStairFlight"), "1: 3");
  // A wall without any number still has its line and counts as an object.
  EXPECT_EQ(LineOf(summary, "IfcWall"), "1: -");
  EXPECT_EQ(Text(summary.building), "3: 5");
}

TEST_F(TakeoffSummaryTest, StoreysComeByElevationThoseWithoutOneAfterAndObjectsOnNoStoreyLast) {
  // The fixture's storey goes, as its id 52 is used again below.
  model.BuildingStoreyData.Clear();
  // Names pass through this table, which turns "Roof &amp; attic" into "Roof & attic".
  model.substitution.FromHtmlToChar.Add("&amp;", "&");
  struct Case {
    std::string id, globalId, name, longName, elevation;
  };
  // In table order; the names as the storey grid shows them, else the long name, the GlobalId, the id.
  for (const Case& k : std::vector<Case>{{"50", "0S50", "Roof &amp; attic", "", "6."},
                                         {"51", "0S51", "", "Mezzanine", ""},
                                         {"52", "0S52", "", "", "-3."},
                                         {"53", "", "", "", "0."},
                                         {"54", "0S54", "Annex", "", "n/a"}})
    Storey(k.id, k.globalId, k.name, k.longName, k.elevation);
  for (const char* storey : {"50", "51", "52", "53", "54", ""})
    Element("IfcWall", std::string("w") + storey, {"", "", "", "1", ""}, storey);
  std::vector<std::string> names;
  for (const SummaryStorey& storey : Summary().storeys) names.push_back(storey.name);
  // By elevation -3, 0 and 6 come first. An empty elevation and "n/a" are both no number, so
  // Mezzanine and Annex follow in table order. Storey 53 has neither names nor GlobalId and is
  // shown by its id.
  EXPECT_EQ(names, (std::vector<std::string>{"0S52", "#53", "Roof & attic", "Mezzanine", "Annex", "(not on a storey)"}));
}

TEST_F(TakeoffSummaryTest, LinesComeByClassThenTypeAndTotalsAddThemUp) {
  Element("IfcWall", "1", {"B", "1", "", "", ""});
  Element("IfcDoor", "2", {"", "2", "", "", ""});
  Element("IfcWall", "3", {"A", "4", "", "", ""});
  Element("IfcWall", "4", {"B", "8", "", "", ""});
  const TakeoffSummary summary = Summary();
  std::vector<std::string> lines;
  for (const SummaryLine& line : summary.storeys.at(0).lines)
    lines.push_back(line.ifcClass + "/" + line.typeName + " " + Text(line));
  // The walls of type B are added first and last but share one line, 1 + 8 = 9. The door without a
  // type keeps an empty type name. The total is 2 + 4 + 9 = 15.
  EXPECT_EQ(lines, (std::vector<std::string>{"IfcDoor/ 1: 2", "IfcWall/A 1: 4", "IfcWall/B 2: 9"}));
  EXPECT_EQ(Text(summary.storeys.at(0).total), "4: 15");
  EXPECT_EQ(Text(summary.building), "4: 15");
}

TEST(MostFilledMeasure, TakesTheColumnOfTheKindWithMostValuesANetOneAmongEquals) {
  struct Case {
    std::vector<SummaryMeasure> measures;
    QuantityKind kind;
    std::optional<size_t> expected;
  };
  const auto volume = [](const char* name, size_t values) { return SummaryMeasure{0, name, QuantityKind::Volume, values}; };
  const SummaryMeasure area{0, "NetArea", QuantityKind::Area, 9};
  // The expected value is an index into the measures. A net column wins only a tie: with 4 values
  // against 3 the gross one is taken. In a tie without a net column the first stays, and the
  // area's 9 values do not matter when a volume is asked for.
  for (const Case& k : std::vector<Case>{
           {{volume("GrossVolume", 3), volume("NetVolume", 3)}, QuantityKind::Volume, 1},
           {{volume("GrossVolume", 4), volume("NetVolume", 3)}, QuantityKind::Volume, 0},
           {{volume("Volume", 2), volume("GrossVolume", 2)}, QuantityKind::Volume, 0},
           {{area, volume("Volume", 2)}, QuantityKind::Volume, 1},
           {{area}, QuantityKind::Volume, std::nullopt},
       }) {
    TakeoffSummary summary;
    summary.measures = k.measures;
    EXPECT_EQ(MostFilledMeasure(summary, k.kind), k.expected) << k.measures.front().name << " first";
  }
}

}  // namespace
}  // namespace qto::test
