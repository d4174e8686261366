// The IFC file's text is the file mapped into memory. Another program may shorten or rewrite the
// file while it is mapped: reading the text must not crash then, and the run must learn that what
// it read may mix old and new content.
#include <gtest/gtest.h>

#include <string>

#include "convert/ifc_file.h"
#include "support/file_changes.h"
#include "support/test_support.h"
#include "text/error.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

// Large enough for many pages, so that shortening leaves mapped pages past the new end.
std::string Content() {
  std::string content;
  while (content.size() < (1u << 20)) content += "#1=IFCWALL('a',$,(#2,#3),.T.);\r\n";
  return content;
}

TEST(IfcFileText, HoldsTheFileAndKnowsWhenItIsUnchanged) {
  test::TempDir dir;
  const std::string path = (dir / "m.ifc").string();
  test::WriteFile(path, Content());
  IfcFileText text;
  text.Read(path);
  EXPECT_EQ(text.text(), Content());
  EXPECT_NO_THROW(text.CheckUnchanged(path));
  text.Release();
  EXPECT_TRUE(text.empty());
}

TEST(IfcFileText, AFileChangedWhileHeldIsAnErrorNamingItAndNeverACrash) {
  for (const FileChange& c : kFileChanges) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string path = (dir / "m.ifc").string();
    test::WriteFile(path, Content());
    IfcFileText text;
    text.Read(path);
    c.change(path);
    volatile const unsigned sum = TouchEveryByte(text.text());  // past the new end: zeros, not a bus error
    (void)sum;
    try {
      text.CheckUnchanged(path);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_NE(std::string(error.what()).find(path + ": changed while it was being converted"), std::string::npos)
          << error.what();
    }
  }
}

// A file replaced by another one (written beside it and renamed over it, as safe writers do) leaves
// the text read whole and consistent: nothing to report.
TEST(IfcFileText, AFileReplacedByRenameKeepsTheTextRead) {
  test::TempDir dir;
  const std::string path = (dir / "m.ifc").string();
  test::WriteFile(path, Content());
  IfcFileText text;
  text.Read(path);
  test::WriteFile(dir / "new.ifc", "ISO-10303-21;\r\n");
  fs::rename(dir / "new.ifc", path);
  EXPECT_EQ(text.text(), Content());
  EXPECT_NO_THROW(text.CheckUnchanged(path));
}

}  // namespace
}  // namespace qto::test
