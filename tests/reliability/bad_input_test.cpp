// The catalogue of bad input, end to end: the real `qto` runs on each case, and whatever happens it
// must not crash or hang, must exit with the code the case calls for and a message that names the
// problem, must leave no temporary file behind, and must leave the outputs of an earlier run as
// they were when it fails. Where the conversion or the load defines what odd input gives, the case
// checks that output; elsewhere it checks a clear error.
//
// Faults that a test cannot cause directly are made real: a full disk is a file-size limit
// (writes past it fail with EFBIG, as on a full disk), and rights that root would ignore are
// checked by running `qto` as the user nobody.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <random>
#include <string>

#include "convert/conversion_run.h"
#include "convert/convert_fixture.h"
#include "support/test_support.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

// Every file of a folder by name, with its content; a folder, a link or anything else that is not
// a plain file by its kind.
Files Snapshot(const fs::path& dir) {
  Files files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename();
    const fs::file_status status = entry.symlink_status();
    if (fs::is_symlink(status)) files[name] = "<link to " + fs::read_symlink(entry.path()).string() + ">";
    else if (fs::is_directory(status)) files[name] = "<folder>";
    else if (!fs::is_regular_file(status)) files[name] = "<special>";
    else files[name] = test::ReadFile(entry.path());
  }
  return files;
}

// A class file is whole: its title counts its rows, every row has as many cells as the header,
// and every line ends with CR LF.
void ExpectWholeClassFile(const std::string& name, const std::string& content) {
  SCOPED_TRACE(name);
  ASSERT_GE(content.size(), 2u);
  ASSERT_EQ(content.substr(content.size() - 2), "\r\n");
  std::vector<std::string> lines;
  for (size_t from = 0; from < content.size();) {
    const size_t end = content.find("\r\n", from);
    lines.push_back(content.substr(from, end - from));
    from = end + 2;
  }
  ASSERT_GE(lines.size(), 2u);
  const std::string className = name.substr(0, name.size() - 4);
  EXPECT_EQ(lines[0], className + "(" + std::to_string(lines.size() - 2) + ")");
  const auto cells = [](const std::string& line) { return std::count(line.begin(), line.end(), '\t'); };
  for (size_t i = 2; i < lines.size(); ++i) {
    EXPECT_EQ(cells(lines[i]), cells(lines[1])) << "row " << i - 1;
    EXPECT_EQ(lines[i].find('\n'), std::string::npos) << "row " << i - 1;
  }
}

bool RunningAsRoot() { return ::geteuid() == 0; }

// Runs what follows as the user nobody when this process is root, since root may write and read
// anything; empty when that is not possible.
std::string AsNobody() {
  if (!RunningAsRoot()) return " ";
  if (::access("/usr/bin/setpriv", X_OK) != 0) return "";
  return "setpriv --reuid=65534 --regid=65534 --clear-groups ";
}

