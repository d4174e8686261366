// The layering held by a machine: every #include "..." of src/ follows an arrow of src/layers.txt,
// the table itself runs one way, and the documents and layer.h files that name the layers agree
// with it.
#include "layering/layer_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace qto::test {
namespace {

const fs::path kSrc = fs::path(QTO_SOURCE_DIR) / "src";

LayerTable ProjectTable() { return ReadLayerTable(ReadFile(kSrc / "layers.txt")); }

constexpr std::string_view kFixtureTable = R"(# a comment
text
model   text
load    model text
app     load model text
app/qt  app text
)";

struct IncludeCase {
  std::string_view name;
  std::string_view path;
  std::string_view text;
  std::vector<std::string> expected;  // Describe() of each bad arrow
};

class IncludeCheck : public testing::TestWithParam<IncludeCase> {};

TEST_P(IncludeCheck, FindsTheArrowsTheTableDoesNotAllow) {
  const LayerTable table = ReadLayerTable(kFixtureTable);
  std::vector<std::string> found;
  for (const BadArrow& arrow : BadArrowsOf(table, GetParam().path, GetParam().text)) found.push_back(Describe(arrow));
  EXPECT_EQ(found, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeCheck,
    testing::Values(
        IncludeCase{"OwnAndListedLayers", "load/a.cpp", "#include \"load/a.h\"\n#include \"model/b.h\"\n#include \"text/c.h\"\n", {}},
        IncludeCase{"UpwardArrow", "model/a.h", "#pragma once\n\n#include \"load/x.h\"\n",
                    {"src/model/a.h:3: model -> load is not in src/layers.txt (#include \"load/x.h\")"}},
        IncludeCase{"SpacedDirective", "text/a.cpp", "  #  include \"model/x.h\"  // why\n",
                    {"src/text/a.cpp:1: text -> model is not in src/layers.txt (#include \"model/x.h\")"}},
        // The window's folder is a layer of its own inside app: app may not include it.
        IncludeCase{"NestedLayerFromOutside", "app/main.cpp", "#include \"app/qt/window.h\"\n",
                    {"src/app/main.cpp:1: app -> app/qt is not in src/layers.txt (#include \"app/qt/window.h\")"}},
        IncludeCase{"NestedLayerUsesItsParent", "app/qt/window.cpp", "#include \"app/run.h\"\n#include \"app/qt/window.h\"\n", {}},
        IncludeCase{"NotAListedLayer", "app/qt/window.cpp", "#include \"load/x.h\"\n",
                    {"src/app/qt/window.cpp:1: app/qt -> load is not in src/layers.txt (#include \"load/x.h\")"}},
        IncludeCase{"NoLayer", "load/a.cpp", "#include \"x.h\"\n#include \"loader/y.h\"\n",
                    {"src/load/a.cpp:1: #include \"x.h\" names no layer of src/layers.txt",
                     "src/load/a.cpp:2: #include \"loader/y.h\" names no layer of src/layers.txt"}},
        IncludeCase{"SystemAndCommentedIncludes", "text/a.cpp", "#include <load/x.h>\n// #include \"load/x.h\"\n", {}}),
    [](const testing::TestParamInfo<IncludeCase>& info) { return std::string(info.param.name); });

TEST(Layering, EveryIncludeOfSrcFollowsAnArrowOfTheTable) {
  const LayerTable table = ProjectTable();
  std::vector<std::string> bad;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kSrc)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    ++files;
    const std::string path = entry.path().lexically_relative(kSrc).generic_string();
    for (const BadArrow& arrow : BadArrowsOf(table, path, ReadFile(entry.path()))) bad.push_back(Describe(arrow));
  }
  std::ranges::sort(bad);
  std::string message;
  for (const std::string& line : bad) message += line + "\n";
  EXPECT_TRUE(bad.empty()) << message;
  EXPECT_GT(files, 100);  // the walk saw the sources
}

// Bottom first: a layer uses only layers listed before it, so no arrow runs back up and none closes
// a circle.
TEST(Layering, TheTableListsEveryLayerAfterTheLayersItUses) {
  const LayerTable table = ProjectTable();
  for (size_t i = 0; i < table.layers.size(); ++i) {
    const std::string& layer = table.layers[i];
    EXPECT_EQ(std::count(table.layers.begin(), table.layers.end(), layer), 1) << layer;
    for (const std::string& used : table.uses.at(layer)) {
      const auto at = std::find(table.layers.begin(), table.layers.end(), used);
      EXPECT_LT(at - table.layers.begin(), static_cast<std::ptrdiff_t>(i)) << layer << " -> " << used;
    }
  }
}

// A new folder under src/ must get a row, so that its includes are checked; a row names a folder.
TEST(Layering, TheLayersAreTheFoldersOfSrc) {
  const LayerTable table = ProjectTable();
  std::vector<std::string> folders;
  for (const auto& entry : fs::recursive_directory_iterator(kSrc)) {
    if (!entry.is_directory()) continue;
    const std::string path = entry.path().lexically_relative(kSrc).generic_string();
    if (path.find('/') == std::string::npos || std::ranges::count(table.layers, path) == 1) folders.push_back(path);
  }
  std::vector<std::string> layers = table.layers;
  std::ranges::sort(folders);
  std::ranges::sort(layers);
  // Folders inside a layer (app/qt/icons) belong to it unless listed.
  EXPECT_EQ(folders, layers);
}

// The architecture document shows the table between two markers; the failure prints what belongs there.
TEST(Layering, TheArchitectureDocumentShowsTheTable) {
  const std::string document = ReadFile(fs::path(QTO_SOURCE_DIR) / "docs" / "ARCHITECTURE.md");
  constexpr std::string_view kBegin = "<!-- The table of src/layers.txt; the layering test checks it. -->\n";
  constexpr std::string_view kEnd = "<!-- End of the table. -->\n";
  const size_t begin = document.find(kBegin);
  const size_t end = document.find(kEnd);
  ASSERT_NE(begin, std::string::npos) << kBegin;
  ASSERT_NE(end, std::string::npos) << kEnd;
  const std::string expected = MarkdownOf(ProjectTable());
  EXPECT_EQ(document.substr(begin + kBegin.size(), end - begin - kBegin.size()), expected) << expected;
}

// A layer's layer.h brings the names of the layers it uses into its namespace: only those of its row.
TEST(Layering, EachLayerHeaderNamesOnlyTheLayersOfItsRow) {
  const LayerTable table = ProjectTable();
  static const std::regex kUsing(R"(using namespace qto::(\w+);)");
  for (const std::string& layer : table.layers) {
    const fs::path header = kSrc / layer / "layer.h";
    if (!fs::exists(header)) continue;
    const std::string text = ReadFile(header);
    for (std::sregex_iterator it(text.begin(), text.end(), kUsing), end; it != end; ++it)
      EXPECT_TRUE(table.uses.at(layer).contains((*it)[1])) << layer << "/layer.h names qto::" << (*it)[1];
  }
}

// The tests name every layer's types plainly: tests/support/layers.h opens every namespace.
TEST(Layering, TheTestsSeeEveryLayersNamespace) {
  const std::string text = ReadFile(fs::path(QTO_SOURCE_DIR) / "tests" / "support" / "layers.h");
  for (const std::string& layer : ProjectTable().layers) {
    if (layer.find('/') != std::string::npos) continue;  // app/qt's names are app's
    EXPECT_NE(text.find("using namespace qto::" + layer + ";"), std::string::npos) << layer;
  }
}

}  // namespace
}  // namespace qto::test
