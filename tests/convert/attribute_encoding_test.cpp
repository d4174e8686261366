#include <gtest/gtest.h>

#include "convert/attribute_encoding.h"
#include "convert/step_reader.h"
#include "support/test_support.h"
#include "support/layers.h"

namespace qto::test {
namespace {

// Classes IfcSpace and IfcZone, with the instances 5 and 9 of IfcSpace and 7 of IfcZone indexed,
// and the shipped substitution tables.
class Encoding : public ::testing::Test {
 protected:
  Encoding() {
    classes.resize(2);
    classes[0].IfcClass = "IfcSpace";
    classes[1].IfcClass = "IfcZone";
    ids.Add(5, 0);
    ids.Add(9, 0);
    ids.Add(7, 1);
    ids.Add(12345678901, 1);
    ParseAccents(test::ReadFile(QTO_SOURCE_DIR "/data/QTO-accents.txt"), AccentsMode::Conversion, tables);
  }

  // Cell and returned text of one field, as the row builder sees it: on the plain attribute text.
  std::pair<std::string, std::string> Fetch(std::string_view raw, std::string_view type) {
    AttributeEncoder encoder(classes, ids, tables);
    std::string plain;
    PlainAttributeText(raw, encoder, plain);
    std::string cell;
    std::string_view returned;
    FetchIfcField(plain, EncodingOf(type), encoder, cell, returned);
    return {cell, std::string(returned)};
  }

  std::vector<TifcClassItem> classes;
  TifcIdAndClassList ids;
  SubstitutionTables tables;
};

struct FetchCase {
  const char* type;
  const char* text;
  const char* cell;
  const char* returned;
};

TEST_F(Encoding, EachTypeGivesItsCellAndTheTextFromTheNextAttributeOn) {
  const FetchCase cases[] = {
      {"text", "'Room 1',$,.T.)", "'Room 1'", "$,.T.)"},
      {"text", "$,#5)", "", "#5)"},
      {"text", "'x')", "'x'", ""},
      {"text", "IFCLABEL('x'),$)", "", "$)"},
      {"enumeration", ".ELEMENT.,$)", "ELEMENT", "$)"},
      {"enumeration", ".NOTDEFINED.)", "NOTDEFINED", ""},
      {"numeric", "3.,#5)", "3.0", "#5)"},
      {"numeric", "-2.5E-3)", "-2.5E-3", ""},
      {"numeric", "0.,$)", "0.0", "$)"},
      {"numeric", "1.5,$)", "1.5", "$)"},
      {"numeric", "1.E3,$)", "1.E3", "$)"},
      {"numeric", "7)", "7", ""},
      {"numeric", "$,7)", "", "7)"},
      {"boolean", ".F.,$)", "FALSE", "$)"},
      {"boolean", ".U.)", "FALSE", ""},
      {"boolean", ".T.)", "TRUE", ""},
      {"cvalue", "IFCLABEL('abc'),$)", "'abc'", "$)"},
      {"cvalue", "IFCREAL(12.),#5)", "12.0", "#5)"},
      {"cvalue", "IFCBOOLEAN(.T.),#5)", "TRUE", "#5)"},
      {"cvalue", "IFCBOOLEAN(.U.))", "FALSE", ""},
      {"id", "#7,$)", "IfcZone 7", "$)"},
      {"id", "#9)", "IfcSpace 9", ""},
      {"id", "#44,$)", "", "$)"},
      {"id", "$,#5)", "", "#5)"},
      {"idlist", "(#5,#7,#9),$)", "(2) IfcSpace 5 9   (1) IfcZone 7", "$)"},
      {"idlist", "(#44,#45),$)", "", "$)"},
      {"cidlist", "(#7),$)", "(1) IfcZone 7", "$)"},
      {"latlon", "(41,52,12,500),$)", "'41,52,12,500'", "$)"},
      {"nonsense", "'a','b')", "", ""},
      {"text ", "'a','b')", "", ""},
      {"text", "", "", ""},
  };
  for (const FetchCase& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " on " + c.text);
    const auto [cell, returned] = Fetch(c.text, c.type);
    EXPECT_EQ(cell, c.cell);
    EXPECT_EQ(returned, c.returned);
  }
}

// Strings end at their closing quote only, and nothing inside them moves the next attribute.
TEST_F(Encoding, StringsHoldParenthesesCommasAndQuotes) {
  const FetchCase cases[] = {
      {"cvalue", "IFCLABEL('Lege arcering (2)'),$)", "'Lege arcering (2)'", "$)"},
      {"cvalue", "IFCTEXT('a, b) c'),#5)", "'a, b) c'", "#5)"},
      {"text", "'it''s',#5)", "'it&#39;s'", "#5)"},
      {"text", "'''',#5)", "'&#39;'", "#5)"},
      {"text", "'a;b',#5)", "'a;b'", "#5)"},
      {"numeric", "'a,b',7)", "", "7)"},
      {"enumeration", "'.A.,B',.C.)", "", ".C.)"},
      {"id", "'(#5,#7)',#9)", "", "#9)"},
      {"idlist", "('a)',#5),#9)", "(1) IfcSpace 5", "#9)"},
      {"text", "'tab\there\r\nand',$)", "'tab here  and'", "$)"},
  };
  for (const FetchCase& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " on " + c.text);
    const auto [cell, returned] = Fetch(c.text, c.type);
    EXPECT_EQ(cell, c.cell);
    EXPECT_EQ(returned, c.returned);
  }
}

