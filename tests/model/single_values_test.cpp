#include "model/single_values.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qto::model {
namespace {

SingleValueTable TableOf(const std::vector<std::string>& ids) {
  SingleValueTable table;
  for (const std::string& id : ids) {
    table.Add(id);
    table.SetName(table.size() - 1, "name of " + id);
    table.SetValue(table.size() - 1, "value of " + id);
  }
  return table;
}

struct FindCase {
  const char* what;
  std::vector<std::string> ids;
  bool ascend;
  std::vector<std::pair<std::string, size_t>> found;  // id, row (npos: none)
};

constexpr size_t kNone = SingleValueTable::npos;

// Ascending ids are found by their number, any others through an index; both give the first row
// of an id, and nothing for an id no row has.
TEST(SingleValueTable, FindsTheFirstRowOfAnId) {
  const std::vector<FindCase> cases = {
      {"ascending, more digits after fewer", {"7", "99", "500", "1000"}, true,
       {{"7", 0}, {"99", 1}, {"500", 2}, {"1000", 3}, {"8", kNone}, {"1", kNone}, {"2000", kNone}, {"0500", kNone},
        {"x", kNone}, {"", kNone}}},
      {"an id on two rows", {"500", "499", "500"}, false, {{"500", 0}, {"499", 1}, {"501", kNone}}},
      {"an id that is no plain number", {"1", "A2", "3"}, false, {{"A2", 1}, {"3", 2}, {"2", kNone}}},
      {"descending", {"9", "8"}, false, {{"8", 1}, {"9", 0}}},
      {"empty", {}, true, {{"1", kNone}}},
  };
  for (const FindCase& c : cases) {
    const SingleValueTable table = TableOf(c.ids);
    EXPECT_EQ(table.IdsAscend(), c.ascend) << c.what;
    for (const auto& [id, row] : c.found) EXPECT_EQ(table.FindFirst(id), row) << c.what << ": id " << id;
  }
}

// What a search found out is forgotten when rows change: rows added after a search are found, and
// an order that no longer ascends is seen.
TEST(SingleValueTable, SearchesSeeEveryChange) {
  SingleValueTable table = TableOf({"1", "2"});
  EXPECT_EQ(table.FindFirst("3"), kNone);
  table.Add("3");
  EXPECT_EQ(table.FindFirst("3"), 2u);
  table.Add("2");
  EXPECT_FALSE(table.IdsAscend());
  EXPECT_EQ(table.FindFirst("2"), 1u);
  table.Add("5");
  EXPECT_EQ(table.FindFirst("5"), 4u);
  table.Resize(2);
  EXPECT_TRUE(table.IdsAscend());
  EXPECT_EQ(table.FindFirst("5"), kNone);
  table.Resize(3);  // a row without id, name or value
  EXPECT_TRUE(table[2].id.empty() && table[2].name.empty() && table[2].value.empty());
  EXPECT_FALSE(table.IdsAscend());
}

// Rows handed over keep their text when the table they came from is gone.
TEST(SingleValueTable, AppendedRowsOutliveTheTableTheyCameFrom) {
  SingleValueTable table = TableOf({"1"});
  {
    auto parts = std::make_unique<SingleValueTable>(TableOf({"2", std::string(300, '3')}));
    table.AppendAll(std::move(*parts));
    EXPECT_TRUE(parts->empty());
  }
  SingleValueTable moved = std::move(table);
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_EQ(moved[0].value, "value of 1");
  EXPECT_EQ(moved[1].name, "name of 2");
  EXPECT_EQ(moved[2].id, std::string(300, '3'));
  EXPECT_EQ(moved.FindFirst("2"), 1u);
}

}  // namespace
}  // namespace qto::model
