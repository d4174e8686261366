// Zipped IFC files: which files are read as archives, how much they may inflate to, and every way an
// archive can be wrong, each an error naming the archive that leaves the class files of an earlier
// conversion as they were.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "convert/archive_fixture.h"
#include "convert/conversion_run.h"
#include "convert/convert_fixture.h"
#include "convert/ifc_archive.h"
#include "text/error.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

const fs::path kHouse = fs::path(QTO_SOURCE_DIR) / "samples" / "demo-house.ifc";

// Every file of a folder with its content.
std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) files[entry.path().filename()] = test::ReadFile(entry.path());
  return files;
}

void Convert(const test::TempDir& project, const std::string& name, const Progress& progress = {}) {
  ConversionTables tables;
  LogLines log;
  ConvertsIfcFileToCsv(tables, test::BinDir(), project.dir(), name, log.sink(), progress);
}

// The bytes of an archive of the entries.
std::string ZipBytes(const std::vector<ZipEntry>& entries) {
  test::TempDir scratch;
  WriteZip(scratch / "a.zip", entries);
  return test::ReadFile(scratch / "a.zip");
}

TEST(IfcArchive, IsKnownByItsNameOrByItsFirstBytes) {
  const struct {
    const char* name;
    std::string_view firstBytes;
    bool archive;
  } cases[] = {
      {"m.ifczip", "", true},
      {"dir/M.IFCZIP", "ISO-10303-21;", true},  // the name decides; the reader then says what is wrong
      {"m.IfcZip", "", true},
      {"m.ifc", std::string_view("PK\x03\x04\x14\0", 6), true},  // a zipped model renamed
      {"m.ifc", "ISO-10303-21;", false},
      {"m.ifc", "PK", false},
      {"m.ifczip.bak", "", false},
      {"m.zip", "", false},
      {"ifczip", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsIfcArchive(c.name, c.firstBytes), c.archive) << c.name << " beginning " << c.firstBytes;
}

TEST(IfcArchive, TheCapIsTheEnvironmentsOrTheMemoryAvailableUpTo4GiB) {
  {
    ScopedEnv unset("QTO_MAX_INFLATED_BYTES", "");
    const std::uint64_t cap = InflatedSizeCap();
    EXPECT_GT(cap, std::uint64_t{64} << 20) << "too little for a real model";
    EXPECT_LE(cap, std::uint64_t{4} << 30);
  }
  for (const auto& [value, cap] : {std::pair{"1000", 1000ull}, std::pair{"0", 0ull},
                                   std::pair{"17179869184", 17179869184ull}}) {
    ScopedEnv set("QTO_MAX_INFLATED_BYTES", value);
    EXPECT_EQ(InflatedSizeCap(), cap) << value;
  }
  for (const char* value : {"12k", "-1", " 5", "5 ", "1e9", "99999999999999999999999"}) {
    ScopedEnv set("QTO_MAX_INFLATED_BYTES", value);
    try {
      InflatedSizeCap();
      ADD_FAILURE() << value << " was taken";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()),
                "QTO_MAX_INFLATED_BYTES is '" + std::string(value) + "': it must be a whole number of bytes");
    }
  }
}

struct BadArchiveCase {
  const char* name;
  std::function<std::string(const std::string& model)> bytes;
  std::string message;  // after the archive's path and ": "
  std::string cap = "";  // QTO_MAX_INFLATED_BYTES while converting, unless empty
};

// Bytes of the entry's data flipped: deflated data no longer inflate, stored ones fail the check sum.
std::string Damaged(const std::string& model, bool deflated) {
  std::string archive = ZipBytes({{"m.ifc", model, deflated}});
  const size_t data = FirstEntryData(archive);
  for (size_t at = data + 100; at < data + 140; ++at) archive[at] = static_cast<char>(archive[at] ^ 0x5A);
  return archive;
}

std::string WithStatedSize(const std::string& model, std::uint32_t size) {
  std::string archive = ZipBytes({{"m.ifc", model}});
  WriteLittle32(archive, FirstEntryStatedSize(archive), size);
  return archive;
}

