// Faults that the sanitized run and the fuzz targets found, each kept with the smallest input that
// showed it. They matter most in the sanitized build, where undefined behaviour ends the program.
#include <gtest/gtest.h>

#include "convert/ifc_file.h"
#include "convert/step_reader.h"
#include "support/test_support.h"
#include "text/error.h"
#include "support/layers.h"

namespace qto::test {
namespace {

// An empty IFC file is read into no buffer at all: its text is a null pointer of length 0, which
// the statement search once handed to memchr.
TEST(SanitizerFindings, AnEmptyFileIsNotAStepFileAndReadsNothing) {
  test::TempDir dir;
  test::WriteFile(dir / "empty.ifc", "");
  IfcFileText file;
  file.Read((dir / "empty.ifc").string());
  ASSERT_TRUE(file.empty());
  std::vector<TifcClassItem> classes(1);
  classes[0].IfcClass = "IfcSpace";
  TifcIdAndClassList ids;
  for (const std::string_view text : {file.text(), std::string_view()}) {
    try {
      ReadIfcText(text, "empty.ifc", classes, ids);
      ADD_FAILURE() << "no error for an empty text";
    } catch (const Error& error) {
      EXPECT_STREQ(error.what(), "empty.ifc: not a STEP file: it does not begin with \"ISO-10303-21;\"");
    }
    EXPECT_TRUE(classes[0].instances.empty());
    EXPECT_EQ(ids.size(), 0u);
  }
}

}  // namespace
}  // namespace qto::test