// Long attributes are read sixteen bytes at a time: strings, parentheses and commas are found
// wherever they fall in a block, at every shift of the text against the blocks.
TEST_F(Encoding, LongAttributesSplitWhereverTheirMarksFall) {
  struct LongCase {
    std::string type, text, cell, returned;
  };
  for (size_t pad = 0; pad < 40; ++pad) {
    const std::string a(pad, 'a');
    const std::string blanks(pad, ' ');
    const LongCase cases[] = {
        {"text", "'" + a + ",x(y)''z',#5)", "'" + a + ",x(y)&#39;z'", "#5)"},
        {"cvalue", "IFCLABEL('" + a + "(,)'),#5)", "'" + a + "(,)'", "#5)"},
        {"idlist", "(#5," + blanks + "#7,'" + a + ")',#9),$)", "(2) IfcSpace 5 9   (1) IfcZone 7", "$)"},
        {"numeric", "((1.,2.),(" + blanks + "3.)),#5)", "", "#5)"},
        {"numeric", blanks + "7.)", "7.0", ""},
        {"text", "'" + a + ",b)", "''", ""},  // cut off inside the string
    };
    for (const LongCase& c : cases) {
      SCOPED_TRACE(c.type + " on " + c.text);
      const auto [cell, returned] = Fetch(c.text, c.type);
      EXPECT_EQ(cell, c.cell);
      EXPECT_EQ(returned, c.returned);
    }
  }
}

// Blanks and line breaks outside strings carry no meaning; a list of lists keeps the attributes
// after it in step.
TEST_F(Encoding, LayoutOutsideStringsDoesNotMoveAttributes) {
  const FetchCase cases[] = {
      {"idlist", "(#5, #7,\r\n #9),$)", "(2) IfcSpace 5 9   (1) IfcZone 7", "$)"},
      {"id", "\r\n  #7 ,$)", "IfcZone 7", "$)"},
      {"idlist", "((#5,#7),(#9)),#5)", "(2) IfcSpace 5 9   (1) IfcZone 7", "#5)"},
      {"numeric", "(1.,2.),#5)", "", "#5)"},
      {"id", "#12345678901)", "IfcZone 12345678901", ""},
  };
  for (const FetchCase& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " on " + c.text);
    const auto [cell, returned] = Fetch(c.text, c.type);
    EXPECT_EQ(cell, c.cell);
    EXPECT_EQ(returned, c.returned);
  }
}

// The decided open point: a cvalue that is not a typed value is an empty cell, and the next
// attribute starts after its comma.
TEST_F(Encoding, CvalueWithoutTypedValueIsEmptyAndKeepsStep) {
  const FetchCase cases[] = {
      {"cvalue", "$,#5)", "", "#5)"},
      {"cvalue", "*,#5)", "", "#5)"},
      {"cvalue", "$)", "", ""},
      {"cvalue", "'bare',#5)", "", "#5)"},
      {"cvalue", "12.,#5)", "", "#5)"},
  };
  for (const FetchCase& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " on " + c.text);
    const auto [cell, returned] = Fetch(c.text, c.type);
    EXPECT_EQ(cell, c.cell);
    EXPECT_EQ(returned, c.returned);
  }
}