// The class files of the sample house converted from m.ifc, then the bad m.ifczip converted into
// the same folder: an error naming the archive, and every file as it was.
TEST(IfcArchive, ABadArchiveIsAnErrorNamingItAndKeepsTheEarlierClassFiles) {
  const std::string model = test::ReadFile(kHouse);
  const std::string size = std::to_string(model.size());
  const BadArchiveCase cases[] = {
      {"damaged deflated data", [](const std::string& m) { return Damaged(m, true); }, "m.ifc is damaged: "},
      {"damaged stored data", [](const std::string& m) { return Damaged(m, false); }, "m.ifc is damaged: CRC error"},
      {"truncated", [](const std::string& m) { const std::string a = ZipBytes({{"m.ifc", m}}); return a.substr(0, a.size() / 2); },
       "cannot read as a zip archive: Not a zip archive"},
      {"a STEP file named .ifczip", [](const std::string& m) { return m; }, "cannot read as a zip archive: Not a zip archive"},
      {"empty", [](const std::string&) { return EmptyZip(); }, "holds no .ifc file (the archive is empty)"},
      {"no model", [](const std::string&) { return ZipBytes({{"docs/", ""}, {"docs/readme.txt", "r"}, {"plan.png", "p"}, {"__MACOSX/._m.ifc", "x"}}); },
       "holds no .ifc file (entries: docs/readme.txt, plan.png)"},
      {"two models", [](const std::string& m) { return ZipBytes({{"a.ifc", m}, {"readme.txt", "r"}, {"old/b.IFC", m}}); },
       "holds 2 .ifc files (a.ifc, old/b.IFC): it must hold exactly one"},
      {"stated size too small", [](const std::string& m) { return WithStatedSize(m, 1000); }, "m.ifc is damaged: "},
      {"stated size too large", [](const std::string& m) { return WithStatedSize(m, static_cast<std::uint32_t>(m.size() + 1000)); },
       "m.ifc is damaged: "},
      {"over the cap", [](const std::string& m) { return ZipBytes({{"m.ifc", m}}); },
       "m.ifc inflates to " + size + " bytes, more than the " + std::to_string(model.size() - 1) + " that may be held in memory",
       std::to_string(model.size() - 1)},
  };
  for (const BadArchiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir project;
    fs::copy_file(kHouse, project / "m.ifc");
    ASSERT_NO_THROW(Convert(project, "m.ifc"));
    const std::string bytes = c.bytes(model);
    ASSERT_FALSE(HasFatalFailure());
    test::WriteFile(project / "m.ifczip", bytes);
    const auto before = Files(project.path());
    ASSERT_GT(before.size(), 10u);
    ASSERT_TRUE(before.contains("_Units.csv"));

    std::optional<ScopedEnv> cap;
    if (!c.cap.empty()) cap.emplace("QTO_MAX_INFLATED_BYTES", c.cap);
    try {
      Convert(project, "m.ifczip");
      ADD_FAILURE() << "converted";
    } catch (const Error& error) {
      const std::string expected = (project / "m.ifczip").string() + ": " + c.message;
      EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected) << error.what();
    }
    EXPECT_EQ(Files(project.path()), before);
  }
}

// The model is in memory of its own: the archive may go once read, and the change is still seen.
TEST(IfcArchive, TheModelOutlivesItsArchiveWhoseChangeIsNoticed) {
  std::string model;
  while (model.size() < (3u << 20)) model += "#1=IFCWALL('a',$,(#2,#3),.T.);\r\n";
  test::TempDir dir;
  const std::string path = (dir / "m.ifczip").string();
  WriteZip(path, {{"m.ifc", model}});
  IfcFileText text;
  std::vector<std::uint64_t> inflated;
  text.Read(path, [&](std::uint64_t done, std::uint64_t total) {
    EXPECT_EQ(total, model.size());
    inflated.push_back(done);
  });
  EXPECT_TRUE(text.inflated());
  EXPECT_EQ(inflated.back(), model.size());
  EXPECT_TRUE(std::is_sorted(inflated.begin(), inflated.end()));
  EXPECT_NO_THROW(text.CheckUnchanged(path));

  ASSERT_EQ(::truncate(path.c_str(), 10), 0);
  EXPECT_TRUE(text.text() == model) << "the model changed with its archive";
  try {
    text.CheckUnchanged(path);
    ADD_FAILURE() << "the change went unnoticed";
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.what()), path + ": changed while it was being converted: convert it again once it is written");
  }
  text.Release();
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(text.inflated());
}

// One progress from nothing to the whole model: inflating is its first half, reading the second.
TEST(IfcArchive, ProgressRunsOnceThroughInflatingThenReading) {
  const std::string model = test::ReadFile(kHouse);
  test::TempDir project;
  WriteZip(project / "h.ifczip", {{"h.ifc", model}});
  std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
  Convert(project, "h.ifczip", [&](std::uint64_t done, std::uint64_t total) { calls.emplace_back(done, total); });
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls.front().first, model.size() / 2) << "nothing reported while inflating";
  EXPECT_EQ(calls.back().first, model.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].second, model.size()) << i;
    if (i) {
      EXPECT_GE(calls[i].first, calls[i - 1].first) << "went back at " << i;
    }
  }
}

}  // namespace
}  // namespace qto::test
