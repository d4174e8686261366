// The report run on a small model: each set of formats writes its files and no others, lists them
// in the order written, tells each report once (its summary, its warning) in the first format that
// holds it, hands the request's separator, byte-order mark and trailing columns to the writers,
// and names the file it could not write.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "report/report_run.h"
#include "support/model_rows.h"
#include "support/test_support.h"
#include "text/error.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so every test starts with its own folder,
// model and log. Within one test they are shared by all calls of Write, which is why the loops
// below clear the folder between cases.
class ReportRun : public ::testing::Test {
 protected:
  void SetUp() override {
    model.prjdir = dir.dir();
    model.SpaceHead = {{"T", "ID", "", "ID", ""}, {"T", "VC", "", "Name", ""}};
    model.SpaceQuantityHead = {{"T", "AT", "", "NetFloorArea", "Area", QuantityKind::Area}};
    model.BuildingStoreyHead = {{"T", "ID", "", "ID", ""}, {"T", "VC", "", "Name", ""}};
    model.SpaceData.Append(MakeRow("IfcSpace", {"60", "Living, dining"}));
    model.SpaceQuantity.Append(MakeRow("IfcSpace", {"60", "20."}));
    model.SpaceData.Append(MakeRow("IfcSpace", {"61", "Store"}));
    // The row count includes this row, and the blank quantity puts it among the rows without
    // quantity: the summary expected below is 2 rows, 1 of them without quantity.
    model.SpaceQuantity.Append(MakeRow("IfcSpace", {"61", ""}));  // no quantity
    // The element report has a header and no rows.
    model.CombBldgElementHead = {{"T", "ID", "", "ID", ""}, {"T", "VC", "", "Name", ""}};
    // With heads but no rows the element file is still written, and the run logs a "has no rows"
    // warning for it. The material report gets no heads here and is expected to behave the same
    // way.
    model.CombBldgElementQuantityHead = {{"T", "AT", "", "Length", "", QuantityKind::Length}};
  }

  // Clearing first leaves only the lines of this run in the log. Each line is copied into a
  // string, since the callback receives just a view of it.
  WrittenReports Write(const ReportRequest& request) {
    logged.clear();
    return WriteReports(model, request, [this](std::string_view line) { logged.emplace_back(line); });
  }
  // The names stand in the order a run writes them, so the result can be compared with an expected
  // list directly. A file under any other name goes unnoticed, so a new report needs its name
  // added here. A folder counts as present too, which the blocked-file test relies on.
  std::vector<std::string> Present() const {
    std::vector<std::string> names;
    for (const char* name : {"_Space_QTO.csv", "_BldgElement_QTO.csv", "_Material_QTO.csv", "_QTO.xlsx"})
      if (fs::exists(dir / name)) names.emplace_back(name);
    return names;
  }
  // Joins without adding a separator, so the folder text has to end in one.
  std::string At(const char* name) const { return dir.dir() + name; }

  test::TempDir dir;
  ProjectModel model;
  std::vector<std::string> logged;
};

ReportRequest Asking(ReportFormats formats, ReportSubjects subjects = kAllSubjects) {
  ReportRequest request;
  request.formats = formats;
  request.subjects = subjects;
  return request;
}