// Writes past this many bytes fail as on a full disk; the shell ignores the signal the kernel
// sends with the failure, so that `qto` sees the failed write.
constexpr const char* kFullDiskAt128K = "ulimit -f 256; trap '' XFSZ; ";

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("fixture text not found: " + from);
  return text.replace(at, from.size(), to);
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string Garbage(size_t size) {
  std::mt19937 random(9);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// What a case leaves: the exit code, the message and the files.
struct Expected {
  int exitCode = 0;
  std::string message;  // in standard error; after "qto: " when the run fails
};

// The shipped data files and the real `qto` in a folder of their own (a case may break them), a
// project folder holding our sample house and its class files from an earlier conversion.
class BadInput : public ::testing::Test {
 public:
  BadInput() {
    fs::copy(QTO_SOURCE_DIR "/data", bin.path(), fs::copy_options::recursive);
    fs::copy_file(test::BinDir() + "qto", bin / "qto");
    house = test::ReadFile(QTO_SOURCE_DIR "/samples/demo-house.ifc");
    test::WriteFile(project / "model.ifc", house);
    ConversionTables tables;
    ConvertsIfcFileToCsv(tables, bin.dir(), project.dir(), "model.ifc", [](std::string_view) {});
    converted = Snapshot(project.path());
  }

  // Runs `qto` with `arguments` after the shell `prefix`, in a subshell of its own so that both may
  // redirect; a run that takes longer than a minute counts as a hang.
  test::RunResult Qto(const std::string& arguments, const std::string& prefix = "") {
    return test::Run("(" + prefix + "timeout 60 " + test::ShellQuote((bin / "qto").string()) + " " + arguments + ")");
  }

  // The checks every case shares. A failed run leaves the project folder exactly as it found it; a
  // conversion leaves only whole class files.
  void Check(const test::RunResult& result, const Expected& expected, const Files& before, bool conversion = true) {
    EXPECT_NE(result.exitCode, 124) << "qto hung";
    EXPECT_EQ(result.exitCode, expected.exitCode) << result.err;
    if (expected.exitCode != 0) {
      EXPECT_NE(result.err.find("qto: "), std::string::npos) << result.err;
      EXPECT_EQ(result.err.back(), '\n');
    }
    if (!expected.message.empty()) {
      EXPECT_NE(result.err.find(expected.message), std::string::npos) << result.err;
    }
    EXPECT_EQ(result.err.find("Sanitizer"), std::string::npos) << result.err;
    EXPECT_TRUE(test::TemporaryFiles(project.path()).empty());
    EXPECT_TRUE(test::TemporaryFiles(bin.path()).empty());
    Files after = Snapshot(project.path());
    if (expected.exitCode != 0) {
      // A conversion that failed after it replaced a file leaves its manifest unfinished, so that
      // the load refuses the folder until it is converted again; the rest is as it was.
      const std::string manifest(kManifestFileName);
      Files was = before;
      if (conversion && after.count(manifest) && after[manifest] != was[manifest]) {
        EXPECT_TRUE(after[manifest].starts_with("Conversion\tunfinished\r\n")) << after[manifest];
        after.erase(manifest);
        was.erase(manifest);
      }
      EXPECT_TRUE(after == was) << "the project folder changed";
    }
    if (!conversion) return;
    for (const auto& [name, content] : after)
      if (name.ends_with(".csv") && name[0] != '_' && content[0] != '<') ExpectWholeClassFile(name, content);
  }

  std::string ProjectFile(const std::string& name) const { return (project / name).string(); }
  std::string BinFile(const std::string& name) const { return (bin / name).string(); }

  test::TempDir bin;
  test::TempDir project;
  std::string house;  // our sample house, as an IFC file
  Files converted;    // its class files and the IFC file, as the earlier conversion left them
};

class BadIfcFile : public BadInput {
 public:
  std::string ClassFile(const std::string& name) { return test::ReadFile(project / (name + ".csv")); }
  // The data rows of a class file.
  std::vector<std::string> Rows(const std::string& name) {
    std::vector<std::string> rows;
    const std::string content = ClassFile(name);
    size_t from = 0;
    for (int skip = 0; skip < 2; ++skip) from = content.find("\r\n", from) + 2;
    while (from < content.size()) {
      const size_t end = content.find("\r\n", from);
      rows.push_back(content.substr(from, end - from));
      from = end + 2;
    }
    return rows;
  }
  std::string CellOfRow(const std::string& className, const std::string& id, int cell) {
    for (const std::string& row : Rows(className)) {
      if (!row.starts_with(id + "\t")) continue;
      size_t from = 0;
      for (int i = 0; i < cell; ++i) from = row.find('\t', from) + 1;
      return row.substr(from, row.find('\t', from) - from);
    }
    return "<no row " + id + ">";
  }
};

struct ConvertCase {
  const char* name;
  // Makes the IFC file's text from our sample house; may also change the folders.
  std::function<std::string(BadIfcFile& fixture, const std::string& house)> arrange;
  Expected expected;
  std::function<void(BadIfcFile& fixture)> verify = {};  // more checks of the output
  const char* prefix = "";                         // for the shell that runs qto
  const char* options = "";                        // of qto convert
};

TEST_F(BadIfcFile, Catalogue) {
  const std::string notStep = ": not a STEP file";
  const std::string cutShort = ": the file is cut short: it ends at line ";
  const ConvertCase cases[] = {
      {"empty file", [](auto&, const std::string&) { return std::string(); }, {1, notStep}},
      {"no DATA section",
       [](auto&, const std::string& h) { return h.substr(0, h.find("DATA;")) + "END-ISO-10303-21;\r\n"; },
       {1, ": not a STEP file: it has no DATA section"}},
      {"binary garbage", [](auto&, const std::string&) { return Garbage(1 << 16); }, {1, notStep}},
      {"binary garbage after a STEP header",
       [](auto&, const std::string& h) { return h.substr(0, h.find("DATA;") + 7) + Garbage(1 << 16); },
       {1, cutShort}},
      {"binary garbage after a STEP header, taken as far as it goes",
       [](auto&, const std::string& h) { return h.substr(0, h.find("DATA;") + 7) + Garbage(1 << 16); },
       {0, "without \"ENDSEC;\" and \"END-ISO-10303-21;\"; taken off as far as it goes"}, [](BadIfcFile&) {}, "",
       "--allow-truncated"},
      {"NUL bytes in a string and in a comment between instances",
       [](auto&, const std::string& h) {
         return Replace(Replace(h, "'Living room'", std::string("'Living\0room'", 13)), "#61=",
                        std::string("/*\0\0*/\r\n#61=", 12));
       },
       {0, ""},
       [](BadIfcFile& self) {
         EXPECT_EQ(self.Rows("IfcSpace").size(), 5u);
         EXPECT_EQ(self.CellOfRow("IfcSpace", "60", 8), std::string("'Living\0room'", 13));
       }},
      {"cut in the middle of an instance",
       [](auto&, const std::string& h) { return h.substr(0, h.find("#61=IFCSPACE(") + 30); }, {1, cutShort}},
      {"cut in the middle of an instance, taken as far as it goes",
       [](auto&, const std::string& h) { return h.substr(0, h.find("#61=IFCSPACE(") + 30); },
       {0, "taken off as far as it goes (--allow-truncated)"},
       [](BadIfcFile& self) {
         EXPECT_EQ(self.CellOfRow("IfcSpace", "60", 8), "'Living room'");
         EXPECT_EQ(self.CellOfRow("IfcBuildingStorey", "53", 3), "'Upper floor'");
       },
       "", "--allow-truncated"},
      {"cut in the middle of a string",
       [](auto&, const std::string& h) { return h.substr(0, h.find("'Living room'") + 5); }, {1, cutShort}},
      {"cut in the middle of a string, taken as far as it goes",
       [](auto&, const std::string& h) { return h.substr(0, h.find("'Living room'") + 5); },
       {0, "taken off as far as it goes (--allow-truncated)"},
       [](BadIfcFile& self) {
         EXPECT_EQ(self.CellOfRow("IfcBuildingStorey", "53", 3), "'Upper floor'");
         EXPECT_LE(self.Rows("IfcSpace").size(), 1u);
       },
       "", "--allow-truncated"},
      {"CR-only line ends",
       [](auto&, const std::string& h) { return ReplaceAll(ReplaceAll(h, "\r\n", "\r"), "\n", "\r"); }, {0, ""},
       [](BadIfcFile& f) {
         // Line breaks outside strings carry no meaning: the same class files as with CR LF.
         // The manifest names the source's size and digest, which differ.
         for (const auto& [name, content] : Snapshot(f.project.path()))
           if (name.ends_with(".csv") && name != kManifestFileName) {
             EXPECT_EQ(content, f.converted.at(name)) << name;
           }
       }},
      {"invalid UTF-8",
       [](auto&, const std::string& h) { return Replace(h, "'Living room'", "'Living \xff\xfe room \xc3'"); },
       {0, "strings that are not UTF-8 read as ISO 8859-1 (Latin-1): 1 string"},
       [](BadIfcFile& f) {
         // Each byte that begins no UTF-8 character is the ISO 8859-1 character of that code.
         EXPECT_EQ(f.CellOfRow("IfcSpace", "60", 8), "'Living \xc3\xbf\xc3\xbe room \xc3\x83'");
       }},
      {"an id repeated",
       [](auto&, const std::string& h) {
         return Replace(h, "#65=", "#60=IFCZONE('0dup',#5,'Zone of a repeated id',$,$);\r\n#65=");
       },
       {1, "the instance id #60 is given twice, at line "}},
      {"references to missing ids",
       [](auto&, const std::string& h) { return Replace(h, "#52,(#60,#61,#62)", "#998,(#60,#999,#61,#62)"); }, {0, ""},
       [](BadIfcFile& self) {
         EXPECT_EQ(self.CellOfRow("IfcRelAggregates", "65", 5), "");
         EXPECT_EQ(self.CellOfRow("IfcRelAggregates", "65", 6), "(3) IfcSpace 60 61 62");
       }},
      {"references in a cycle",
       [](auto&, const std::string& h) {
         return Replace(h, "#65=",
                        "#200=IFCRELAGGREGATES('0c1',#5,$,$,#201,(#200));\r\n"
                        "#201=IFCRELAGGREGATES('0c2',#5,$,$,#200,(#201,#200));\r\n#65=");
       },
       {0, ""},
       [](BadIfcFile& self) {
         EXPECT_EQ(self.CellOfRow("IfcRelAggregates", "200", 5), "IfcRelAggregates 201");
         EXPECT_EQ(self.CellOfRow("IfcRelAggregates", "201", 6), "(2) IfcRelAggregates 201 200");
       }},
      {"ten thousand references in one list",
       [](auto&, const std::string& h) {
         std::string list = "#60";
         for (int i = 0; i < 10000; ++i) list += i % 2 ? ",#52" : ",#61";
         return Replace(h, "#52,(#60,#61,#62)", "#52,(" + list + ")");
       },
       {0, ""},
       [](BadIfcFile& f) {
         const std::string cell = f.CellOfRow("IfcRelAggregates", "65", 6);
         EXPECT_TRUE(cell.starts_with("(5001) IfcSpace 60 61 61 ")) << cell.substr(0, 80);
         EXPECT_NE(cell.find("   (5000) IfcBuildingStorey 52 52 "), std::string::npos);
       }},
      {"the IFC file is a folder",
       [](BadIfcFile& f, const std::string&) {
         fs::create_directory(f.project / "folder.ifc");
         return std::string("unused");
       },
       {1, "folder.ifc: is a folder, not a file"}},
      {"the IFC file is missing",
       [](BadIfcFile&, const std::string&) { return std::string("unused"); },
       {1, "missing.ifc: cannot open for reading: No such file or directory"}},
      {"the substitution file is missing",
       [](BadIfcFile& f, const std::string& h) {
         fs::remove(f.bin / "QTO-accents.txt");
         return h;
       },
       {1, "QTO-accents.txt: cannot open for reading: No such file or directory"}},
      {"the schema's class list is a folder",
       [](BadIfcFile& f, const std::string& h) {
         fs::remove(f.bin / "ifc2csv" / "C2V-IfcClassList.txt");
         fs::create_directory(f.bin / "ifc2csv" / "C2V-IfcClassList.txt");
         return h;
       },
       {1, "C2V-IfcClassList.txt: is a folder, not a file"}},
      {"a fields file of the schema is missing",
       [](BadIfcFile& f, const std::string& h) {
         fs::remove(f.bin / "ifc2csv" / "C2V-IfcBuildingStorey.txt");
         return h;
       },
       {1, "C2V-IfcBuildingStorey.txt: cannot open for reading"}},
      {"a class file's place is taken by a folder",
       [](BadIfcFile& f, const std::string& h) {
         fs::remove(f.project / "IfcSpace.csv");
         fs::create_directory(f.project / "IfcSpace.csv");
         return h;
       },
       {1, "IfcSpace.csv: cannot write: a folder stands in the file's place"}},
      {"the disk fills while a class file is written",
       [](auto&, const std::string& h) { return Replace(h, "'Living room'", "'" + std::string(1 << 20, 'x') + "'"); },
       {1, "IfcSpace.csv: cannot write: File too large"}, {}, kFullDiskAt128K},
  };
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the earlier conversion's outputs.
    for (const auto& entry : fs::directory_iterator(project.path())) fs::remove_all(entry.path());
    for (const auto& [name, content] : converted) test::WriteFile(project / name, content);
    fs::remove_all(bin.path() / "ifc2csv");
    fs::copy(QTO_SOURCE_DIR "/data/ifc2csv", bin / "ifc2csv");
    test::WriteFile(bin / "QTO-accents.txt", test::ReadFile(QTO_SOURCE_DIR "/data/QTO-accents.txt"));

    std::string file = "model.ifc";
    if (std::string(c.name) == "the IFC file is a folder") file = "folder.ifc";
    if (std::string(c.name) == "the IFC file is missing") file = "missing.ifc";
    const std::string text = c.arrange(*this, house);
    if (file == "model.ifc") test::WriteFile(project / file, text);
    const Files before = Snapshot(project.path());
    const test::RunResult result =
        Qto("convert " + std::string(c.options) + " " + test::ShellQuote(ProjectFile(file)), c.prefix);
    Check(result, c.expected, before);
    if (c.verify && result.exitCode == 0) c.verify(*this);
  }
}

