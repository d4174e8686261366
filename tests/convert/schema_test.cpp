/*
 * Checks the conversion schema from its smallest unit upwards: one line of the class list, then
 * the text of a fields file, then the type names, and last the whole schema read from a temporary
 * directory. The parsing tests pass strings straight in, while the directory tests write files
 * with WriteSchema and compare what ReadConversionSchema returns and logs.
 */
#include <gtest/gtest.h>

#include "convert/conversion_schema.h"
#include "convert/convert_fixture.h"
#include "text/error.h"
#include "support/layers.h"

namespace qto::test {
namespace {

TEST(ConversionSchema, ClassListLines) {
  struct Case {
    const char* line;
    const char* IfcClass;
    const char* GeneralIfcClass;
  };
  // The first space splits the line only when something follows it: "IfcWall Ifc Wall " gives
  // "IfcWall" and "Ifc Wall ", but "IfcWall " stays whole, space included, and serves as both
  // names. A leading space leaves the first name empty.
  const Case cases[] = {
      {"IfcWall", "IfcWall", "IfcWall"},
      {"IfcWallStandardCase IfcWall", "IfcWallStandardCase", "IfcWall"},
      {"IfcWall ", "IfcWall ", "IfcWall "},
      {" IfcWall", "", "IfcWall"},
      {"IfcWall Ifc Wall ", "IfcWall", "Ifc Wall "},
  };
  for (const Case& c : cases) {
    std::string ifcClass, general;
    ParseClassListLine(c.line, ifcClass, general);
    EXPECT_EQ(ifcClass, c.IfcClass) << c.line;
    EXPECT_EQ(general, c.GeneralIfcClass) << c.line;
  }
}

TEST(ConversionSchema, FieldsFileLines) {
  std::vector<TifcField> fields;
  // Lines without a space, empty lines and lines with an empty name yield no field, so eight lines
  // give five. "Name text " keeps its trailing space in the type, which makes the encoding
  // Unknown.
  ParseFieldsFile("GlobalId text\r\nNoSpace\r\n\r\n leading text\nName text \nTag \nElevation numeric\nRefs idlist", fields);
  ASSERT_EQ(fields.size(), 5u);
  const std::pair<const char*, const char*> expected[] = {
      {"GlobalId", "text"}, {"Name", "text "}, {"Tag", ""}, {"Elevation", "numeric"}, {"Refs", "idlist"}};
  const Encoding types[] = {Encoding::Text, Encoding::Unknown, Encoding::Unknown, Encoding::Numeric,
                             Encoding::Idlist};
  for (size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].fieldname, expected[i].first);
    EXPECT_EQ(fields[i].fieldtype, expected[i].second);
    EXPECT_EQ(fields[i].encoding, types[i]);
  }
}

TEST(ConversionSchema, EveryTypeNameIsKnownExactly) {
  // Ties the order of cType to the values of Encoding: reordering one without the other fails
  // here.
  for (size_t i = 0; i < std::size(cType); ++i) EXPECT_EQ(EncodingOf(cType[i]), static_cast<Encoding>(i));
  EXPECT_EQ(EncodingOf("Text"), Encoding::Unknown);
  EXPECT_EQ(EncodingOf("id "), Encoding::Unknown);
}

TEST(ConversionSchema, ReadsClassesWithSharedFieldsFilesAndLogsEachClass) {
  test::TempDir exedir;
  // The empty entry must add no class, and the last one, given no fields text, must still get both
  // IfcWall fields.
  test::WriteSchema(exedir, {{"IfcWall", "IfcWall", "GlobalId text\nTag text\n"},
                             {"", "", ""},
                             {"IfcWallStandardCase IfcWall", "", ""}});
  std::vector<TifcClassItem> classes;
  LogLines log;
  ReadConversionSchema(exedir.dir(), classes, log.sink());
  ASSERT_EQ(classes.size(), 2u);
  EXPECT_EQ(classes[1].IfcClass, "IfcWallStandardCase");
  EXPECT_EQ(classes[1].GeneralIfcClass, "IfcWall");
  ASSERT_EQ(classes[1].fields.size(), 2u);
  EXPECT_EQ(classes[1].fields[1].fieldname, "Tag");
  EXPECT_EQ(log.lines, (std::vector<std::string>{"reading IfcClassList", "   reading fields from IfcWall", "   done",
                                                 "   reading fields from IfcWallStandardCase", "   done", "done"}));
}

TEST(ConversionSchema, AMissingFileEndsTheReadingNamingIt) {
  test::TempDir exedir;
  std::vector<TifcClassItem> classes;
  LogLines log;
  EXPECT_THROW(ReadConversionSchema(exedir.dir(), classes, log.sink()), Error);
  EXPECT_EQ(log.lines, std::vector<std::string>{"reading IfcClassList"});

  test::WriteSchema(exedir, {{"IfcWall", "IfcWall", "GlobalId text\n"}, {"IfcSlab", "", ""}});
  // The sink appends, so the first attempt's line has to go before the second.
  log.lines.clear();
  try {
    ReadConversionSchema(exedir.dir(), classes, log.sink());
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_NE(std::string(error.what()).find("ifc2csv/C2V-IfcSlab.txt: cannot open"), std::string::npos) << error.what();
  }
  // No "done" follows, so the log ends at the class whose file failed.
  EXPECT_EQ(log.lines.back(), "   reading fields from IfcSlab");
}

}  // namespace
}  // namespace qto::test
