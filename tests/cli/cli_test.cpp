/*
 * Drives the qto command line with small STEP files and checks its exit codes, its two output
 * streams and the class files it leaves behind. The fixture sets up a folder with the executable
 * and its data and a separate project folder; a test writes a model into the project folder,
 * converts it through the shell and reads the CSV files back. Expected texts are mostly compared
 * in full, so a change to a log line, an error message or the small schema shows up here. The
 * progress line is tested by calling RunCommandLine directly, because that lets the test say
 * whether there is a terminal.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "app/command_line.h"
#include "convert/convert_fixture.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

// The built `qto` copied into a fresh folder with its own substitution file and a small schema
// beside it, since `qto` finds its data files beside itself; and a project folder.
class Qto : public ::testing::Test {
 protected:
  // The folders are members, so they exist before this body copies into them. Each test has its
  // own copy of the data and may delete part of it, as the missing-schema test does.
  Qto() {
    fs::copy_file(test::BinDir() + "qto", bin / "qto");
    test::WriteAccents(bin);
    test::WriteSchema(bin, test::SmallSchema());
  }

  // The arguments go to the shell as they stand: a caller quotes its own paths and may pass
  // several arguments in one string. Without the underscore the name would be the constructor's.
  test::RunResult Qto_(const std::string& arguments) {
    return test::Run(test::ShellQuote((bin / "qto").string()) + " " + arguments);
  }
  // The options are left unquoted, so "--allow-truncated --replace" arrives as two arguments; the
  // file is quoted and stays one.
  test::RunResult Convert(const fs::path& file, const std::string& options = "") {
    return Qto_("convert " + options + " " + test::ShellQuote(file.string()));
  }

  // Looks at the project folder itself, not at subfolders, and gives the names in no particular
  // order.
  std::vector<std::string> ClassFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(project.path()))
      if (entry.path().extension() == ".csv") names.push_back(entry.path().filename());
    return names;
  }

  test::TempDir bin;
  test::TempDir project;
};

// The attributes follow the small schema. The parentheses inside the quoted name and the relation
// broken over two lines check that neither quotes nor line ends confuse the reader.
const char* const kModel =
    "#1= IFCPROJECT('0abc',$,'Haus',$);\r\n"
    "#10= IFCSPACE('1s',$,'Raum (1)',.ELEMENT.,3.);\r\n"
    "#20= IFCRELAGGREGATES('3r',$,$,$,#1,\r\n  (#10));\r\n";

TEST_F(Qto, ConvertWritesTheClassFilesAndLogsToStandardErrorWhenVerbose) {
  test::WriteFile(project / "model.ifc", test::StepFile(kModel));
  std::string log = "reading QTO-accents.txt\ndone\nreading IfcClassList\n";
  for (const test::SchemaClass& entry : test::SmallSchema()) log += "   reading fields from " + entry.line + "\n   done\n";
  // The model states no units and its one space has no body, hence "none stated" and 0 of 1
  // computed.
  log += "done\nreading model.ifc\ndone.\nConverting from IFC to CSV...\ndone.\nGenerating CSV files...\ndone.\nunits: none stated\n"
         "Computing quantities from the geometry...\ndone.\ncomputed quantities: 0 of 1 spaces and elements; 1 without a body\n";
  test::RunResult result;
  // The same model is converted three times into one folder, which needs no --replace.
  for (const auto& [options, err] : {std::pair<std::string, std::string>{"", ""}, {"--verbose", log}, {"-v", log}}) {
    result = Convert(project / "model.ifc", options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, err) << options;
  }
  // The first line holds the class and its row count. Strings keep their quotes, $ becomes an
  // empty field, .ELEMENT. loses its dots and 3. is written as 3.0.
  EXPECT_EQ(test::ReadFile(project / "IfcSpace.csv"),
            "IfcSpace(1)\r\nID\tGlobalId\tOwnerHistory\tName\tCompositionType\tElevation\r\n"
            "10\t'1s'\t\t'Raum (1)'\tELEMENT\t3.0\r\n");
  // A reference is written as class and id, and a list starts with its count: (#10) becomes "(1)
  // IfcSpace 10".
  EXPECT_NE(test::ReadFile(project / "IfcRelAggregates.csv").find("\tIfcProject 1\t(1) IfcSpace 10\r\n"), std::string::npos);
  // A class file per listed class, the units file, the computed quantities and the manifest.
  EXPECT_EQ(ClassFiles().size(), test::SmallSchema().size() + 3);
}

TEST_F(Qto, ConvertsAFileNamedWithoutAFolderIntoTheCurrentFolder) {
  test::WriteFile(project / "model.ifc", test::StepFile(kModel));
  // A bare file name has an empty parent path, which has to mean the current folder. The cd takes
  // place in the child's shell, so the test process stays where it is.
  const test::RunResult result =
      test::Run("cd " + test::ShellQuote(project.path().string()) + " && " + test::ShellQuote((bin / "qto").string()) + " convert model.ifc");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(fs::exists(project / "IfcProject.csv"));
}

struct BadInputCase {
  const char* name;
  std::string content;  // written as the IFC file unless `arrange` makes something else of it
  // Runs after the content has been written, so a case that wants something else at this path
  // removes the file first.
  std::function<void(const fs::path& file)> arrange;
  const char* message;  // after "qto: " and the file's path
};

// Bad input ends with "qto: ", the file and the reason, exit 1, and no class file or temporary.
TEST_F(Qto, BadInputIsAClearErrorAndWritesNothing) {
  // The garbage is given with its length because it holds NUL bytes, at which a plain C string
  // would end. The pipe has no writer, so opening it to read would block: it has to be refused by
  // its kind.
  const BadInputCase cases[] = {
      {"empty file", "", {}, ": not a STEP file: it does not begin with \"ISO-10303-21;\""},
      {"no DATA section", "ISO-10303-21;\r\nHEADER;\r\nFILE_SCHEMA(('IFC4'));\r\nENDSEC;\r\nEND-ISO-10303-21;\r\n", {},
       ": not a STEP file: it has no DATA section"},
      {"binary garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR#1=IFCSPACE('x');\xff\xfe", 36), {},
       ": not a STEP file: it does not begin with \"ISO-10303-21;\""},
      {"missing file", "", [](const fs::path& file) { fs::remove(file); }, ": cannot open for reading: No such file or directory"},
      {"folder", "", [](const fs::path& file) { fs::remove(file); fs::create_directory(file); }, ": is a folder, not a file"},
      {"named pipe", "", [](const fs::path& file) { fs::remove(file); ::mkfifo(file.c_str(), 0600); }, ": is not a regular file"},
  };
  for (const BadInputCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder per case, so that the search for leftover files sees this case's alone.
    test::TempDir dir;
    const fs::path file = dir / "model.ifc";
    test::WriteFile(file, c.content);
    // Cases with {} hold an empty function, which would throw if called.
    if (c.arrange) c.arrange(file);
    const std::string last = "qto: " + file.string() + c.message + "\n";
    const test::RunResult quiet = Convert(file);
    EXPECT_EQ(quiet.exitCode, 1);
    EXPECT_EQ(quiet.err, last);
    const test::RunResult result = Convert(file, "-v");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    // Without this check a shorter text would make the subtraction below wrap around and substr
    // throw.
    ASSERT_GE(result.err.size(), last.size()) << result.err;
    EXPECT_EQ(result.err.substr(result.err.size() - last.size()), last);
    // The error follows the log line of the step that failed, with no "done." between them.
    EXPECT_NE(result.err.find("reading model.ifc\nqto: "), std::string::npos) << result.err;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      EXPECT_NE(entry.path().extension(), ".csv") << entry.path();
    EXPECT_TRUE(test::TemporaryFiles(dir.path()).empty());
  }
}

TEST_F(Qto, AMissingSchemaIsAnErrorNamingIt) {
  // The model has no zone, yet the run fails: the schema of each listed class is read before the
  // model is.
  fs::remove(bin / "ifc2csv" / "C2V-IfcZone.txt");
  test::WriteFile(project / "model.ifc", test::StepFile(kModel));
  const test::RunResult result = Convert(project / "model.ifc", "-v");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("   reading fields from IfcZone\nqto: " + (bin / "ifc2csv" / "C2V-IfcZone.txt").string() + ": cannot open"),
            std::string::npos) << result.err;
  EXPECT_TRUE(ClassFiles().empty());
}

// A single line of 50 MB and a file that ends inside an instance: the run goes on and gives rows.
TEST_F(Qto, LongLinesAndACutOffFileGiveRows) {
  std::string data = "#1= IFCPROJECT('0abc',$,'Haus',$);\r\n#10= IFCSPACE('1s',$,'";
  // 50u << 20 is 52,428,800 characters, all inside one quoted name.
  data.append(50u << 20, 'x');
  data += "',.ELEMENT.,3.);\r\n#20= IFCRELAGGREGATES('3r',$,$,$,#1,(#10));\r\n";
  test::WriteFile(project / "long.ifc", test::StepFile(data));
  test::RunResult result = Convert(project / "long.ifc");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::string spaces = test::ReadFile(project / "IfcSpace.csv");
  // The 95 characters around the long name are 13 for the class line, 57 for the column titles, 10
  // before the name's text and 15 from its closing quote on.
  EXPECT_EQ(spaces.size(), 95 + (50u << 20)) << spaces.substr(0, 200);
  EXPECT_EQ(spaces.substr(spaces.size() - 15), "'\tELEMENT\t3.0\r\n");

  // The text stops inside the name of #10, so its quote, its instance and the section are all left
  // open.
  test::WriteFile(project / "cut.ifc", test::StepFile("").substr(0, 200) +
                                           "DATA;\r\n#1= IFCPROJECT('0abc',$,'Haus',$);\r\n#10= IFCSPACE('1s',$,'Ra");
  // Refused as it stands, taken off as far as it goes when asked.
  result = Convert(project / "cut.ifc");
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_NE(result.err.find("cut.ifc: the file is cut short: it ends at line 11 without \"ENDSEC;\" and "
                            "\"END-ISO-10303-21;\" (--allow-truncated takes off what it holds)\n"),
            std::string::npos)
      << result.err;
  // The earlier conversion's class files stay.
  EXPECT_EQ(test::ReadFile(project / "IfcSpace.csv").size(), 95 + (50u << 20));
  // The folder still holds the files made from long.ifc, a different model, hence --replace.
  result = Convert(project / "cut.ifc", "--allow-truncated --replace");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("qto: warning: "), std::string::npos) << result.err;
  EXPECT_EQ(test::ReadFile(project / "IfcProject.csv"), "IfcProject(1)\r\nID\tGlobalId\tOwnerHistory\tName\tLongName\r\n1\t'0abc'\t\t'Haus'\t\r\n");
  // The space whose instance was cut still counts as a row; its fields are not checked here.
  EXPECT_EQ(test::ReadFile(project / "IfcSpace.csv").substr(0, 12), "IfcSpace(1)\r");
}

TEST_F(Qto, AReadOnlyFolderIsAnErrorAndKeepsTheOldFiles) {
  test::WriteFile(project / "model.ifc", test::StepFile(kModel));
  test::WriteFile(project / "IfcProject.csv", "old");
  // Taking write permission from the folder stops new files from being created in it, while the
  // model can still be read.
  fs::permissions(project.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // Root passes permission checks whatever the mode bits say, so the error could not occur.
  if (::access(project.path().c_str(), W_OK) == 0) GTEST_SKIP() << "running as root: a read-only folder stays writable";
  const test::RunResult result = Convert(project / "model.ifc", "-v");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("Generating CSV files...\nqto: " + (project / "IfcProject.csv").string() + ": cannot create"),
            std::string::npos) << result.err;
  EXPECT_EQ(test::ReadFile(project / "IfcProject.csv"), "old");
}

TEST_F(Qto, UsageErrorsExitTwoWithTheUsage) {
  const char* const cases[] = {"", "bogus", "convert", "takeoff a b", "convert --bogus=1 a.ifc",
                               "convert a.ifc --bogus", "convert -x a.ifc"};
  // No a.ifc is created here: exit 2 instead of 1 shows that the arguments are judged before a
  // file is opened.
  for (const char* arguments : cases) {
    SCOPED_TRACE(arguments);
    const test::RunResult result = Qto_(arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.substr(0, 5), "qto: ");
    EXPECT_NE(result.err.find("usage: qto convert FILE.ifc... [--out DIR] [--replace] [--no-geometry] [--allow-truncated]\n"), std::string::npos) << result.err;
  }
}

TEST_F(Qto, HelpAndVersion) {
  // Help wins even after a complete command, and goes to standard output because it was asked for.
  for (const char* arguments : {"--help", "-h", "convert --help", "convert a.ifc --help"}) {
    const test::RunResult result = Qto_(arguments);
    EXPECT_EQ(result.exitCode, 0) << arguments;
    EXPECT_NE(result.out.find("usage: qto convert FILE.ifc"), std::string::npos) << arguments;
    EXPECT_EQ(result.err, "");
  }
  const test::RunResult version = Qto_("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, std::string("qto ") + QTO_VERSION + "\n");
}

TEST_F(Qto, AnOperandAfterDoubleDashMayBeginWithADash) {
  test::WriteFile(project / "-model.ifc", test::StepFile(kModel));
  // The cd lets the operand itself begin with the dash; the full path that Convert passes would
  // begin with a slash.
  const test::RunResult result = test::Run("cd " + test::ShellQuote(project.path().string()) + " && " +
                                           test::ShellQuote((bin / "qto").string()) + " convert -- -model.ifc");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(fs::exists(project / "IfcProject.csv"));
}

// The progress line shows on a terminal only, for a large file, and every log line still starts
// on a line of its own; without the log, it is all a terminal gets.
TEST_F(Qto, ProgressLineOnlyOnATerminalForALargeFile) {
  std::string data;
  // About 12 MB of points. Their ids start at 100, clear of the #1, #10 and #20 of kModel.
  for (int i = 0; i < 300000; ++i) data += "#" + std::to_string(i + 100) + "= IFCCARTESIANPOINT((0.,0.,0.));\r\n";
  data += kModel;
  test::WriteFile(project / "big.ifc", test::StepFile(data));
  test::WriteFile(project / "small.ifc", test::StepFile(kModel));
  // The fields are file, terminal, whether progress is expected, and log. Progress needs both the
  // big file and the terminal; the log makes no difference to it.
  for (const auto& [file, terminal, shown, verbose] :
       {std::tuple{"big.ifc", true, true, true}, std::tuple{"big.ifc", false, false, true},
        std::tuple{"small.ifc", true, false, true}, std::tuple{"big.ifc", true, true, false}}) {
    SCOPED_TRACE(std::string(file) + (terminal ? " on a terminal" : "") + (verbose ? "" : " without the log"));
    std::ostringstream out, err;
    // Two models in one folder, each replacing the other's files.
    std::vector<std::string> args = {"convert", (project / file).string(), "--replace"};
    if (verbose) args.push_back("-v");
    const int code = RunCommandLine(args, out, err, {bin.dir(), terminal});
    EXPECT_EQ(code, 0) << err.str();
    const std::string text = err.str();
    // The colon and space set the progress text apart from the log line "reading big.ifc", which
    // ends after the name.
    EXPECT_EQ(text.find("reading " + std::string(file) + ": ") != std::string::npos, shown) << text;
    if (!verbose) {
      EXPECT_EQ(text.find('\n'), std::string::npos) << text;
      EXPECT_TRUE(text.ends_with("\r\x1b[K")) << "the progress line is cleared at the end";
      continue;
    }
    // With the progress line cleared before each log line, removing every "\r" + clear + progress
    // text leaves exactly the log.
    std::string log;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      // What stands before the last clear was wiped from the terminal, so the log line is what
      // follows it. The clear is 4 characters long: carriage return, escape, "[" and "K".
      const size_t cleared = line.rfind("\r\x1b[K");
      log += (cleared == std::string::npos ? line : line.substr(cleared + 4)) + "\n";
    }
    EXPECT_NE(log.find("reading " + std::string(file) + "\ndone.\nConverting from IFC to CSV...\n"), std::string::npos) << log;
    EXPECT_EQ(text.back(), '\n');
  }
}

}  // namespace
}  // namespace qto::test
