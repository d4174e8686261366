// The id index of a data table against the plain scan it stands for, through long random runs of
// every way rows and ids change: appended rows, ids set and changed, rows emptied and grown,
// tables shortened and lengthened. Enough ids that the index grows several times and keeps ids
// that went away.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/tifc_data.h"

namespace qto::model {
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

// Ids the index must tell apart although they share bytes, length or hash material: an id is kept
// in its slot up to a few bytes and hashed beyond, and bytes 0x00 and 0xFF are ordinary bytes.
TEST(TifcDataIndex, TellsApartIdsThatLookAlike) {
  using namespace std::string_literals;
  const std::vector<std::string> ids = {
      ""s,         "\0"s,        "\0\0"s,         "a"s,          "a\0"s,         "\xFF"s,
      "\xFF\xFF"s, "1234567"s,   "1234567\0"s,    "12345678"s,   "12345679"s,    "123456789012345"s,
      "123456789012345678901234567890"s,          "123456789012345678901234567891"s,
      std::string(7, '\xFF'),  std::string(8, '\xFF'),  std::string(7, '\0'),   std::string(8, '\0'),
      std::string(7, '\xFE'),  std::string(8, '\xFD'),  std::string(300, 'x'),  std::string(301, 'x'),
  };
  for (const bool lookUpBetween : {false, true}) {
    SCOPED_TRACE(lookUpBetween ? "index kept up to date" : "index built at the first lookup");
    TifcData data;
    for (int round = 0; round < 2; ++round)  // the second round makes every chain two rows long
      for (const std::string& id : ids) {
        data.Append(RowWithId(id));
        if (lookUpBetween) data.FindFirst(id);
      }
    for (size_t k = 0; k < ids.size(); ++k) {
      SCOPED_TRACE("id " + std::to_string(k));
      EXPECT_EQ(data.FindAll(ids[k]), (std::vector<size_t>{k, k + ids.size()}));
    }
    for (const std::string& absent : {"\0\0\0"s, "12345670"s, std::string(299, 'x'), "1234567\0\0"s})
      EXPECT_EQ(data.FindFirst(absent), TifcData::npos);
  }
}

// Long ids that come and go leave dead slots behind; the index must keep finding free room and
// answering, and short ids that come back must land in their old chain.
TEST(TifcDataIndex, KeepsAnsweringWhileIdsComeAndGo) {
  TifcData data;
  for (int round = 0; round < 300; ++round) {
    const std::string longId = "a long identifier " + std::to_string(round);
    const std::string shortId = std::to_string(round % 3);
    data.Append(RowWithId(longId));
    data.Append(RowWithId(shortId));
    ASSERT_EQ(data.FindFirst(longId), data.size() - 2);
    ASSERT_EQ(data.FindAll(shortId), Scan(data, shortId));
    if (round % 2 == 0) data.Resize(data.size() - 2);  // both rows go again
    else data.SetId(data.size() - 2, "replaced");
    ASSERT_EQ(data.FindFirst(longId), TifcData::npos) << "round " << round;
  }
  EXPECT_EQ(data.FindAll("replaced").size(), 150u);
}

// Lookups come at random moments, so that changes hit rows inside and beyond the part of the
// table that the index already covers, over ids of every length and rows without values.
TEST(TifcDataIndex, AnswersAsAScanWhateverTheLookupsCatchUpWith) {
  using namespace std::string_literals;
  const std::vector<std::string> ids = {"",  "\0"s, "7",  "8",   "1234567", "12345678", "\xFF\xFF"s,
                                        "99999999999", "long id number one", "long id number two"};
  for (const unsigned seed : {11u, 12u, 13u, 14u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    TifcData data;
    auto anyId = [&] { return ids[random() % ids.size()]; };
    auto anyRow = [&] { return random() % data.size(); };
    for (int step = 0; step < 8000; ++step) {
      const unsigned action = random() % 100;
      if (action < 45 || data.empty()) {
        data.Append(RowWithId(anyId()));
      } else if (action < 50) {
        data.Append(TifcRow{"IfcSlab", {}});
      } else if (action < 62) {
        data.SetId(anyRow(), anyId());
      } else if (action < 74) {
        data.SetCell(anyRow(), random() % 3, anyId());
      } else if (action < 78) {
        data.Row(anyRow()).IfcClass = "IfcWall";  // not an id: changes no answer
      } else if (action < 84) {
        data.Resize(random() % (data.size() + 1));
      } else if (action < 89) {
        data.Resize(data.size() + random() % 4);
      } else if (action < 91) {
        data.Reserve(data.size() + random() % 50);
      } else if (action == 91 && step % 7 == 0) {
        data.Clear();
      } else {
        // Sometimes one lookup, sometimes a full check; both bring the index up to date.
        const std::string key = anyId();
        const std::vector<size_t> expected = Scan(data, key);
        ASSERT_EQ(data.FindFirst(key), expected.empty() ? TifcData::npos : expected.front()) << "step " << step;
        if (action % 3 == 0) {
          for (const std::string& id : ids) ASSERT_EQ(data.FindAll(id), Scan(data, id)) << "step " << step;
        }
        if (action % 3 == 1) {
          // Many ids at once: each found one's first row, in turn, after what the list held.
          std::vector<size_t> expectedRows{42};
          for (const std::string& id : ids)
            if (const std::vector<size_t> rows = Scan(data, id); !rows.empty()) expectedRows.push_back(rows.front());
          std::vector<size_t> rows{42};
          data.FindFirstOfEach(ids, rows);
          ASSERT_EQ(rows, expectedRows) << "step " << step;
        }
      }
    }
  }
}

}  // namespace
}  // namespace qto::model
