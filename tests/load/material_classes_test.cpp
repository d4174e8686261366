// The material classes the load reads are spelled twice: in the load (kMaterialClasses) and in the
// scripts that write the data files. The shipped data must hold each one whole, or its rows are
// lost without a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "load/material_rows.h"
#include "support/test_support.h"
#include "text/lines.h"

namespace qto::load {
namespace {

const std::string kDataDir = std::string(QTO_SOURCE_DIR) + "/data/";

std::vector<std::string> Lines(const std::string& path) {
  const std::string text = test::ReadFile(path);
  LineReader reader(text);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  return lines;
}

TEST(MaterialClasses, EachIsConvertedAndReadWhole) {
  const std::vector<std::string> listed = Lines(kDataDir + "ifc2csv/C2V-IfcClassList.txt");
  for (const std::string_view ifcClass : kMaterialClasses) {
    const std::string name(ifcClass);
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name << " is not converted";
    const std::vector<std::string> columns = Lines(kDataDir + "QTO-" + name + ".txt");
    EXPECT_FALSE(columns.empty()) << name;
    for (const std::string& column : columns)
      EXPECT_TRUE(column.empty() || column.starts_with("T ")) << name << ": " << column;
  }
}

}  // namespace
}  // namespace qto::load