// The runs as another user: rights that root would pass over.
TEST_F(BadIfcFile, ReadOnlyFolderAndUnreadableFileAsAnotherUser) {
  const std::string nobody = AsNobody();
  if (nobody.empty()) GTEST_SKIP() << "running as root without setpriv: no user without rights to run qto as";
  // The project folder may be read but not written by the user qto runs as.
  fs::permissions(project.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  if (!RunningAsRoot()) fs::permissions(project.path(), fs::perms::owner_write, fs::perm_options::remove);
  Files before = Snapshot(project.path());
  test::RunResult result = Qto("convert " + test::ShellQuote(ProjectFile("model.ifc")), nobody);
  Check(result, {1, "IfcProject.csv: cannot create: Permission denied"}, before);

  fs::permissions(project / "model.ifc", fs::perms::none);
  result = Qto("convert " + test::ShellQuote(ProjectFile("model.ifc")), nobody);
  Check(result, {1, "model.ifc: cannot open for reading: Permission denied"}, before);
}

// A line of 100 MB: the run goes on and writes it whole into its cell.
TEST_F(BadIfcFile, LargeInputAHundredMegabyteLine) {
  const std::string name(100u << 20, 'x');
  test::WriteFile(project / "model.ifc", Replace(house, "'Living room'", "'" + name + "'"));
  const Files before = Snapshot(project.path());
  const test::RunResult result = Qto("convert " + test::ShellQuote(ProjectFile("model.ifc")));
  Check(result, {0, ""}, before);
  EXPECT_EQ(CellOfRow("IfcSpace", "60", 8), "'" + name + "'");
  EXPECT_EQ(CellOfRow("IfcSpace", "61", 3), "'0.02'");
}

struct LoadCase {
  const char* name;
  std::function<void(BadInput& fixture)> arrange;  // breaks the project or the data files
  Expected expected;
  const char* prefix = "";
};

// The class files are broken by hand, as no conversion leaves them: without the manifest, which
// would refuse them all alike (the manifest's own cases are in conversion_manifest_test.cpp).
class BadProject : public BadInput {
 public:
  BadProject() {
    fs::remove(project / std::string(kManifestFileName));
    converted = Snapshot(project.path());
  }
};

// `qto browse` on a converted project with one thing broken. A browse writes nothing, so the
// project folder must come out exactly as it went in.
TEST_F(BadProject, Catalogue) {
  const auto write = [](const char* name, std::function<std::string(const std::string&)> change) {
    return [name, change](BadInput& f) {
      test::WriteFile(f.project / name, change(f.converted.count(name) ? f.converted.at(name) : ""));
    };
  };
  const auto remove = [](const char* file, bool inBin) {
    return [file, inBin](BadInput& f) { fs::remove((inBin ? f.bin : f.project) / file); };
  };
  const auto folder = [](const char* file, bool inBin) {
    return [file, inBin](BadInput& f) {
      const fs::path path = (inBin ? f.bin : f.project) / file;
      fs::remove(path);
      fs::create_directory(path);
    };
  };
  const std::string missing = ": cannot open for reading: No such file or directory";
  const LoadCase cases[] = {
      {"a class file with a million cells in a row",
       write("IfcSpace.csv",
             [](const std::string& old) {
               std::string cells;
               for (int i = 0; i < 1000000; ++i) cells += "\t'x'";
               return Replace(old, "'Living room'\t", "'Living room'\t" + cells);
             }),
       {0, ""}},
      {"ten thousand groups in one reference list",
       write("IfcRelAggregates.csv",
             [](const std::string& old) {
               std::string groups = "(3) IfcSpace 60 61 62";
               for (int i = 0; i < 10000; ++i) groups += "   (1) IfcSpace " + std::to_string(100000 + i);
               return Replace(old, "(3) IfcSpace 60 61 62", groups);
             }),
       {0, ""}},
      {"an empty class file", write("IfcSpace.csv", [](const std::string&) { return std::string(); }), {0, ""}},
      {"a class file of binary garbage",
       write("IfcRelAggregates.csv", [](const std::string&) { return Garbage(1 << 16); }), {0, ""}},
      {"a class file with NUL bytes",
       write("IfcSpace.csv", [](const std::string& old) { return ReplaceAll(old, "\t", std::string("\t\0", 2)); }),
       {0, ""}},
      {"a class file with CR-only line ends",
       write("IfcSpace.csv", [](const std::string& old) { return ReplaceAll(old, "\r\n", "\r"); }), {0, ""}},
      {"a class file with rows cut short",
       write("IfcBuildingStorey.csv", [](const std::string& old) { return old.substr(0, old.size() - 40); }), {0, ""}},
      {"a required class file is missing", remove("IfcBuildingStorey.csv", false),
       {1, "IfcBuildingStorey.csv" + missing}},
      {"a class file's place is taken by a folder", folder("IfcSpace.csv", false),
       {1, "IfcSpace.csv: is a folder, not a file"}},
      // A project folder unpacked from an archive may hold anything in a class file's place: a
      // named pipe would block the load for ever, a link to a device would fill the memory.
      {"a class file's place is taken by a named pipe",
       [](BadInput& f) {
         fs::remove(f.project / "IfcBuildingStorey.csv");
         ::mkfifo((f.project / "IfcBuildingStorey.csv").c_str(), 0644);
       },
       {1, "IfcBuildingStorey.csv: is not a regular file"}},
      {"a class file is a link to an endless device",
       [](BadInput& f) {
         fs::remove(f.project / "IfcSpace.csv");
         fs::create_symlink("/dev/zero", f.project / "IfcSpace.csv");
       },
       {1, "IfcSpace.csv: is not a regular file"}},
      {"a configuration file is a link to an endless device",
       [](BadInput& f) {
         fs::remove(f.bin / "QTO-PSetsToRead.txt");
         fs::create_symlink("/dev/zero", f.bin / "QTO-PSetsToRead.txt");
       },
       {1, "QTO-PSetsToRead.txt: is not a regular file"}},
      {"a configuration file is missing", remove("QTO-col-SpaceCommon.txt", true),
       {1, "QTO-col-SpaceCommon.txt" + missing}},
      {"an optional configuration file is missing", remove("QTO-InformationClasssificationSystemsTables.txt", true),
       {0, "QTO-InformationClasssificationSystemsTables.txt" + missing}},
      {"a column-definition file is missing", remove("QTO-IfcSpace.txt", true), {1, "QTO-IfcSpace.txt" + missing}},
      {"a configuration file's place is taken by a folder", folder("QTO-BldgElementClasses.txt", true),
       {1, "QTO-BldgElementClasses.txt: is a folder, not a file"}},
      // Its lines would name class files to open: garbage names none.
      {"a configuration file of binary garbage",
       [](BadInput& f) { test::WriteFile(f.bin / "QTO-BldgElementClasses.txt", Garbage(1 << 12)); },
       {1, "QTO-BldgElementClasses.txt: line 1: "}},
      {"the substitution file is missing", remove("QTO-accents.txt", true), {1, "QTO-accents.txt" + missing}},
      {"the project folder is missing",
       [](BadInput& f) {
         for (const auto& entry : fs::directory_iterator(f.project.path())) fs::remove_all(entry.path());
       },
       {1, "IfcProject.csv" + missing}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(project.path())) fs::remove_all(entry.path());
    for (const auto& [name, content] : converted) test::WriteFile(project / name, content);
    for (const auto& entry : fs::directory_iterator(QTO_SOURCE_DIR "/data"))
      if (entry.is_regular_file()) {
        fs::remove_all(bin.path() / entry.path().filename());
        fs::copy_file(entry.path(), bin.path() / entry.path().filename());
      }
    c.arrange(*this);
    const Files before = Snapshot(project.path());
    const test::RunResult result = Qto("browse " + test::ShellQuote(project.dir()), c.prefix);
    Check(result, c.expected, before, false);
    EXPECT_TRUE(Snapshot(project.path()) == before) << "a browse changed the project folder";
  }
}

// The extra cells of a long row are ignored, and every group of a long reference list is read: the
// grids are those of the project as converted.
TEST_F(BadProject, ExtraCellsAndGroupsLeaveTheGridsAsTheyWere) {
  const test::RunResult plain = Qto("browse " + test::ShellQuote(project.dir()));
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  std::string cells;
  for (int i = 0; i < 1000000; ++i) cells += "\t'x'";
  test::WriteFile(project / "IfcSpace.csv", Replace(converted.at("IfcSpace.csv"), "\r\n61\t", cells + "\r\n61\t"));
  std::string groups = "(3) IfcSpace 60 61 62";
  for (int i = 0; i < 10000; ++i) groups += "   (1) IfcSpace " + std::to_string(100000 + i);
  test::WriteFile(project / "IfcRelAggregates.csv",
                  Replace(converted.at("IfcRelAggregates.csv"), "(3) IfcSpace 60 61 62", groups));
  const test::RunResult odd = Qto("browse " + test::ShellQuote(project.dir()));
  EXPECT_EQ(odd.exitCode, 0) << odd.err;
  // The grids list the spaces of the storey that have rows: ids without one add nothing.
  EXPECT_TRUE(odd.out == plain.out) << odd.out.substr(0, 1500);
}

TEST_F(BadProject, UnreadableConfigurationAsAnotherUser) {
  const std::string nobody = AsNobody();
  if (nobody.empty()) GTEST_SKIP() << "running as root without setpriv: no user without rights to run qto as";
  fs::permissions(bin / "QTO-col-SpaceCommon.txt", fs::perms::none);
  const Files before = Snapshot(project.path());
  const test::RunResult result = Qto("browse " + test::ShellQuote(project.dir()), nobody);
  Check(result, {1, "QTO-col-SpaceCommon.txt: cannot open for reading: Permission denied"}, before, false);
}

// The reports of `qto takeoff`: a report that cannot be written is a clear error, and the reports
// of an earlier take-off stay as they were.
TEST_F(BadProject, ReportsThatCannotBeWritten) {
  if (AsNobody().empty()) GTEST_SKIP() << "running as root without setpriv: no user without rights to run qto as";
  // A space whose name alone is larger than the file-size limit below.
  test::WriteFile(project / "model.ifc", Replace(house, "'Living room'", "'" + std::string(1 << 20, 'x') + "'"));
  ConversionTables tables;
  ConvertsIfcFileToCsv(tables, bin.dir(), project.dir(), "model.ifc", [](std::string_view) {});
  const struct {
    const char* name;
    std::function<void(BadInput& fixture)> arrange;
    Expected expected;
    std::string prefix;
  } cases[] = {
      {"a report's place is taken by a folder",
       [](BadInput& f) {
         fs::remove(f.project / "_Space_QTO.csv");
         fs::create_directory(f.project / "_Space_QTO.csv");
       },
       {1, "_Space_QTO.csv: cannot write: a folder stands in the file's place"}, ""},
      {"the disk fills while a report is written", [](BadInput&) {},
       {1, "_Space_QTO.csv: cannot write: File too large"}, kFullDiskAt128K},
      {"a read-only project folder",
       [](BadInput& f) {
         fs::permissions(f.project.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                               fs::perms::others_read | fs::perms::others_exec);
         if (!RunningAsRoot()) fs::permissions(f.project.path(), fs::perms::owner_write, fs::perm_options::remove);
       },
       {1, "_Space_QTO.csv: cannot create: Permission denied"}, AsNobody()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(project / "_Space_QTO.csv");
    test::WriteFile(project / "_Space_QTO.csv", "an earlier space report\r\n");
    test::WriteFile(project / "_BldgElement_QTO.csv", "an earlier element report\r\n");
    c.arrange(*this);
    const Files before = Snapshot(project.path());
    const test::RunResult result = Qto("takeoff " + test::ShellQuote(project.dir()), c.prefix);
    Check(result, c.expected, before, false);
    EXPECT_EQ(result.out, "");
    fs::permissions(project.path(), fs::perms::owner_all, fs::perm_options::add);
  }
}

// Paths or grids printed to a full disk never reach their reader: the job failed, though the
// reports themselves were written whole.
TEST_F(BadProject, AFullStandardOutputIsAFailure) {
  const test::RunResult takeoff = Qto("takeoff " + test::ShellQuote(project.dir()) + " >/dev/full");
  EXPECT_EQ(takeoff.exitCode, 1) << takeoff.err;
  EXPECT_TRUE(takeoff.err.ends_with("qto: standard output: cannot write\n")) << takeoff.err;
  const Files written = Snapshot(project.path());
  ASSERT_TRUE(written.count("_Space_QTO.csv") && written.count("_BldgElement_QTO.csv"));
  EXPECT_TRUE(test::TemporaryFiles(project.path()).empty());
  const test::RunResult again = Qto("takeoff " + test::ShellQuote(project.dir()));
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_TRUE(Snapshot(project.path()) == written);

  const test::RunResult browse = Qto("browse " + test::ShellQuote(project.dir()) + " >/dev/full");
  EXPECT_EQ(browse.exitCode, 1) << browse.err;
  EXPECT_TRUE(browse.err.ends_with("qto: standard output: cannot write\n")) << browse.err;
}

}  // namespace
}  // namespace qto::test
