// The id table keeps the first value of each id, whether the id is looked up by its place in the
// plain table or among the hashed ones, and whatever room the hashed ones started with.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "text/id_table.h"
#include "support/layers.h"

namespace qto::test {
namespace {

TEST(IdTable, KeepsTheFirstValueOfEveryIdPlainOrHashed) {
  struct Room {
    std::int64_t directLimit;
    size_t firstSlots;
  };
  for (const Room room : {Room{0, 2}, Room{0, 64}, Room{0, 1000}, Room{500, 1024}}) {
    SCOPED_TRACE(std::to_string(room.directLimit) + " " + std::to_string(room.firstSlots));
    std::mt19937_64 random(7);
    text::IdTable<std::uint32_t> table;
    table.Reset(room.directLimit, room.firstSlots);
    std::map<std::int64_t, std::uint32_t> expected;
    for (std::uint32_t k = 0; k < 5000; ++k) {
      // Small ids repeat (the later values are dropped); large ones fall anywhere.
      const std::int64_t id = k % 3 ? static_cast<std::int64_t>(random() % 1000)
                                    : static_cast<std::int64_t>(random() >> 2);
      table.Add(id, k);
      expected.try_emplace(id, k);
    }
    EXPECT_EQ(table.size(), expected.size());
    for (const auto& [id, value] : expected) ASSERT_EQ(table.Find(id), value) << id;
    EXPECT_EQ(table.Find(-5), std::nullopt);
    EXPECT_EQ(table.Find(std::int64_t{1} << 62), std::nullopt);
    size_t visited = 0;
    table.ForEach([&](std::int64_t id, std::uint32_t value) {
      ++visited;
      EXPECT_EQ(expected.at(id), value);
    });
    EXPECT_EQ(visited, expected.size());
  }
}

}  // namespace
}  // namespace qto::test