TEST_F(ReportRun, EachSetOfFormatsWritesItsFilesAndTellsEachReportOnce) {
  const std::string spaceCsv = At("_Space_QTO.csv");
  const std::string elementCsv = At("_BldgElement_QTO.csv");
  const std::string materialCsv = At("_Material_QTO.csv");
  const std::string workbook = At("_QTO.xlsx");
  struct Case {
    const char* what;
    ReportRequest request;
    std::vector<std::string> files;  // in the order written
    std::string spacePath, spaceSheet, elementPath, elementSheet, workbook;
    std::vector<std::string> log;
    // Comes last and has a default, so that the cases telling no material report can leave it out.
    std::string materialPath{};
  };
  // A sheet name is expected only where the workbook is the first format to hold the report. With
  // both formats the paths are the CSV files and the sheets are empty, yet the workbook path is
  // still set.
  const std::vector<Case> cases{
      {"csv", Asking({ReportFormat::Csv}), {spaceCsv, elementCsv, materialCsv}, spaceCsv, "", elementCsv, "", "",
       {"   > Warning : _BldgElement_QTO.csv has no rows", "   > Warning : _Material_QTO.csv has no rows"},
       materialCsv},
      {"xlsx", Asking({ReportFormat::Xlsx}), {workbook}, workbook, "Spaces", workbook, "Building elements", workbook,
       {"   > Warning : _QTO.xlsx Building elements has no rows", "   > Warning : _QTO.xlsx Materials has no rows"},
       workbook},
      {"both: told as CSV", Asking({ReportFormat::Csv, ReportFormat::Xlsx}),
       {spaceCsv, elementCsv, materialCsv, workbook}, spaceCsv, "", elementCsv, "", workbook,
       {"   > Warning : _BldgElement_QTO.csv has no rows", "   > Warning : _Material_QTO.csv has no rows"},
       materialCsv},
      {"the space button", Asking({ReportFormat::Csv}, {ReportSubject::Spaces}), {spaceCsv}, spaceCsv, "", "", "",
       "", {}},
      {"the element button", Asking({ReportFormat::Csv}, {ReportSubject::BldgElements, ReportSubject::Materials}),
       {elementCsv, materialCsv}, "", "", elementCsv, "", "",
       {"   > Warning : _BldgElement_QTO.csv has no rows", "   > Warning : _Material_QTO.csv has no rows"},
       materialCsv},
      {"the element report alone", Asking({ReportFormat::Csv}, {ReportSubject::BldgElements}), {elementCsv}, "", "",
       elementCsv, "", "", {"   > Warning : _BldgElement_QTO.csv has no rows"}},
      {"the workbook holds both, tells the one asked", Asking({ReportFormat::Xlsx}, {ReportSubject::Spaces}),
       {workbook}, workbook, "Spaces", "", "", workbook, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Files left by the previous case would otherwise show up in Present and fail the comparison.
    for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove(entry.path());
    const WrittenReports written = Write(c.request);
    EXPECT_EQ(written.files, c.files);
    std::vector<std::string> present;
    // Cuts the path down to the bare name that Present returns. Without a slash, rfind gives npos,
    // and npos + 1 wraps to 0, which keeps the whole text.
    for (const std::string& file : c.files) present.push_back(file.substr(file.rfind('/') + 1));
    EXPECT_EQ(Present(), present) << "no file beyond those listed";
    EXPECT_EQ(written.space.path, c.spacePath);
    EXPECT_EQ(written.space.sheet, c.spaceSheet);
    EXPECT_EQ(written.bldgElement.path, c.elementPath);
    EXPECT_EQ(written.bldgElement.sheet, c.elementSheet);
    EXPECT_EQ(written.material.path, c.materialPath);
    EXPECT_EQ(written.workbook, c.workbook);
    EXPECT_EQ(logged, c.log);
    // An empty path means the request did not ask for this report, so its summary is left
    // unchecked.
    if (!c.spacePath.empty()) {
      EXPECT_EQ(written.space.summary.rows, 2u);
      EXPECT_EQ(written.space.summary.rowsWithoutQuantity, 1u);
    }
    if (!c.elementPath.empty()) {
      EXPECT_EQ(written.bldgElement.summary.rows, 0u);
    }
  }
}

TEST_F(ReportRun, TheWritersTakeTheRequestsSeparatorMarkAndColumns) {
  ReportRequest request = Asking({ReportFormat::Csv});
  request.oFSep = ReportSeparator::Comma;
  request.byteOrderMark = true;
  request.trailingColumns = false;
  Write(request);
  const std::string space = ReadFile(dir / "_Space_QTO.csv");
  const std::string element = ReadFile(dir / "_BldgElement_QTO.csv");
  EXPECT_EQ(space.substr(0, 3), kByteOrderMark);
  // The line break in the searched text pins the name to the start of its row: the ID 60 is not
  // written before it. The quantity appears as stored, "20.".
  EXPECT_NE(space.find("\r\n\"Living, dining\",20."), std::string::npos) << "quoted, as it holds the comma: " << space;
  // The same as the writer makes it with those options.
  OutputSpaceQTO(model, request);
  // These calls write to the same two paths, so the run's output had to be read into strings
  // beforehand.
  OutputBldgElementQTO(model, request);
  EXPECT_EQ(ReadFile(dir / "_Space_QTO.csv"), space);
  EXPECT_EQ(ReadFile(dir / "_BldgElement_QTO.csv"), element);
  EXPECT_EQ(element.find("QuantitySource"), std::string::npos) << "no trailing columns";
  EXPECT_EQ(element.find("Material"), std::string::npos) << "no material columns either";

  request.oFSep = ReportSeparator::Pipe;
  request.byteOrderMark = false;
  request.trailingColumns = true;
  Write(request);
  const std::string piped = ReadFile(dir / "_BldgElement_QTO.csv");
  // Comparing from the first byte also shows that the mark is gone, as it would stand before "Bldg
  // Element".
  EXPECT_EQ(piped.substr(0, piped.find("\r\n")),
            "Bldg Element|Name|Length|StoreyName|QuantitySource|PartOf|NoQuantityReason|Material|MaterialSet");
}

TEST_F(ReportRun, AFileThatCannotBeWrittenIsNamedAndEndsTheRun) {
  struct Case {
    const char* blocked;  // a folder in its place
    ReportFormats formats;
    // Includes the blocking folder itself, since Present reports it like a file.
    std::vector<std::string> left;  // what stands afterwards
  };
  // The files of one run are one set: when one cannot be written, none of the others is put in
  // place either.
  for (const Case& c : std::vector<Case>{
           {"_BldgElement_QTO.csv", {ReportFormat::Csv, ReportFormat::Xlsx}, {"_BldgElement_QTO.csv"}},
           {"_QTO.xlsx", {ReportFormat::Csv, ReportFormat::Xlsx}, {"_QTO.xlsx"}},
           {"_Space_QTO.csv", {ReportFormat::Csv}, {"_Space_QTO.csv"}},
       }) {
    SCOPED_TRACE(c.blocked);
    // The previous case left a folder under one of these names, hence remove_all. The material
    // file is not cleared: no case may put it in place, and if one did, Present would show it.
    fs::remove_all(dir / "_Space_QTO.csv");
    fs::remove_all(dir / "_BldgElement_QTO.csv");
    fs::remove_all(dir / "_QTO.xlsx");
    fs::create_directory(dir / c.blocked);
    std::string message;
    try {
      // If nothing is thrown, the message stays empty and the search for the path below fails the
      // test.
      Write(Asking(c.formats));
    } catch (const Error& e) {
      message = e.what();
    }
    EXPECT_NE(message.find(At(c.blocked)), std::string::npos) << message;
    // The workbook case tells the most: the workbook comes last in the order written, and still
    // none of the CSV files before it may remain.
    EXPECT_EQ(Present(), c.left) << "no file of the run is put in place";
    EXPECT_TRUE(fs::is_directory(dir / c.blocked));
  }
}

}  // namespace
}  // namespace qto::test
