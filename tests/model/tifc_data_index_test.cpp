// The id index of a data table against the plain scan it stands for, through long random runs of
// every way rows and ids change: appended rows, ids set and changed, rows emptied and grown,
// tables shortened and lengthened. Enough ids that the index grows several times and keeps ids
// that went away.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/tifc_data.h"

namespace qto {
namespace {

std::vector<size_t> Scan(const TifcData& data, const std::string& id) {
  std::vector<size_t> rows;
  for (size_t i = 0; i < data.size(); ++i)
    if (!data[i].values.empty() && data[i].values[0].value == id) rows.push_back(i);
  return rows;
}

TifcRow RowWithId(const std::string& id) {
  TifcRow row;
  row.values.resize(3);
  row.values[0].value = id;
  return row;
}

TEST(TifcDataIndex, AnswersAsAScanThroughRandomChanges) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    TifcData data;
    const int idCount = seed == 1 ? 5 : 400;  // few ids: long chains; many: a large index
    auto anyId = [&] { return std::to_string(random() % idCount); };
    for (int step = 0; step < 6000; ++step) {
      const unsigned action = random() % 100;
      if (action < 55 || data.empty()) {
        data.Append(RowWithId(anyId()));
      } else if (action < 60) {
        data.Append(TifcRow{});  // no id
      } else if (action < 75) {
        data.SetId(random() % data.size(), anyId());
      } else if (action < 85) {
        data.SetCell(random() % data.size(), random() % 4, anyId());
      } else if (action < 92) {
        data.Resize(random() % (data.size() + 1));
      } else {
        data.Resize(data.size() + random() % 5);
      }
      if (step % 50 == 0) {
        for (int id = 0; id < idCount; id += 1 + idCount / 40) {
          const std::string key = std::to_string(id);
          const std::vector<size_t> expected = Scan(data, key);
          ASSERT_EQ(data.FindAll(key), expected) << "id " << key << " at step " << step;
          ASSERT_EQ(data.FindFirst(key), expected.empty() ? TifcData::npos : expected.front());
        }
        ASSERT_EQ(data.FindAll(""), Scan(data, "")) << "at step " << step;
        ASSERT_EQ(data.FindFirst("absent"), TifcData::npos);
      }
    }
  }
}

// Room made ahead (class file by class file, on a table that already holds rows and ids that went
// away) changes no answer.
TEST(TifcDataIndex, AnswersAsAScanAcrossReserve) {
  TifcData data;
  for (int i = 0; i < 300; ++i) data.Append(RowWithId(std::to_string(i % 90)));
  data.Resize(250);
  for (int file = 0; file < 6; ++file) {
    data.Reserve(data.size() + 200 * (file + 1));
    for (int i = 0; i < 200 * (file + 1); ++i) data.Append(RowWithId(std::to_string((i * 7 + file) % 500)));
    data.Reserve(10);  // less than it holds: nothing changes
  }
  for (int id = 0; id < 500; id += 3) {
    const std::string key = std::to_string(id);
    const std::vector<size_t> expected = Scan(data, key);
    ASSERT_EQ(data.FindAll(key), expected) << "id " << key;
    ASSERT_EQ(data.FindFirst(key), expected.empty() ? TifcData::npos : expected.front());
  }
}

// Clear leaves an index that works like a new one.
TEST(TifcDataIndex, WorksAfterClear) {
  TifcData data;
  for (int i = 0; i < 100; ++i) data.Append(RowWithId(std::to_string(i % 7)));
  data.Clear();
  EXPECT_EQ(data.FindFirst("3"), TifcData::npos);
  data.Append(RowWithId("3"));
  data.Append(RowWithId("3"));
  EXPECT_EQ(data.FindAll("3"), (std::vector<size_t>{0, 1}));
}

}  // namespace
}  // namespace qto