struct DecodeCase {
  const char* content;  // as read between the quotes
  const char* decoded;
};

TEST_F(Encoding, StepEscapesDecodeToUtf8ButNeverIntoSplittingCharacters) {
  const DecodeCase cases[] = {
      {"H\\X2\\00F600DF\\X0\\e", "H\xC3\xB6\xC3\x9F" "e"},  // Höße, a run of two
      {"\\X2\\00E9\\X0\\", "\xC3\xA9"},                      // listed in the substitution file
      {"\\X2\\0141\\X0\\\\X2\\20AC\\X0\\", "\xC5\x81\xE2\x82\xAC"},
      {"\\X4\\0001F600\\X0\\", "\xF0\x9F\x98\x80"},
      {"\\X2\\D83DDE00\\X0\\", "\xF0\x9F\x98\x80"},  // a surrogate pair
      {"\\X\\E9t\\X\\E9", "\xC3\xA9t\xC3\xA9"},
      {"\\S\\i", "\xC3\xA9"},
      {"a\\\\b", "a\\b"},
      {"\\X2\\0027\\X0\\", "&#39;"},  // the substitution file turns it into a quote
      {"\\X2\\0028\\X0\\x\\X2\\0029\\X0\\", "\\X2\\0028\\X0\\x\\X2\\0029\\X0\\"},
      {"a\\X2\\002C0041\\X0\\", "a\\X2\\002C\\X0\\A"},
      {"\\X\\09\\X\\0A\\X\\27\\X\\2C", "\\X\\09\\X\\0A\\X\\27\\X\\2C"},
      {"\\X2\\00E\\X0\\ \\X\\G1 \\Q\\ \\", "\\X2\\00E\\X0\\ \\X\\G1 \\Q\\ \\"},  // malformed: as written
      {"&#39;&eacute;", "&#39;\xC3\xA9"},  // an HTML quote from the file stays a quote that splits nothing
      {"it''s", "it&#39;s"},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.content);
    AttributeEncoder encoder(classes, ids, tables);
    std::string out;
    DecodeStepString(c.content, encoder, out);
    EXPECT_EQ(out, c.decoded);
  }
  // One encoder for every row of a class: a string met again, after others, decodes as it did the
  // first time, behind whatever the row holds before it.
  AttributeEncoder encoder(classes, ids, tables);
  for (int round = 0; round < 3; ++round) {
    for (const DecodeCase& c : cases) {
      SCOPED_TRACE(std::string(c.content) + ", round " + std::to_string(round));
      std::string out = "row ";
      DecodeStepString(c.content, encoder, out);
      EXPECT_EQ(out, "row " + std::string(c.decoded));
    }
  }
}

TEST_F(Encoding, BuildClassAndIdSetGroupsByClassInOrderOfFirstOccurrence) {
  const DecodeCase cases[] = {
      {"#5,#7,#9", "(2) IfcSpace 5 9   (1) IfcZone 7"},
      {"#7,#5,#7", "(2) IfcZone 7 7   (1) IfcSpace 5"},
      {"5", "(1) IfcSpace 5"},
      {"#5,$,*,#x,,#44", "(1) IfcSpace 5"},
      {"", ""},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.content);
    AttributeEncoder encoder(classes, ids, tables);
    std::string out;
    BuildClassAndIdSet(c.content, encoder, out);
    EXPECT_EQ(out, c.decoded);
  }
}

TEST_F(Encoding, PlainTextKeepsStringsAndDropsLayout) {
  AttributeEncoder encoder(classes, ids, tables);
  std::string plain;
  PlainAttributeText("'a b', #5 ,\r\n\t(#7, #9) ) ;", encoder, plain);
  EXPECT_EQ(plain, "'a b',#5,(#7,#9));");
  PlainAttributeText("'cut off, here", encoder, plain);
  EXPECT_EQ(plain, "'cut off, here");
}

}  // namespace
}  // namespace qto::test
