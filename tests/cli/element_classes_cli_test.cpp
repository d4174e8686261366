// Elements of the classes exporters write beyond the built elements, end to end: `qto run` reports
// each with its type, whatever the schema (IFC4X3's built element and signal, IFC2X3's kinds of
// distribution element typed by the type of their kind, a distribution point, a proxy), and says
// nothing of classes left out. GlobalIds that several elements share are one warning on the
// command line, and every element keeps its row.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/layers.h"

namespace qto::test {
namespace {

// Splits at line ends and drops the carriage return of a CRLF. A final line end adds no empty
// line, and an empty text gives no lines, which RunOn relies on to notice an empty report.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The test for empty comes first because back() on an empty string is undefined.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Splits at every ";", the separator the reports have when no --separator is given, and knows no
// quoting, as the format has none. Empty fields in the middle are kept, but one at the very end is
// not: "a;;b" gives three fields, "a;b;" two. A row can thus come out shorter than its header.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, ';');) fields.push_back(field);
  return fields;
}

// A storey holding `elements` ("IFCCLASS('gid',...)" each, ids from 100 on), each typed by the
// type statement given beside it (ids from 200 on), in a file of `schema`.
std::string Model(const std::string& schema, const std::vector<std::pair<std::string, std::string>>& elements) {
  // The fixed part takes ids 1 to 8: project, site, building and storey, the three aggregations
  // that chain them, and the containment added at the end.
  std::string data =
      "#1=IFCPROJECT('0proj',$,'P',$,$,$,$,$,$);\r\n"
      "#2=IFCSITE('0site',$,'S',$,$,$,$,$,.ELEMENT.,$,$,$,$,$);\r\n"
      "#3=IFCBUILDING('0bldg',$,'B',$,$,$,$,$,.ELEMENT.,$,$,$);\r\n"
      "#4=IFCBUILDINGSTOREY('0stor',$,'Ground',$,$,$,$,$,.ELEMENT.,0.);\r\n"
      "#5=IFCRELAGGREGATES('0ag1',$,$,$,#1,(#2));\r\n"
      "#6=IFCRELAGGREGATES('0ag2',$,$,$,#2,(#3));\r\n"
      "#7=IFCRELAGGREGATES('0ag3',$,$,$,#3,(#4));\r\n";
  std::string contained;
  // Element e gets id 100 + e, its type 200 + e and the relation between them 300 + e, so the
  // second element is #101 with #201 and #301. The ranges stay apart for up to 100 elements.
  for (size_t e = 0; e < elements.size(); ++e) {
    const std::string id = std::to_string(100 + e);
    data += "#" + id + "=" + elements[e].first + ";\r\n";
    contained += (e > 0 ? ",#" : "#") + id;
    // Placed after the element has joined the containment list, so that an element without a type
    // still lies in the storey.
    if (elements[e].second.empty()) continue;
    const std::string typeId = std::to_string(200 + e);
    data += "#" + typeId + "=" + elements[e].second + ";\r\n";
    data += "#" + std::to_string(300 + e) + "=IFCRELDEFINESBYTYPE('0ty" + id + "',$,$,$,(#" + id + "),#" + typeId +
            ");\r\n";
  }
  // Written after the loop, when the list is complete: three elements give (#100,#101,#102).
  data += "#8=IFCRELCONTAINEDINSPATIALSTRUCTURE('0con',$,$,$,(" + contained + "),#4);\r\n";
  return "ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('ViewDefinition [x]'),'2;1');\r\n"
         "FILE_NAME('m.ifc','2024-01-01T00:00:00',(''),(''),'','','');\r\nFILE_SCHEMA(('" +
         schema + "'));\r\nENDSEC;\r\nDATA;\r\n" + data + "ENDSEC;\r\nEND-ISO-10303-21;\r\n";
}

// The outcome of one run: the process result and the element report, looked up by element name and
// then by column title. The names in a model must differ, since rows of the same name would fall
// together.
struct Reported {
  RunResult run;
  std::map<std::string, std::map<std::string, std::string>> byName;  // element name -> header -> field
};

// Without --out the report lands beside the model, so dir should be fresh for each model. The exit
// code is not checked here but left to the caller, which has the run's error text to show with it.
Reported RunOn(const TempDir& dir, const std::string& text) {
  WriteFile(dir / "m.ifc", text);
  Reported reported;
  reported.run = Run(ShellQuote(BinDir() + "qto") + " run " + ShellQuote((dir / "m.ifc").string()));
  const std::vector<std::string> lines = Lines(ReadFile(dir / "_BldgElement_QTO.csv"));
  // Keeps lines[0] below valid; byName then stays empty.
  if (lines.empty()) return reported;
  const std::vector<std::string> header = Fields(lines[0]);
  for (size_t l = 1; l < lines.size(); ++l) {
    const std::vector<std::string> fields = Fields(lines[l]);
    std::map<std::string, std::string> row;
    // Stops at the shorter of header and row, so a column missing at the row's end has no entry
    // and at() throws on it. If a title occurs twice, its first column counts.
    for (size_t f = 0; f < header.size() && f < fields.size(); ++f) row.try_emplace(header[f], fields[f]);
    reported.byName[row["Name"]] = row;
  }
  return reported;
}

TEST(ElementClasses, EveryKindOfElementIsReportedWithItsType) {
  struct Case {
    const char* schema;
    std::vector<std::pair<std::string, std::string>> elements;
    // Element name -> its class, type name and PredefinedType in the report.
    std::map<std::string, std::vector<std::string>> expected;
  };
  // In the IFC2X3 model the occurrence classes are general and the kind is told by the type: the
  // duct is an IfcFlowSegment named "duct type". The type's own .RIGIDSEGMENT. is not expected
  // under PredefinedType, nor is the board's .DISTRIBUTIONBOARD.; the pipe, which has no type,
  // shows RIGID from its own attribute.
  const Case cases[] = {
      {"IFC4X3_ADD2",
       {{"IFCBUILTELEMENT('1be',$,'built',$,$,$,$,'T1')",
         "IFCBUILTELEMENTTYPE('1bt',$,'built type',$,$,$,$,$,'kind')"},
        {"IFCSIGNAL('1sg',$,'signal',$,$,$,$,'T2',.AUDIO.)",
         "IFCSIGNALTYPE('1st',$,'signal type',$,$,$,$,$,$,.AUDIO.)"},
        {"IFCPIPESEGMENT('1ps',$,'pipe',$,$,$,$,'T3',.RIGID.)", ""}},
       {{"built", {"IfcBuiltElement", "built type", ""}},
        {"signal", {"IfcSignal", "signal type", "AUDIO"}},
        {"pipe", {"IfcPipeSegment", "", "RIGID"}}}},
      {"IFC2X3",
       {{"IFCFLOWSEGMENT('2fs',$,'duct',$,$,$,$,'T4')",
         "IFCDUCTSEGMENTTYPE('2dt',$,'duct type',$,$,$,$,$,$,.RIGIDSEGMENT.)"},
        {"IFCFLOWCONTROLLER('2fc',$,'valve',$,$,$,$,'T5')",
         "IFCVALVETYPE('2vt',$,'valve type',$,$,$,$,$,$,.GATEVALVE.)"},
        {"IFCDISTRIBUTIONCONTROLELEMENT('2dc',$,'sensor',$,$,$,$,'T6','S-1')",
         "IFCSENSORTYPE('2st',$,'sensor type',$,$,$,$,$,$,.TEMPERATURESENSOR.)"},
        {"IFCELECTRICDISTRIBUTIONPOINT('2ed',$,'board',$,$,$,$,'T7',.DISTRIBUTIONBOARD.,$)", ""},
        {"IFCPROXY('2px',$,'proxy',$,$,$,$,.PRODUCT.,'T8')", ""},
        {"IFCFLOWTERMINAL('2ft',$,'basin',$,$,$,$,'T9')",
         "IFCSANITARYTERMINALTYPE('2sa',$,'basin type',$,$,$,$,$,$,.WASHHANDBASIN.)"}},
       {{"duct", {"IfcFlowSegment", "duct type", ""}},
        {"valve", {"IfcFlowController", "valve type", ""}},
        {"sensor", {"IfcDistributionControlElement", "sensor type", ""}},
        {"board", {"IfcElectricDistributionPoint", "", ""}},
        {"proxy", {"IfcProxy", "", ""}},
        {"basin", {"IfcFlowTerminal", "basin type", ""}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.schema);
    // A folder per schema, so the second report cannot be mistaken for the first.
    TempDir dir;
    const Reported reported = RunOn(dir, Model(c.schema, c.elements));
    ASSERT_EQ(reported.run.exitCode, 0) << reported.run.err;
    // No class of the model is left out of the conversion or the load.
    EXPECT_EQ(reported.run.err.find("not converted"), std::string::npos) << reported.run.err;
    EXPECT_EQ(reported.run.err.find("not read"), std::string::npos) << reported.run.err;
    // Together with the lookups below, an equal count means that no element is missing and none
    // was added.
    EXPECT_EQ(reported.byName.size(), c.expected.size());
    for (const auto& [name, expected] : c.expected) {
      SCOPED_TRACE(name);
      // Stops the test with the whole report printed, where the at() below would merely throw.
      ASSERT_TRUE(reported.byName.contains(name)) << ReadFile(dir / "_BldgElement_QTO.csv");
      const std::map<std::string, std::string>& row = reported.byName.at(name);
      EXPECT_EQ(row.at("Bldg Element"), expected[0]);
      EXPECT_EQ(row.at("TypeName"), expected[1]);
      EXPECT_EQ(row.at("PredefinedType"), expected[2]);
      EXPECT_EQ(row.at("StoreyName"), "Ground");
    }
  }
}

TEST(ElementClasses, SharedGlobalIdsAreAWarningOnTheCommandLineAndEveryRowStays) {
  TempDir dir;
  std::vector<std::pair<std::string, std::string>> stairs;
  // The three stairs share the GlobalId '3same' but have different names, which keeps their rows
  // apart in byName.
  for (const char* name : {"stair 1", "stair 2", "stair 3"})
    stairs.emplace_back(std::string("IFCSTAIR('3same',$,'") + name + "',$,$,$,$,$,.STRAIGHT_RUN_STAIR.)", "");
  const Reported reported = RunOn(dir, Model("IFC4", stairs));
  ASSERT_EQ(reported.run.exitCode, 0) << reported.run.err;
  // The warning names each instance by class and id; #100 to #102 are the ids Model gives the
  // first three elements.
  EXPECT_NE(reported.run.err.find("qto: warning: " + (dir / "m.ifc").string() +
                                  ": GlobalIds given to more than one instance: 1 GlobalId of 3 instances, which "
                                  "selections and comparisons by GlobalId take for one: 3same (IfcStair #100, "
                                  "IfcStair #101, IfcStair #102)\n"),
            std::string::npos)
      << reported.run.err;
  // One entry per stair: rows merged by their GlobalId would leave fewer.
  EXPECT_EQ(reported.byName.size(), 3u);
}

}  // namespace
}  // namespace qto::test
